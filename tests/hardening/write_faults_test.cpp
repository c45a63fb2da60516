// Faults while writing: a read-only output folder, a full disk, an output
// folder removed during the run, and a process killed while it saves a state
// file. No partial file under an output name, no temporary file left, every
// failure counted; a state file is always the old or the new one, whole.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "batchrun.h"
#include "hardening.h"
#include "imgdat.h"
#include "imgfixtures.h"
#include "pathfuncs.h"
#include "settingsfile.h"

namespace {

// A folder backed by a tmpfs of that many KB (root), mounted read-only when
// bReadOnly. Unmounted on destruction. mounted() is false when the process
// may not mount.
class ScratchMount {
 public:
  ScratchMount(const std::string& folder, int nKB, bool bReadOnly) : m_folder(folder) {
    mkdir(folder.c_str(), 0755);
    const std::string opts = "size=" + std::to_string(nKB) + "k,mode=0755";
    m_bMounted = geteuid() == 0 &&
                 mount("tmpfs", folder.c_str(), "tmpfs", bReadOnly ? MS_RDONLY : 0, opts.c_str()) == 0;
  }
  ~ScratchMount() {
    if (m_bMounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  bool mounted() const { return m_bMounted; }

 private:
  std::string m_folder;
  bool m_bMounted = false;
};

size_t CountWritten(const std::vector<BatchFileResult>& results) {
  size_t n = 0;
  for (const BatchFileResult& r : results) n += !r.strOutput.empty();
  return n;
}

TEST_F(HardeningTest, ReadOnlyOutputFolderFailsEveryFileAndWritesNothing) {
  std::vector<std::string> sources;
  for (int i = 0; i < 3; ++i) sources.push_back(Photo("p" + std::to_string(i) + ".jpg", i + 1));
  const std::string out = m_dir / "ro";
  ScratchMount mountRo(out, 256, true);
  if (!mountRo.mounted()) {
    // Without root a folder without write permission does the same.
    ASSERT_NE(geteuid(), 0u) << "root could not mount a tmpfs";
    ASSERT_EQ(chmod(out.c_str(), 0555), 0);
  }
  for (int jobs : {1, 2}) {
    const auto results = RunBatch(m_settings, sources, out, jobs, nullptr);
    for (const BatchFileResult& r : results) {
      EXPECT_EQ(r.strOutput, "");
      EXPECT_NE(r.strError.find("cannot write"), std::string::npos) << r.strError;
    }
  }
  EXPECT_TRUE(ListFolder(out).empty());
  EXPECT_EQ(TempFiles(), 0u);
  CommandRun r = RunQuillmonBatch("-o " + Q(out) + " " + Q(sources[0]));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("cannot write into output folder"), std::string::npos) << r.out;
  chmod(out.c_str(), 0755);
}

TEST_F(HardeningTest, FullDiskFailsTheRestAndLeavesOnlyWholeFiles) {
  m_settings.m_nWidth = 160;
  m_settings.m_nHeight = 120;
  m_settings.m_nQuality = 95;
  std::vector<std::string> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(Photo("p" + std::to_string(i) + ".jpg", i + 1));
  const std::string out = m_dir / "small";
  ScratchMount small(out, 48, false);
  if (!small.mounted()) {
    ASSERT_NE(geteuid(), 0u) << "root could not mount a tmpfs";
    // Unprivileged: quillmon-batch in a user and mount namespace of its own,
    // where it may mount the small tmpfs; the outputs are copied out before
    // the namespace (and the mount) goes away.
    const std::string copy = m_dir.MakeFolder("copy");
    const std::string script =
        "mount -t tmpfs -o size=48k tmpfs " + Q(out) + " || exit 99; " + Q(QUILLMON_BATCH) +
        " --size 160x120 --quality 95 -o " + Q(out) + " " + Q(m_dir.path()) + " > " + Q(m_dir / "log.txt") +
        " 2>&1; echo $? > " + Q(m_dir / "status.txt") + "; cp -a " + Q(out) + "/. " + Q(copy) + "/";
    if (RunCommand("unshare -Urm sh -c " + Q(script))) {
      const std::vector<std::string> names = ListFolder(copy);
      EXPECT_GT(names.size(), 0u);
      EXPECT_LT(names.size(), sources.size());
      for (const std::string& n : names) EXPECT_TRUE(IsJpegOfSize(copy + "/" + n, 160, 120)) << n;
      EXPECT_EQ(ReadWholeFile(m_dir / "status.txt"), "1\n");
      EXPECT_NE(ReadWholeFile(m_dir / "log.txt")
                    .find(std::to_string(names.size()) + " written, " +
                          std::to_string(sources.size() - names.size()) + " failed"),
                std::string::npos)
          << ReadWholeFile(m_dir / "log.txt");
      EXPECT_EQ(TempFiles(), 0u);
      return;
    }
    // No namespaces either: a file size limit makes every write fail as a
    // full disk would (EFBIG instead of ENOSPC).
    mkdir(out.c_str(), 0755);
    CommandRun r = RunQuillmonBatch("-o " + Q(out) + " " + Q(sources[0]), "ulimit -f 1; trap '' XFSZ;");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("0 written, 1 failed"), std::string::npos) << r.out;
    EXPECT_TRUE(ListFolder(out).empty());
    EXPECT_EQ(TempFiles(), 0u);
    GTEST_SKIP() << "neither root nor user namespaces: checked with a file size limit only";
  }
  const auto results = RunBatch(m_settings, sources, out, 2, nullptr);
  const size_t written = CountWritten(results);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, sources.size());
  for (const BatchFileResult& r : results) {
    if (r.strOutput.empty()) {
      EXPECT_NE(r.strError.find("No space left"), std::string::npos) << r.strError;
    }
  }
  // Exactly the files reported, each a whole picture.
  const std::vector<std::string> names = ListFolder(out);
  EXPECT_EQ(names.size(), written);
  for (const std::string& n : names) EXPECT_TRUE(IsJpegOfSize(out + "/" + n, 160, 120)) << n;
  EXPECT_EQ(TempFiles(), 0u);

  // The program says how many failed, and its exit status says so too.
  for (const std::string& n : names) unlink((out + "/" + n).c_str());
  CommandRun r = RunQuillmonBatch("--size 160x120 --quality 95 -o " + Q(out) + " " + Q(m_dir.path()));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(std::to_string(ListFolder(out).size()) + " written, " +
                       std::to_string(sources.size() - ListFolder(out).size()) + " failed"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(HardeningTest, OutputFolderRemovedDuringTheRun) {
  std::vector<std::string> sources;
  for (int i = 0; i < 6; ++i) sources.push_back(Photo("p" + std::to_string(i) + ".jpg", i + 1));
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const std::string out = m_dir.MakeFolder("out" + std::to_string(jobs));
    const auto results = RunBatch(m_settings, sources, out, jobs, [&](size_t i, const BatchFileResult&) {
      if (i == 1) std::filesystem::remove_all(out);
      return true;
    });
    EXPECT_EQ(CountWritten(results), 2u);
    for (size_t i = 2; i < results.size(); ++i)
      EXPECT_NE(results[i].strError.find("No such file"), std::string::npos) << results[i].strError;
    EXPECT_EQ(GetPathType(out), PATH_NONE);
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST_F(HardeningTest, AKilledRunLeavesOnlyWholeOutputs) {
  m_settings.m_nWidth = 160;
  m_settings.m_nHeight = 120;
  const std::string photo = Photo("photo.jpg");
  const std::string src = m_dir.MakeFolder("src");
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(link(photo.c_str(), (src + "/p" + std::to_string(i) + ".jpg").c_str()), 0);
  const std::string out = m_dir.MakeFolder("out");
  std::mt19937 rng(7);
  // Five kills, and more while a busy machine has let no file finish yet.
  for (int round = 0; round < 5 || (ListFolder(out).empty() && round < 100); ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(QUILLMON_BATCH, QUILLMON_BATCH, "-j2", "--size", "160x120", "-o", out.c_str(), src.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(20000 + rng() % 80000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  const std::vector<std::string> names = ListFolder(out);
  EXPECT_GT(names.size(), 0u);
  for (const std::string& n : names) EXPECT_TRUE(IsJpegOfSize(out + "/" + n, 160, 120)) << n;
}

// A child saves one of two contents in turn, for ever; it is killed at a
// random moment. The file is then one of the two, whole.
template <typename Save>
void KillDuringSaves(const std::string& path, const std::string& a, const std::string& b, Save save,
                     size_t& nLeftovers) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(save(a));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (;;) {
        save(b);
        save(a);
      }
    }
    usleep(1000 + rng() % 20000);
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    const std::string now = ReadWholeFile(path);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    const std::string folder = path.substr(0, path.rfind('/'));
    for (const std::string& n : ListFolder(folder)) {
      if (folder + "/" + n != path) {
        ++nLeftovers;
        unlink((folder + "/" + n).c_str());
      }
    }
  }
}

TEST_F(HardeningTest, AKilledSaveLeavesTheOldOrTheNewStateFileWhole) {
  size_t leftovers = 0;
  // IMG.DAT: two lists of a few thousand records (megabytes), so kills land
  // inside the writes.
  std::vector<std::string> listA, listB;
  for (int i = 0; i < 4000; ++i) listA.push_back("/photos/a/" + std::to_string(i) + ".jpg");
  for (int i = 0; i < 2500; ++i) listB.push_back("/photos/b/" + std::to_string(i) + ".jpg");
  const std::string imgdat = m_dir.MakeFolder("img") + "/IMG.DAT";
  const std::string a = EncodeImgDat(listA), b = EncodeImgDat(listB);
  KillDuringSaves(imgdat, a, b, [&](const std::string& bytes) {
    return SaveImgDat(imgdat, bytes == a ? listA : listB);
  }, leftovers);

  const std::string resize = m_dir.MakeFolder("resize") + "/RESIZE.DAT";
  CResizeSettings r1, r2;
  r2.m_nWidth = 1600;
  r2.m_nHeight = 1200;
  uint8_t e1[RESIZE_FILE_SIZE], e2[RESIZE_FILE_SIZE];
  EncodeResizeSettings(r1, e1);
  EncodeResizeSettings(r2, e2);
  const std::string s1(reinterpret_cast<char*>(e1), sizeof e1), s2(reinterpret_cast<char*>(e2), sizeof e2);
  KillDuringSaves(resize, s1, s2, [&](const std::string& bytes) {
    return SaveResizeSettings(resize, bytes == s1 ? r1 : r2);
  }, leftovers);

  const std::string prof = m_dir.MakeFolder("prof") + "/PROF.DAT";
  PROFILE_BLOCK p1, p2;
  p1.byQuality = 80;
  p2.byQuality = 55;
  p2.byJoinlyStarted = 1;
  const std::string b1(reinterpret_cast<char*>(&p1), sizeof p1), b2(reinterpret_cast<char*>(&p2), sizeof p2);
  KillDuringSaves(prof, b1, b2, [&](const std::string& bytes) {
    PROFILE_BLOCK block = bytes == b1 ? p1 : p2;
    return SaveProfile(prof, block);
  }, leftovers);
  RecordProperty("temporary_files_left_by_kills", static_cast<int>(leftovers));
}

}  // namespace
