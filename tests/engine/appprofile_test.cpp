// PROF.DAT: read once, written back only when this run read it, never over
// a read-only file.
#include "appprofile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tempdir.h"

namespace {

// A missing file counts as loaded with defaults: quality becomes 80, and the Save that follows is
// allowed and creates the full 1024-byte block with the quality at offset 1.
TEST(AppProfile, FirstStartWritesTheNormalisedBlock) {
  TempDir dir;
  CAppProfile profile;
  profile.Load(dir / "PROF.DAT");
  EXPECT_EQ(profile.m_Profile.byQuality, 80);
  ASSERT_TRUE(profile.Save());
  std::string bytes = ReadWholeFile(dir / "PROF.DAT");
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 80);
}

TEST(AppProfile, NotReadMeansNotWritten) {
  TempDir dir;
  CAppProfile profile;
  // Only the path is set and Load is skipped, so Save has somewhere to write but must still
  // refuse.
  profile.m_strProfPath = dir / "PROF.DAT";
  EXPECT_FALSE(profile.Save());
  EXPECT_EQ(ReadWholeFile(dir / "PROF.DAT"), "");
}

TEST(AppProfile, ReadOnlyFileLoadsAndStaysUntouched) {
  TempDir dir;
  std::string original(1024, '\0');
  original[1] = static_cast<char>(150);  // loads as 100, would be saved as 100
  original[3] = 1;
  std::string path = dir.WriteFile("PROF.DAT", original);
  chmod(path.c_str(), 0444);
  CAppProfile profile;
  profile.Load(path);
  EXPECT_EQ(profile.m_Profile.byQuality, 100);
  EXPECT_EQ(profile.m_Profile.byJoinlyStarted, 1);
  EXPECT_FALSE(profile.Save());
  EXPECT_EQ(ReadWholeFile(path), original);
}

TEST(AppProfile, ShortFileKeepsItsBytesAndZeroTail) {
  TempDir dir;
  // The explicit length of 4 matters: the second byte is zero, and a plain C string would end
  // after 0x07.
  std::string path = dir.WriteFile("PROF.DAT", std::string("\x07\x00\x09\x01", 4));
  CAppProfile profile;
  profile.Load(path);
  EXPECT_EQ(profile.m_Profile.byReserved0, 7);
  EXPECT_EQ(profile.m_Profile.byQuality, 80);
  EXPECT_EQ(profile.m_Profile.byReserved2, 9);
  EXPECT_EQ(profile.m_Profile.abyReserved[0], 0);
  ASSERT_TRUE(profile.Save());
  std::string bytes = ReadWholeFile(path);
  ASSERT_EQ(bytes.size(), 1024u);
  // 0x50 is 80: the stored quality of 0 was replaced, while the other three bytes came back as
  // read.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x07\x50\x09\x01", 4));
}

}  // namespace
