#include "imgdat.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tempdir.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, uint64_t* length = nullptr) {
  CImgDatReader reader;
  std::vector<std::string> out;
  if (!reader.Open(path)) return {"<not opened>"};
  if (length) *length = reader.GetLength();
  std::string p;
  while (reader.Next(p)) out.push_back(p);
  return out;
}

TEST(ImgDat, RecordsOfFiveHundredTwelveBytesInListOrder) {
  TempDir dir;
  std::vector<std::string> paths = {"/photos/b.jpg", "/photos/写真/a.JPG", "/x y/c.jpeg"};
  ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", paths));
  std::string bytes = ReadWholeFile(dir / "IMG.DAT");
  ASSERT_EQ(bytes.size(), 3 * 512u);
  EXPECT_EQ(bytes.substr(0, 14), std::string("/photos/b.jpg\0", 14));
  EXPECT_EQ(bytes.find_first_not_of('\0', 13), 512u);  // zero filled
  uint64_t length = 0;
  EXPECT_EQ(ReadAll(dir / "IMG.DAT", &length), paths);
  EXPECT_EQ(length, 1536u);
}

TEST(ImgDat, EmptyListLongPathsAndShortTail) {
  TempDir dir;
  ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", {}));
  EXPECT_EQ(ReadWholeFile(dir / "IMG.DAT").size(), 0u);
  EXPECT_TRUE(ReadAll(dir / "IMG.DAT").empty());

  // A path that does not fit a record is left out, not cut.
  std::string fits = "/" + std::string(254, 'f');
  std::string tooLong = "/" + std::string(255, 'l');
  ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", {tooLong, fits}));
  EXPECT_EQ(ReadAll(dir / "IMG.DAT"), std::vector<std::string>{fits});

  // 1000 bytes: one record, the short tail is ignored.
  std::string record(512, '\0');
  record.replace(0, 6, "/a.jpg");
  dir.WriteFile("tail.DAT", record + std::string(488, 'z'));
  EXPECT_EQ(ReadAll(dir / "tail.DAT"), std::vector<std::string>{"/a.jpg"});

  // A record without any zero byte is taken whole.
  dir.WriteFile("full.DAT", std::string(512, 'q'));
  EXPECT_EQ(ReadAll(dir / "full.DAT"), std::vector<std::string>{std::string(512, 'q')});
}

TEST(ImgDat, MissingFolderOrFifoIsNotOpened) {
  TempDir dir;
  CImgDatReader reader;
  EXPECT_FALSE(reader.Open(dir / "IMG.DAT"));
  EXPECT_FALSE(reader.Open(dir.path()));
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(reader.Open(dir / "fifo"));
  std::string p;
  EXPECT_FALSE(reader.Next(p));
}

TEST(ImgDat, FolderRootsKeptAfterThePathWhereOlderFilesHaveZeros) {
  TempDir dir;
  const std::vector<std::string> paths = {"/cards/cam1/IMG_0001.jpg", "/loose.jpg", "/cards/x.jpg",
                                          "/a/b.jpg"};
  // The third root is no leading part of its path and is not stored.
  const std::vector<std::string> roots = {"/cards", "", "/other", "/a/"};
  ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", paths, roots));
  const std::string bytes = ReadWholeFile(dir / "IMG.DAT");
  ASSERT_EQ(bytes.size(), 4 * 512u);
  EXPECT_EQ(bytes.substr(256, 2), std::string("\x07\x00", 2));  // 6 bytes + 1
  EXPECT_EQ(bytes.substr(512 + 256, 2), std::string(2, '\0'));
  // A reader that knows nothing of roots reads the paths as before.
  EXPECT_EQ(ReadAll(dir / "IMG.DAT"), paths);

  CImgDatReader reader;
  ASSERT_TRUE(reader.Open(dir / "IMG.DAT"));
  std::vector<std::string> readPaths, readRoots;
  std::string path, root;
  while (reader.Next(path, &root)) {
    readPaths.push_back(path);
    readRoots.push_back(root);
  }
  EXPECT_EQ(readPaths, paths);
  EXPECT_EQ(readRoots, (std::vector<std::string>{"/cards", "", "", "/a/"}));

  // An older file (zeros) has no roots; a length as long as the path or
  // longer, or in a record whose path runs into the field, is ignored.
  std::string record(512, '\0');
  record.replace(0, 6, "/p.jpg");
  EXPECT_EQ(DecodeImgDatRecord(record.data(), &root), "/p.jpg");
  EXPECT_EQ(root, "");
  record[256] = 7;  // 6 + 1: the whole path
  DecodeImgDatRecord(record.data(), &root);
  EXPECT_EQ(root, "");
  record[256] = 3;
  EXPECT_EQ(DecodeImgDatRecord(record.data(), &root), "/p.jpg");
  EXPECT_EQ(root, "/p");
  std::string full(512, 'x');
  full[256] = 3;
  full[257] = 0;
  DecodeImgDatRecord(full.data(), &root);
  EXPECT_EQ(root, "");
}

}  // namespace
