/*
 * Exercises the batch resizing path on real files and compares what a run reports with what is on
 * disk. Sources are gathered into a list, RunBatch has one or more workers resize them into
 * temporary files, and finished pictures are copied into the output folder in list order, each
 * reported through a callback that may end the run. The path helpers and the copy that never
 * overwrites are first checked alone, since the output names of whole runs rest on them. Most
 * whole runs share a fixture with small settings and a private temporary folder, whose file count
 * shows how far workers got and whether anything was left behind.
 */
#include "batchrun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "imgfixtures.h"
#include "pathfuncs.h"
#include "tempdir.h"

namespace {

// Only the extensions jpg and jpeg count as keeping their name, in either case. A .jfif source is
// renamed like a PNG, and a name without an extension gains .jpg.
TEST(MakeOutputPath, JpegsKeepTheirNameOthersBecomeJpg) {
  EXPECT_EQ(MakeOutputPath("/o", "/in/a.JPG"), "/o/a.JPG");
  EXPECT_EQ(MakeOutputPath("/o", "/in/b.jpeg"), "/o/b.jpeg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/IMG_1.HEIC"), "/o/IMG_1.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/c.jfif"), "/o/c.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/d.png"), "/o/d.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/noext"), "/o/noext.jpg");
}

// The three inputs stand for three rules. A folder is searched with its sub-folders and filtered
// by extension, so e.txt is dropped; a file given directly is taken whatever its extension, as
// notes.txt is; a missing path adds one error and does not stop the others. Every file holds just
// "x", so the choice cannot depend on contents.
TEST(GatherPictureFiles, FilesAsGivenFoldersSearchedInOrder) {
  TempDir dir;
  dir.MakeFolder("in");
  dir.MakeFolder("in/sub");
  dir.WriteFile("in/b.jpeg", "x");
  dir.WriteFile("in/a.JPG", "x");
  dir.WriteFile("in/c.png", "x");
  dir.WriteFile("in/e.txt", "x");
  dir.WriteFile("in/sub/d.Jpg", "x");
  dir.WriteFile("notes.txt", "x");
  std::vector<std::string> files, errors;
  GatherPictureFiles({dir / "in", dir / "notes.txt", dir / "missing"}, files, errors);
  EXPECT_EQ(files, (std::vector<std::string>{dir / "in/a.JPG", dir / "in/b.jpeg", dir / "in/c.png",
                                             dir / "in/sub/d.Jpg", dir / "notes.txt"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("missing"), std::string::npos);
}

TEST(CopyToNewFile, NeverOverwritesNorFollowsALink) {
  TempDir dir;
  const std::string from = dir.WriteFile("from.jpg", "new bytes");
  dir.WriteFile("out.jpg", "old bytes");
  // The link points at a file that does not exist. A check that follows links would take out_0.jpg
  // for a free name, and writing there would create victim. The name must count as taken.
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "out_0.jpg").c_str()), 0);
  // The path is both input and output: CopyToNewFile changes it to the name it really used. Here
  // out.jpg is a file and out_0.jpg a link, so it ends as out_1.jpg.
  std::string out = dir / "out.jpg";
  EXPECT_EQ(CopyToNewFile(from, out), 0);
  EXPECT_EQ(out, dir / "out_1.jpg");
  EXPECT_EQ(ReadWholeFile(out), "new bytes");
  EXPECT_EQ(ReadWholeFile(dir / "out.jpg"), "old bytes");
  EXPECT_EQ(GetPathType(dir / "victim"), PATH_NONE);
  // With no folder to write into, another number would not help, so the copy must return an error
  // code instead of trying further names.
  std::string none = dir / "nofolder/x.jpg";
  EXPECT_NE(CopyToNewFile(from, none), 0);
}

// Each test gets a fresh fixture, so output names and temporary file counts never carry over from
// one test to the next.
class BatchRunTest : public ::testing::Test {
 protected:
  // 64 x 48 has the 4:3 shape of the 160 x 120 pictures made by Photo, so both sides shrink by 0.4
  // and the output size is exact.
  void SetUp() override {
    m_settings.m_nWidth = 64;
    m_settings.m_nHeight = 48;
    m_settings.m_nQuality = 70;
  }
  // Returns the full path, ready for a source list. The name may include a sub-folder, which the
  // tests create beforehand.
  std::string Photo(const std::string& name) {
    CImg img;
    MakePhotoLike(img, 160, 120);
    WriteJpeg(img, m_dir / name);
    return m_dir / name;
  }
  // Zero after a run means that the intermediate files were removed, including those of sources
  // that failed or were never saved.
  size_t TempFiles() const { return m_tmp.RegularFiles(); }

  // Whether every other thread of this process sleeps on a lock or a
  // condition (the kernel's wait channel of each is a futex wait): the
  // workers have gone as far as they may and wait for room.
  static bool OtherThreadsWait() {
    // Entries in /proc/self/task are named by kernel thread id, which is what gettid returns; a
    // std::thread::id would not match them.
    const std::string self = std::to_string(gettid());
    size_t nOthers = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (task.path().filename() == self) continue;
      std::string wchan;
      std::ifstream(task.path() / "wchan") >> wchan;
      // One thread that is running or blocked elsewhere settles the answer. An unreadable wchan
      // leaves the string empty and so also counts as not waiting.
      if (wchan.find("futex") == std::string::npos) return false;
      ++nOthers;
    }
    // Without other threads the answer is false, so a moment before the workers exist is not
    // mistaken for workers that wait.
    return nOthers > 0;
  }

  // Members are built in this order and destroyed in reverse, so the private temporary folder is
  // in place before m_dir and outlives it.
  PrivateTmpDir m_tmp;
  TempDir m_dir;
  CResizeSettings m_settings;
};

TEST_F(BatchRunTest, NamesOutputsAfterTheirSourcesAndNumbersTakenNames) {
  m_dir.MakeFolder("a");
  m_dir.MakeFolder("b");
  m_dir.MakeFolder("out");
  const std::vector<std::string> sources = {
      Photo("a/IMG_0001.JPG"), Photo("b/IMG_0001.JPG"), Photo("a/x.jpeg"),
      m_dir / "a/gone.jpg",  // missing: skipped
      m_dir.WriteFile("a/fake.jpg", "not a picture"),
  };
  // The same expectations hold for one and two workers: names and reports must not depend on which
  // worker finishes first.
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const std::string out = m_dir.MakeFolder("out" + std::to_string(jobs));
    std::vector<size_t> seen;
    // The callback is called for skipped and failed sources too, which is why all five indices are
    // expected. Returning true lets the run go on.
    auto results = RunBatch(m_settings, sources, out, jobs, [&](size_t i, const BatchFileResult&) {
      seen.push_back(i);
      return true;
    });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].strOutput, out + "/IMG_0001.JPG");
    // The earlier source in the list gets the plain name; the later one gets a number before the
    // extension, counted from 0.
    EXPECT_EQ(results[1].strOutput, out + "/IMG_0001_0.JPG");
    EXPECT_EQ(results[2].strOutput, out + "/x.jpeg");
    EXPECT_EQ(results[0].sizeOutput, CSize(64, 48));
    EXPECT_EQ(results[0].nQuality, 70);
    EXPECT_EQ(results[0].nBytes, GetPathFileSize(results[0].strOutput));
    // A missing source is marked as skipped, while an existing file that cannot be decoded is a
    // failure with an error text. Neither has an output path, so an empty strOutput alone does not
    // tell them apart.
    EXPECT_TRUE(results[3].bSkipped);
    EXPECT_EQ(results[3].strOutput, "");
    EXPECT_EQ(results[4].strOutput, "");
    EXPECT_NE(results[4].strError, "");
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST_F(BatchRunTest, OutputIntoTheSourceFolderNeverReplacesASource) {
  const std::string src = Photo("IMG_0001.JPG");
  const std::string before = ReadWholeFile(src);
  // The last character of path() is its trailing separator; it is removed so that the folder is
  // passed in the same form as elsewhere. The source itself already occupies IMG_0001.JPG there,
  // which forces the number 0.
  BatchFileResult r = ResizeIntoFolder(m_settings, src, m_dir.path().substr(0, m_dir.path().size() - 1));
  EXPECT_EQ(r.strOutput, m_dir / "IMG_0001_0.JPG");
  EXPECT_EQ(ReadWholeFile(src), before);
}

TEST_F(BatchRunTest, AStopStartsNoFurtherFile) {
  const std::string out = m_dir.MakeFolder("out");
  std::vector<std::string> sources;
  for (int i = 0; i < 6; ++i) sources.push_back(Photo("p" + std::to_string(i) + ".jpg"));
  for (int jobs : {1, 2}) {
    const std::string folder = m_dir.MakeFolder("out" + std::to_string(jobs));
    size_t calls = 0;
    auto results = RunBatch(m_settings, sources, folder, jobs, [&](size_t, const BatchFileResult&) {
      // The first call returns 1 < 2, true, and the second 2 < 2, false. A file is already saved
      // when its callback runs, so the one that answers stop is kept and two outputs remain.
      return ++calls < 2;
    });
    EXPECT_EQ(calls, 2u);
    size_t written = 0;
    for (const auto& r : results) written += !r.strOutput.empty();
    EXPECT_EQ(written, 2u);
    // Counting the entries of the folder catches a file that was written but not reported. A
    // default-constructed directory_iterator is the end of the range.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
    // With two workers, later sources may already be resized when the stop comes; their temporary
    // files must be gone as well.
    EXPECT_EQ(TempFiles(), 0u);
  }
}

// Real photographs in every format the engine reads, several under one name
// in different folders, one that is not a picture, and an output folder with
// taken names: the window's runs (waiting with a callback, list order) and
// the command line's (biggest first) give exactly the names, results and
// reports of a run of one worker.
TEST_F(BatchRunTest, SeveralWorkersGiveTheNamesAndReportsOfOneWorker) {
  const std::string fx = PHOTO_FIXTURES_DIR;
  ASSERT_TRUE(RunCommand("bash '" PHOTO_FIXTURES_SCRIPT "' '" + fx + "'"));
  std::vector<std::string> sources;
  const char* fixtures[] = {"orient6.jpg", "cmyk.jpg", "photo.heic", "adobergb.png", "alpha.webp",
                            "multipage.tif", "info.jpg", "greyprofile.jpg"};
  auto add = [&](const std::string& from, const std::string& dir, const std::string& name) {
    m_dir.MakeFolder(dir);
    std::filesystem::copy_file(from, m_dir / (dir + "/" + name));
    sources.push_back(m_dir / (dir + "/" + name));
  };
  for (size_t i = 0; i < std::size(fixtures); ++i) {
    // Every other source is named IMG.<its extension>, so the names collide.
    const std::string ext = GetPathExtension(fixtures[i]);
    add(fx + "/" + fixtures[i], "s" + std::to_string(i), i % 2 ? "IMG" + ext : fixtures[i]);
  }
  // copy_file throws if its source is missing, so this test needs both system pictures installed.
  add("/usr/share/backgrounds/Wine_by_Jakkub_Mede.jpg", "w1", "IMG.jpg");
  add("/usr/share/backgrounds/Dragonfly_by_Bolly.jpg", "w2", "IMG.jpg");
  const std::string whole = ReadWholeFile(sources[0]);
  // The first 300 bytes begin like a JPEG but do not hold a whole picture, so this source fails
  // instead of being skipped. Inserting it at index 3 moves the PNG to index 4, which is the order
  // the expected list below follows.
  sources.insert(sources.begin() + 3, m_dir.WriteFile("IMG.jpg", whole.substr(0, 300)));
  sources.push_back(m_dir / "gone.jpg");
  m_settings.m_nWidth = 320;
  m_settings.m_nHeight = 240;

  struct Run {
    const char* name;
    int nJobs;
    bool bWait;
    bool bListOrder;
  };
  const Run runs[] = {{"one worker", 1, false, false},
                      {"one worker on a thread", 1, true, true},
                      {"three workers, biggest first", 3, false, false},
                      {"two workers, list order, waiting", 2, true, true}};
  // Filled by the first run, with one worker, and compared with every later one. The order of
  // runs[] therefore matters.
  std::vector<std::string> reference;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    const std::string out = m_dir.MakeFolder(std::string("out ") + run.name);
    // Taken names leave gaps in the numbering. The first IMG source finds IMG.jpg taken and
    // becomes IMG_0.jpg; the next one that succeeds finds IMG_1.jpg taken too and becomes
    // IMG_2.jpg. The failed IMG source between them uses up no number.
    for (const char* taken : {"IMG.jpg", "IMG_1.jpg", "orient6.jpg"}) {
      std::filesystem::path p = std::filesystem::path(out) / taken;
      std::filesystem::copy_file(sources[0], p);
    }
    BatchWaiting waiting;
    std::atomic<int> waits{0};
    // The comma expression counts the call and then returns true, which means keep going. In runs
    // without bWait the function stays empty.
    if (run.bWait) waiting.fnWait = [&] { return ++waits, true; };
    waiting.bListOrder = run.bListOrder;
    std::vector<std::string> reported;
    int nFailed = 0;
    auto results = RunBatch(m_settings, sources, out, run.nJobs,
                            [&](size_t i, const BatchFileResult& r) {
                              // Reports must come in list order even when the biggest sources are
                              // resized first, so each index equals the number of reports so far.
                              EXPECT_EQ(i, reported.size());
                              if (!r.bSkipped && r.strOutput.empty()) ++nFailed;
                              // The output folder is cut off the path because each run has its
                              // own; what remains can be compared between runs.
                              reported.push_back(r.strOutput.empty()
                                                     ? r.bSkipped ? "skipped" : "failed"
                                                     : r.strOutput.substr(out.size()));
                              return true;
                            },
                            waiting);
    ASSERT_EQ(results.size(), sources.size());
    // Only the truncated picture counts as failed; gone.jpg is reported as skipped.
    EXPECT_EQ(nFailed, 1);
    if (run.bWait) {
      EXPECT_GT(waits.load(), 0);
    }
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].strSource, sources[i]);
      if (results[i].strOutput.empty()) continue;
      CImg img;
      CSize size(0, 0);
      EXPECT_EQ(img.LoadFile(results[i].strOutput, size, false), 0) << results[i].strOutput;
      EXPECT_LE(size.cx, 320);
      EXPECT_EQ(results[i].nBytes, GetPathFileSize(results[i].strOutput));
    }
    EXPECT_EQ(TempFiles(), 0u);
    if (reference.empty()) {
      reference = reported;
      EXPECT_EQ(reference,
                (std::vector<std::string>{"/orient6_0.jpg", "/IMG_0.jpg", "/photo.jpg", "failed",
                                          "/IMG_2.jpg", "/alpha.jpg", "/IMG_3.jpg", "/info.jpg",
                                          "/IMG_4.jpg", "/IMG_5.jpg", "/IMG_6.jpg", "skipped"}));
    } else {
      EXPECT_EQ(reported, reference);
    }
  }
}

// While the window holds the run (its stop question open), workers in list
// order go at most 16 sources ahead of the copying (with two workers)
// instead of resizing the rest of the run into the temporary folder.
TEST_F(BatchRunTest, WorkersStayCloseAheadOfAHeldRun) {
  std::vector<std::string> sources;
  // Forty sources are far more than the permitted lead, so workers without a limit would clearly
  // exceed it.
  for (int i = 0; i < 40; ++i) sources.push_back(Photo("h" + std::to_string(i) + ".jpg"));
  const std::string out = m_dir.MakeFolder("out");
  BatchWaiting waiting;
  waiting.bListOrder = true;
  waiting.fnWait = [] { return true; };
  size_t nHeldTemps = 0;
  auto results = RunBatch(m_settings, sources, out, 2,
                          [&](size_t i, const BatchFileResult&) {
                            // Staying inside the first report keeps the copying from advancing,
                            // while the workers go on until their limit stops them.
                            if (i == 0) {
                              // Held until the workers wait (three looks
                              // running, a lock's brief wait aside).
                              int nWaiting = 0;
                              // The deadline turns workers that never wait into a failed
                              // expectation instead of a test that hangs.
                              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                              while (nWaiting < 3 && std::chrono::steady_clock::now() < end) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                // One look that finds a thread awake sets the count back to 0, so
                                // only three waiting looks in a row, 5 ms apart, end the loop.
                                nWaiting = OtherThreadsWait() ? nWaiting + 1 : 0;
                              }
                              EXPECT_EQ(nWaiting, 3) << "the workers never waited";
                              // Counted while the run is still held; once the callback returns,
                              // copying resumes and the number changes.
                              nHeldTemps = TempFiles();
                            }
                            return true;
                          },
                          waiting);
  EXPECT_GE(nHeldTemps, 1u);
  EXPECT_LE(nHeldTemps, 16u);
  for (const BatchFileResult& r : results) EXPECT_FALSE(r.strOutput.empty()) << r.strError;
  EXPECT_EQ(TempFiles(), 0u);
}

// A stop answered while the workers run: the source awaited finishes and is
// saved when it had started, nothing after it is saved, and what is
// reported is exactly what is on disk, whole.
TEST_F(BatchRunTest, AStopWhileWaitingLeavesOnlyWholeFilesAndReportsThem) {
  std::vector<std::string> sources;
  for (int i = 0; i < 8; ++i) {
    CImg img;
    MakePhotoLike(img, 1200, 900, static_cast<uint32_t>(i + 1));
    WriteJpeg(img, m_dir / ("p" + std::to_string(i) + ".jpg"));
    sources.push_back(m_dir / ("p" + std::to_string(i) + ".jpg"));
  }
  m_settings.m_nWidth = 1200;
  m_settings.m_nHeight = 900;
  m_settings.m_nFileSizeKB = 30;  // several encodings per file
  for (int jobs : {1, 2, 3}) {
    SCOPED_TRACE(jobs);
    const std::string out = m_dir.MakeFolder("out" + std::to_string(jobs));
    size_t nReported = 0;
    bool bStop = false;
    int nWaitsAfterStop = 0;
    BatchWaiting waiting;
    waiting.bListOrder = true;
    // Stop at the first wait after the first file was reported.
    waiting.fnWait = [&] {
      if (bStop) ++nWaitsAfterStop;
      bStop = bStop || nReported > 0;
      return !bStop;
    };
    auto results = RunBatch(m_settings, sources, out, jobs,
                            [&](size_t, const BatchFileResult& r) {
                              // A source cut off by the stop must not be reported, so every
                              // reported result has an output.
                              EXPECT_FALSE(r.strOutput.empty()) << r.strError;
                              ++nReported;
                              return true;
                            },
                            waiting);
    EXPECT_TRUE(bStop);
    EXPECT_GE(nReported, 1u);
    // The exact number depends on timing, because the source being awaited may still finish. It is
    // only certain that some, but not all, of the eight are reported.
    EXPECT_LT(nReported, sources.size());
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      written.push_back(e.path().string());
      CImg img;
      CSize size(0, 0);
      // Decoding each file at its full size is what shows that it is whole; a path and a file
      // count would not reveal a partial copy.
      EXPECT_EQ(img.LoadFile(e.path().string(), size, false), 0) << e.path();
      EXPECT_EQ(size, CSize(1200, 900));
    }
    EXPECT_EQ(written.size(), nReported);
    for (size_t i = 0; i < results.size(); ++i) {
      // The saved files form an unbroken start of the list. If two were reported, results 0 and 1
      // have outputs and 2 to 7 have none.
      EXPECT_EQ(!results[i].strOutput.empty(), i < nReported) << i;
      if (i < nReported) {
        EXPECT_EQ(GetPathType(results[i].strOutput), PATH_FILE);
      }
    }
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST(RunBatch, FreshSettingsKeepAPhonePortraitUpright) {
  // The window's settings before any were stored, and quillmon-batch's, are
  // a fresh record: 1600 x 1200, the size turned for a portrait photo.
  TempDir dir;
  const std::string photo = dir / "phone.jpg";
  ASSERT_TRUE(WritePhonePortrait(photo));
  // Both sizes follow from a 9:16 photo and the 1600 x 1200 setting. Upright, the box turns to
  // 1200 x 1600 and the height limits it: 1600 x 9 / 16 = 900 wide. Turned clockwise, the width of
  // 1600 limits it and the height becomes 900.
  struct Case {
    const char* name;
    int nRotation;
    CSize size;
    bool bUpright;
  } cases[] = {
      {"fresh settings", CResizeSettings().m_nRotation, {900, 1600}, true},
      // A stored file that says clockwise still turns the photo.
      {"clockwise", ROTATE_CLOCKWISE, {1600, 900}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CResizeSettings settings;
    settings.m_nRotation = c.nRotation;
    const std::string out = dir.MakeFolder(std::string("out-") + (c.bUpright ? "upright" : "cw"));
    // A null callback is allowed: the run then goes through the whole list.
    auto results = RunBatch(settings, {photo}, out, 1, nullptr);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].strOutput.empty()) << results[0].strError;
    EXPECT_EQ(results[0].sizeOutput, c.size);
    CImg img;
    CSize size(0, 0);
    ASSERT_EQ(img.LoadFile(results[0].strOutput, size, false), 0);
    EXPECT_EQ(size, c.size);
    // The size alone cannot tell upright from upside down, so the red corner is checked as well.
    EXPECT_EQ(RedAtTopLeftOnly(img), c.bUpright);
  }
}

// An empty answer means the photo goes into the output folder itself. Odd paths are refused
// instead of being tidied: "/in/./a/x.jpg" gives nothing although it lies below the root, and a
// doubled slash is accepted only directly after a root that ends in one. "/input" shows that the
// root must match whole path parts, not just leading characters.
TEST(RelativeSubFolder, OnlyPathsThatStayBelowTheRoot) {
  struct Case {
    const char* root;
    const char* source;
    const char* sub;
  } cases[] = {
      {"/in", "/in/x.jpg", ""},
      {"/in", "/in/cam1/x.jpg", "cam1"},
      {"/in/", "/in/cam1/DCIM/x.jpg", "cam1/DCIM"},
      {"/in/", "/in//cam1/x.jpg", "cam1"},  // a child joined after a trailing slash
      {"in", "in/a/x.jpg", "a"},
      {"", "/in/a/x.jpg", ""},               // a file dropped itself
      {"/in", "/input/a/x.jpg", ""},         // not below the root
      {"/in", "/other/a/x.jpg", ""},
      {"/in", "/in/../etc/x.jpg", ""},       // ".." never leads out
      {"/in", "/in/a/../../x.jpg", ""},
      {"/in", "/in/./a/x.jpg", ""},
      {"/in", "/in/a//b/x.jpg", ""},
      {"/in", "/in/a//x.jpg", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RelativeSubFolder(c.root, c.source), c.sub) << c.root << " " << c.source;
}

TEST(RunBatch, KeepFoldersWritesEachPhotoUnderItsSubFolder) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 64, 48);
  for (const char* folder : {"in", "in/cam1", "in/cam2", "in/cam2/deep", "outside"})
    dir.MakeFolder(folder);
  for (const char* name : {"in/cam1/IMG_0001.jpg", "in/cam2/IMG_0001.jpg", "in/cam2/deep/IMG_0001.jpg",
                           "in/IMG_0001.jpg", "loose/IMG_0001.jpg"}) {
    // rfind with position 0 tests whether the name starts with "loose"; that folder is not in the
    // list above and is made just before its file.
    if (std::string(name).rfind("loose", 0) == 0) dir.MakeFolder("loose");
    WriteJpeg(img, dir / name);
  }
  std::vector<std::string> files, errors, roots;
  // roots runs parallel to files: a photo found in a folder gets that folder as its root, one
  // given directly gets an empty string. Both lists must be passed to RunBatch in the same order.
  GatherPictureFiles({dir / "in", dir / "loose/IMG_0001.jpg"}, files, errors, &roots);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(roots, (std::vector<std::string>{dir / "in", dir / "in", dir / "in", dir / "in", ""}));

  CResizeSettings settings;
  settings.m_nWidth = 32;
  settings.m_nHeight = 24;
  settings.m_bKeepFolders = 1;
  const std::string out = dir.MakeFolder("out");
  // Writes into the same folder on each call, so the second call meets the outputs of the first.
  // Paths are returned relative to that folder, with size() + 1 also removing the slash. The loose
  // photo has no root and lands beside in/IMG_0001.jpg, which is why it is numbered in the first
  // run already.
  auto run = [&] {
    std::vector<std::string> written;
    for (const BatchFileResult& r : RunBatch(settings, files, out, 2, nullptr, BatchWaiting(), roots)) {
      EXPECT_TRUE(r.strError.empty()) << r.strError;
      written.push_back(r.strOutput.empty() ? "" : r.strOutput.substr(out.size() + 1));
    }
    return written;
  };
  // Sorted by path: in/IMG_0001.jpg, in/cam1/..., in/cam2/..., in/cam2/deep/..., then the file.
  EXPECT_EQ(run(), (std::vector<std::string>{"IMG_0001.jpg", "cam1/IMG_0001.jpg", "cam2/IMG_0001.jpg",
                                             "cam2/deep/IMG_0001.jpg", "IMG_0001_0.jpg"}));
  // Again: never overwritten, numbered inside each folder.
  EXPECT_EQ(run(), (std::vector<std::string>{"IMG_0001_1.jpg", "cam1/IMG_0001_0.jpg",
                                             "cam2/IMG_0001_0.jpg", "cam2/deep/IMG_0001_0.jpg",
                                             "IMG_0001_2.jpg"}));

  // A sub-folder that is a link (here to a folder outside) is not followed:
  // that photo fails, nothing is written through it.
  const std::string out2 = dir.MakeFolder("out2");
  // The link has to be there before the run, so that the sub-folder name cam1 is already taken by
  // something that is not a real folder.
  ASSERT_EQ(symlink((dir / "outside").c_str(), (out2 + "/cam1").c_str()), 0);
  auto results = RunBatch(settings, files, out2, 1, nullptr, BatchWaiting(), roots);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_TRUE(results[1].strOutput.empty());
  EXPECT_NE(results[1].strError.find("cannot make folder"), std::string::npos) << results[1].strError;
  EXPECT_TRUE(std::filesystem::is_empty(dir / "outside"));
  // The failure of one photo does not end the run: the next source still gets its own sub-folder.
  EXPECT_EQ(results[2].strOutput, out2 + "/cam2/IMG_0001.jpg");

  // Off (the default), the same run writes every output into the folder itself.
  settings.m_bKeepFolders = 0;
  const std::string flat = dir.MakeFolder("flat");
  auto plain = RunBatch(settings, files, flat, 1, nullptr, BatchWaiting(), roots);
  // roots is still passed, so the setting alone decides. All five photos share one name, and the
  // fifth therefore gets number 3 after the plain name, 0, 1 and 2.
  EXPECT_EQ(plain[4].strOutput, flat + "/IMG_0001_3.jpg");
}

}  // namespace
