#include "batchrun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imgfixtures.h"
#include "pathfuncs.h"
#include "tempdir.h"

namespace {

TEST(IsPictureFileName, PictureExtensionsInAnyCase) {
  for (const char* yes : {"a.jpg", "/x/IMG_0001.JPEG", "b.Jpg", "c.jPeG", "/d.e/f.jpg", "a.jpe",
                          "a.JFIF", "IMG_1.HEIC", "b.heif", "c.hif", "d.png", "e.WebP", "f.tif",
                          "g.TIFF", "a.jpg.png"})
    EXPECT_TRUE(IsPictureFileName(yes)) << yes;
  for (const char* no : {"README", "a.gif", "a.bmp", "/x.jpg/readme", "a.jpg ", "a.png.txt", ".heic/x"})
    EXPECT_FALSE(IsPictureFileName(no)) << no;
}

TEST(MakeOutputPath, JpegsKeepTheirNameOthersBecomeJpg) {
  EXPECT_EQ(MakeOutputPath("/o", "/in/a.JPG"), "/o/a.JPG");
  EXPECT_EQ(MakeOutputPath("/o", "/in/b.jpeg"), "/o/b.jpeg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/IMG_1.HEIC"), "/o/IMG_1.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/c.jfif"), "/o/c.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/d.png"), "/o/d.jpg");
  EXPECT_EQ(MakeOutputPath("/o", "/in/noext"), "/o/noext.jpg");
}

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
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "out_0.jpg").c_str()), 0);
  std::string out = dir / "out.jpg";
  EXPECT_EQ(CopyToNewFile(from, out), 0);
  EXPECT_EQ(out, dir / "out_1.jpg");
  EXPECT_EQ(ReadWholeFile(out), "new bytes");
  EXPECT_EQ(ReadWholeFile(dir / "out.jpg"), "old bytes");
  EXPECT_EQ(GetPathType(dir / "victim"), PATH_NONE);
  std::string none = dir / "nofolder/x.jpg";
  EXPECT_NE(CopyToNewFile(from, none), 0);
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_settings.m_nWidth = 64;
    m_settings.m_nHeight = 48;
    m_settings.m_nQuality = 70;
  }
  std::string Photo(const std::string& name) {
    CImg img;
    MakePhotoLike(img, 160, 120);
    WriteJpeg(img, m_dir / name);
    return m_dir / name;
  }
  size_t TempFiles() const { return m_tmp.RegularFiles(); }

  PrivateTmpDir m_tmp;
  TempDir m_dir;
  CResize m_settings;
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
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const std::string out = m_dir.MakeFolder("out" + std::to_string(jobs));
    std::vector<size_t> seen;
    auto results = RunBatch(m_settings, sources, out, jobs, [&](size_t i, const BatchFileResult&) {
      seen.push_back(i);
      return true;
    });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].strOutput, out + "/IMG_0001.JPG");
    EXPECT_EQ(results[1].strOutput, out + "/IMG_0001_0.JPG");
    EXPECT_EQ(results[2].strOutput, out + "/x.jpeg");
    EXPECT_EQ(results[0].sizeOutput, CSize(64, 48));
    EXPECT_EQ(results[0].nQuality, 70);
    EXPECT_EQ(results[0].nBytes, GetPathFileSize(results[0].strOutput));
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
      return ++calls < 2;
    });
    EXPECT_EQ(calls, 2u);
    size_t written = 0;
    for (const auto& r : results) written += !r.strOutput.empty();
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
    EXPECT_EQ(TempFiles(), 0u);
  }
}

}  // namespace
