#include "settingsfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tempdir.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(ResizeSettings, DefaultsAndCopyOfTheEightIntegers) {
  CResizeSettings r;
  // Fresh settings: the 1600 x 1200 preset, photos kept upright.
  EXPECT_EQ(r.m_nWidth, 1600);
  EXPECT_EQ(r.m_nHeight, 1200);
  EXPECT_EQ(r.m_bPortrait, 0);
  EXPECT_EQ(r.m_nFileSizeKB, 0);
  EXPECT_EQ(r.m_nQuality, 80);
  EXPECT_EQ(r.m_nAspectMode, ASPECT_INSCRIBE);
  EXPECT_EQ(r.m_nInterpolation, INTERP_BICUBIC);
  EXPECT_EQ(r.m_nRotation, ROTATE_UPRIGHT);
  EXPECT_EQ(r.m_bKeepFolders, 0);

  CResizeSettings src;
  src.m_nWidth = 1;
  src.m_nHeight = 2;
  src.m_bPortrait = 3;
  src.m_nFileSizeKB = 4;
  src.m_nQuality = 5;
  src.m_nAspectMode = 6;
  src.m_nInterpolation = 7;
  src.m_nRotation = 8;
  src.m_bKeepFolders = 1;
  CResizeSettings dst = src;
  EXPECT_EQ(dst, src);
  // Each field takes part in the comparison.
  for (int CResizeSettings::*pField :
       {&CResizeSettings::m_nWidth, &CResizeSettings::m_nHeight, &CResizeSettings::m_bPortrait,
        &CResizeSettings::m_nFileSizeKB, &CResizeSettings::m_nQuality,
        &CResizeSettings::m_nAspectMode, &CResizeSettings::m_nInterpolation,
        &CResizeSettings::m_nRotation, &CResizeSettings::m_nMetadata,
        &CResizeSettings::m_bNoEnlarge, &CResizeSettings::m_bKeepFolders}) {
    CResizeSettings other = src;
    other.*pField += 1;
    EXPECT_NE(other, src);
  }

  // A resizer takes its settings as a copy; its own file is not part of them.
  CResize resize(src);
  EXPECT_EQ(resize.GetSettings(), src);
  EXPECT_TRUE(resize.GetOutputFile().empty());
}

TEST(ResizeSettings, SavesTheByteExactFileFormAndReloadsEqual) {
  TempDir dir;
  CResizeSettings r;
  r.m_nWidth = 1600;
  r.m_nHeight = 1200;
  r.m_bPortrait = 1;
  r.m_nRotation = ROTATE_CLOCKWISE;
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", r));

  std::string expected(256, '\0');
  expected.replace(0, 16, Bytes({0x40, 0x06, 0, 0, 0xB0, 0x04, 0, 0, 0x01, 0, 0, 0, 0x50, 0x01,
                                 0x00, 0x01}));
  EXPECT_EQ(ReadWholeFile(dir / "RESIZE.DAT"), expected);

  auto loaded = LoadResizeSettings(dir / "RESIZE.DAT");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, r);
  // An old file (these bytes zero) reads as the defaults: basic photo
  // information, enlarging allowed.
  EXPECT_EQ(loaded->m_nMetadata, METADATA_BASIC);
  EXPECT_TRUE(loaded->GetKeepPhotoInfo());
  EXPECT_FALSE(loaded->GetNoEnlarge());
}

TEST(ResizeSettings, PhotoInformationAndNeverEnlargeInFormerReservedBytes) {
  TempDir dir;
  CResizeSettings r;
  r.m_nRotation = ROTATE_CLOCKWISE;
  r.SetKeepPhotoInfo(false);
  r.SetNoEnlarge(true);
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", r));
  const std::string bytes = ReadWholeFile(dir / "RESIZE.DAT");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[16], METADATA_NONE);
  EXPECT_EQ(bytes[17], 1);
  EXPECT_EQ(bytes.find_first_not_of('\0', 18), std::string::npos);
  auto loaded = LoadResizeSettings(dir / "RESIZE.DAT");
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->GetKeepPhotoInfo());
  EXPECT_TRUE(loaded->GetNoEnlarge());
  // Everything kept (from the batch program) stays so when the box is ticked.
  r.m_nMetadata = METADATA_ALL;
  r.SetKeepPhotoInfo(true);
  EXPECT_EQ(r.m_nMetadata, METADATA_ALL);
  const CResizeSettings copy = r;
  EXPECT_EQ(copy.m_nMetadata, METADATA_ALL);
  EXPECT_TRUE(copy.GetNoEnlarge());
}

TEST(ResizeSettings, NarrowFieldsKeepOnlyTheirLowBits) {
  TempDir dir;
  CResizeSettings r;
  r.m_nWidth = -5;  // widths keep all 32 bits, sign included
  r.m_nQuality = 300;
  r.m_nFileSizeKB = 0x12345;
  r.m_bPortrait = 0x101;
  r.m_nRotation = 258;
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", r));
  auto loaded = LoadResizeSettings(dir / "RESIZE.DAT");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->m_nWidth, -5);
  EXPECT_EQ(loaded->m_nQuality, 44);
  EXPECT_EQ(loaded->m_nFileSizeKB, 0x2345);
  EXPECT_EQ(loaded->m_bPortrait, 1);
  EXPECT_EQ(loaded->m_nRotation, 2);
}

TEST(ResizeSettings, ShortLongAndMissingFiles) {
  TempDir dir;
  EXPECT_FALSE(LoadResizeSettings(dir / "missing.DAT"));
  EXPECT_FALSE(LoadResizeSettings(dir.MakeFolder("folder.DAT")));

  // 10 bytes: width, height and portrait are covered, the file size limit only
  // half; everything not fully covered keeps its default.
  auto r = LoadResizeSettings(
      dir.WriteFile("short.DAT", Bytes({0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0, 1, 0})));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->m_nWidth, 640);
  EXPECT_EQ(r->m_nHeight, 480);
  EXPECT_EQ(r->m_bPortrait, 1);
  EXPECT_EQ(r->m_nFileSizeKB, 0);
  EXPECT_EQ(r->m_nQuality, 80);
  EXPECT_EQ(r->m_nRotation, ROTATE_CLOCKWISE);

  // What a short file does not say keeps the meaning it had when such files
  // were written: 320 x 240, turned clockwise; not the fresh defaults.
  auto empty = LoadResizeSettings(dir.WriteFile("empty.DAT"));
  ASSERT_TRUE(empty);
  CResizeSettings old;
  old.m_nWidth = 320;
  old.m_nHeight = 240;
  old.m_nRotation = ROTATE_CLOCKWISE;
  EXPECT_EQ(*empty, old);

  // Values are taken without checks, and bytes after 256 are ignored.
  std::string zeros(256, '\0');
  zeros += std::string(100, '\xFF');
  auto z = LoadResizeSettings(dir.WriteFile("zeros.DAT", zeros));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->m_nWidth, 0);
  EXPECT_EQ(z->m_nQuality, 0);
  EXPECT_EQ(z->m_nRotation, 0);
}

TEST(ResizeSettings, UprightAndKeepFoldersInFormerReservedBytes) {
  TempDir dir;
  // Upright: the rotation byte says off (what an older reader then does also
  // keeps photos upright) and byte 18 says upright; byte 19 keeps folders.
  CResizeSettings r;
  r.m_bKeepFolders = 1;
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", r));
  std::string bytes = ReadWholeFile(dir / "RESIZE.DAT");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[15], 0);
  EXPECT_EQ(bytes[18], 1);
  EXPECT_EQ(bytes[19], 1);
  EXPECT_EQ(bytes.find_first_not_of('\0', 20), std::string::npos);
  auto loaded = LoadResizeSettings(dir / "RESIZE.DAT");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->m_nRotation, ROTATE_UPRIGHT);
  EXPECT_EQ(loaded->m_bKeepFolders, 1);
  EXPECT_EQ(*loaded, r);

  // Stored files keep what they say: every rotation byte but 0 with the flag
  // reads as it always did (3 and up turn counter-clockwise).
  struct Case {
    int nRotationByte, nUprightByte, nLoaded;
  } cases[] = {{0, 0, ROTATE_OFF},       {1, 0, ROTATE_CLOCKWISE}, {2, 0, 2},
               {3, 0, 3},                {0, 1, ROTATE_UPRIGHT},   {1, 1, ROTATE_CLOCKWISE},
               {2, 7, 2}};
  for (const Case& c : cases) {
    bytes.assign(256, '\0');
    bytes[15] = static_cast<char>(c.nRotationByte);
    bytes[18] = static_cast<char>(c.nUprightByte);
    auto one = LoadResizeSettings(dir.WriteFile("one.DAT", bytes));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->m_nRotation, c.nLoaded) << c.nRotationByte << " " << c.nUprightByte;
    EXPECT_EQ(one->m_bKeepFolders, 0);
  }
  CSize size;
  CResizeSettings three;
  three.m_nRotation = 3;
  EXPECT_EQ(three.ComputeTarget(1080, 1920, size), ROTATE_COUNTERCLOCKWISE);
}

TEST(ResizeSettings, FailedSaveLeavesTheOldFileWhole) {
  TempDir dir;
  CResizeSettings r;
  EXPECT_FALSE(SaveResizeSettings(dir / "no-such-folder/RESIZE.DAT", r));
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST(Profile, MissingShortAndNormalisedQuality) {
  TempDir dir;
  PROFILE_BLOCK fresh;
  EXPECT_FALSE(LoadProfile(dir / "PROF.DAT", fresh));
  EXPECT_EQ(fresh.byQuality, 80);
  EXPECT_EQ(fresh.byJoinlyStarted, 0);

  struct Case {
    const char* name;
    std::string content;
    int quality;
  } cases[] = {
      {"stored 0 reads as 80", Bytes({0, 0}), 80},
      {"above 100 reads as 100", Bytes({0, 200}), 100},
      {"in range kept", Bytes({0, 55}), 55},
      {"one byte: quality missing", Bytes({9}), 80},
  };
  for (const Case& c : cases) {
    PROFILE_BLOCK block;
    EXPECT_TRUE(LoadProfile(dir.WriteFile("p.DAT", c.content), block)) << c.name;
    EXPECT_EQ(block.byQuality, c.quality) << c.name;
  }
}

TEST(Profile, ReservedBytesAreWrittenBackAsRead) {
  TempDir dir;
  std::string original(1024, '\0');
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 7 + 3);
  original[1] = 0;  // quality 0 reads as 80
  original[3] = 1;
  std::string path = dir.WriteFile("PROF.DAT", original + "tail is ignored");

  PROFILE_BLOCK block;
  ASSERT_TRUE(LoadProfile(path, block));
  EXPECT_EQ(block.byJoinlyStarted, 1);
  ASSERT_TRUE(SaveProfile(path, block));

  std::string expected = original;
  expected[1] = 80;
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(Profile, FirstRunWritesZerosWithQualityAndJoinlyFlag) {
  TempDir dir;
  PROFILE_BLOCK block;
  LoadProfile(dir / "PROF.DAT", block);
  block.byJoinlyStarted = 1;
  ASSERT_TRUE(SaveProfile(dir / "PROF.DAT", block));
  std::string expected(1024, '\0');
  expected[1] = 80;
  expected[3] = 1;
  EXPECT_EQ(ReadWholeFile(dir / "PROF.DAT"), expected);
}

TEST(Profile, SaveClampsQualityIntoRange) {
  TempDir dir;
  PROFILE_BLOCK block;
  block.byQuality = 0;
  ASSERT_TRUE(SaveProfile(dir / "PROF.DAT", block));
  EXPECT_EQ(ReadWholeFile(dir / "PROF.DAT")[1], 1);
  block.byQuality = 250;
  ASSERT_TRUE(SaveProfile(dir / "PROF.DAT", block));
  EXPECT_EQ(ReadWholeFile(dir / "PROF.DAT")[1], 100);
}

}  // namespace
