// Two runs writing the same names into one folder, and links planted at the
// names the engine writes to: every output appears exactly once, nothing is
// overwritten or empty, and no link is ever followed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <thread>

#include "batchrun.h"
#include "hardening.h"
#include "imgfixtures.h"
#include "newfile.h"
#include "pathfuncs.h"
#include "sysinfo.h"

namespace {

// Every output of both runs is a distinct, whole picture: 2 x sources files.
void ExpectTwoCopiesOfEach(const std::string& out, size_t nSources) {
  const std::vector<std::string> names = ListFolder(out);
  EXPECT_EQ(names.size(), 2 * nSources);
  for (const std::string& n : names) EXPECT_TRUE(IsJpegOfSize(out + "/" + n, 64, 48)) << n;
}

class RaceTest : public HardeningTest {
 protected:
  void SetUp() override {
    HardeningTest::SetUp();
    m_dir.MakeFolder("src");
    for (int i = 0; i < 12; ++i) m_sources.push_back(Photo("src/p" + std::to_string(i) + ".jpg", i + 1));
  }
  std::vector<std::string> m_sources;
};

TEST_F(RaceTest, TwoThreadsIntoOneFolder) {
  const std::string out = m_dir.MakeFolder("out");
  std::vector<BatchFileResult> a, b;
  std::thread t1([&] { a = RunBatch(m_settings, m_sources, out, 2, nullptr); });
  std::thread t2([&] { b = RunBatch(m_settings, m_sources, out, 1, nullptr); });
  t1.join();
  t2.join();
  std::set<std::string> outputs;
  for (const auto* run : {&a, &b}) {
    for (const BatchFileResult& r : *run) {
      EXPECT_NE(r.strOutput, "") << r.strError;
      EXPECT_TRUE(outputs.insert(r.strOutput).second) << "written twice: " << r.strOutput;
    }
  }
  ExpectTwoCopiesOfEach(out, m_sources.size());
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(RaceTest, TwoProgramsIntoOneFolder) {
  const std::string out = m_dir.MakeFolder("out");
  const std::string run = Q(QUILLMON_BATCH) + " -j2 --size 64x48 -o " + Q(out) + " " + Q(m_dir / "src");
  ASSERT_TRUE(RunCommand("(" + run + " > " + Q(m_dir / "a.txt") + " 2>&1 & " + run + " > " +
                         Q(m_dir / "b.txt") + " 2>&1 & wait)"));
  for (const char* log : {"a.txt", "b.txt"})
    EXPECT_NE(ReadWholeFile(m_dir / log).find("12 written, 0 failed"), std::string::npos)
        << ReadWholeFile(m_dir / log);
  ExpectTwoCopiesOfEach(out, m_sources.size());
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(RaceTest, PlantedLinksAreNeverFollowed) {
  const std::string out = m_dir.MakeFolder("out");
  const std::string victim = m_dir.WriteFile("victim.txt", "precious");
  // At output names: a link to an existing file and a dangling one.
  ASSERT_EQ(symlink(victim.c_str(), (out + "/p0.jpg").c_str()), 0);
  ASSERT_EQ(symlink((m_dir / "created-through-link").c_str(), (out + "/p1.jpg").c_str()), 0);
  // At every temporary name the engine could pick in the next seconds: the
  // names follow the millisecond tick.
  const std::string tmp = m_tmp.path();
  const uint32_t now = platform::GetTickCount();
  for (uint32_t t = now - 100; t != now + 4000; ++t) {
    std::string name;
    MakeTempFileNameAt(name, tmp, t, ".jpg");
    ASSERT_EQ(symlink((m_dir / "tmp-through-link").c_str(), name.c_str()), 0);
  }
  const auto results = RunBatch(m_settings, {m_sources[0], m_sources[1], m_sources[2]}, out, 1, nullptr);
  EXPECT_EQ(results[0].strOutput, out + "/p0_0.jpg");
  EXPECT_EQ(results[1].strOutput, out + "/p1_0.jpg");
  EXPECT_EQ(results[2].strOutput, out + "/p2.jpg");
  EXPECT_EQ(ReadWholeFile(victim), "precious");
  EXPECT_EQ(GetPathType(m_dir / "created-through-link"), PATH_NONE);
  EXPECT_EQ(GetPathType(m_dir / "tmp-through-link"), PATH_NONE);
  for (const BatchFileResult& r : results) EXPECT_TRUE(IsJpegOfSize(r.strOutput, 64, 48));

  // A link planted after a name was chosen and before the file is made: the
  // write fails with EEXIST (the callers then take the next name).
  const std::string late = out + "/late.jpg";
  ASSERT_EQ(symlink((m_dir / "late-through-link").c_str(), late.c_str()), 0);
  const uint8_t byte = 1;
  EXPECT_EQ(WriteNewFile(late, &byte, 1), EEXIST);
  EXPECT_EQ(WriteNewFile(out + "/p0.jpg", &byte, 1), EEXIST);
  EXPECT_EQ(GetPathType(m_dir / "late-through-link"), PATH_NONE);
  EXPECT_EQ(ReadWholeFile(victim), "precious");

  // The temporary file of a resize is private to the user.
  CResize resize(m_settings);
  ASSERT_TRUE(resize.ResizeFile(m_sources[0])) << resize.m_strError;
  struct stat st {};
  ASSERT_EQ(lstat(resize.GetOutputFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
