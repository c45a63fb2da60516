/*
 * Checks, in temporary folders on the real file system, that a write either replaces its whole
 * target or leaves things as they were, that head reads are bounded and take regular files only,
 * and that a descriptor has one owner at a time. Several write tests count the folder's entries
 * afterwards, so a leftover temporary file shows up as a second entry.
 */
#include "atomicfile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "tempdir.h"

namespace {

// The iterator skips "." and ".." and does not descend, so a folder holding just the target counts
// as 1.
size_t CountEntries(const std::string& folder) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempDir dir;
  // The old text is longer than the new, so writing in place without truncating would leave 4093
  // old bytes behind the three new ones.
  std::string path = dir.WriteFile("STATE.DAT", std::string(4096, 'o'));
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new", 3));
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_EQ(CountEntries(dir.path()), 1u);
}

TEST(WriteFileAtomically, FailureLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  EXPECT_FALSE(platform::WriteFileAtomically(dir / "missing/STATE.DAT", "x", 1));
  EXPECT_FALSE(platform::WriteFileAtomically(dir.path(), "x", 1));  // a folder name

  // A folder standing where the file should go is not replaced.
  dir.MakeFolder("STATE.DAT");
  EXPECT_FALSE(platform::WriteFileAtomically(dir / "STATE.DAT", "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "STATE.DAT"));
  EXPECT_EQ(CountEntries(dir.path()), 1u);
}

TEST(WriteFileAtomically, LeavesAReadOnlyFileAlone) {
  TempDir dir;
  std::string path = dir.WriteFile("STATE.DAT", "old");
  // Renaming over a file needs write permission on its folder, not on the file, so mode 0444 alone
  // would not stop a replacement by rename.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(platform::WriteFileAtomically(path, "new", 3));
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(CountEntries(dir.path()), 1u);
}

TEST(WriteFileAtomically, ReplacesALinkInsteadOfWritingThroughIt) {
  TempDir dir;
  std::string victim = dir.WriteFile("victim", "keep");
  ASSERT_EQ(symlink(victim.c_str(), (dir / "STATE.DAT").c_str()), 0);
  ASSERT_TRUE(platform::WriteFileAtomically(dir / "STATE.DAT", "new", 3));
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  EXPECT_EQ(ReadWholeFile(dir / "STATE.DAT"), "new");
}

TEST(ReadFileHead, ReadsAtMostTheLimitAndRefusesWhatIsNoRegularFile) {
  TempDir dir;
  char buf[8] = {};
  // 99 is a count no read into 8 bytes can give, so a count left unset would show.
  size_t n = 99;
  std::string path = dir.WriteFile("f", "0123456789");
  ASSERT_TRUE(platform::ReadFileHead(path, buf, sizeof buf, n));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::string(buf, 8), "01234567");

  ASSERT_TRUE(platform::ReadFileHead(dir.WriteFile("short", "ab"), buf, sizeof buf, n));
  EXPECT_EQ(n, 2u);

  EXPECT_FALSE(platform::ReadFileHead(dir / "none", buf, sizeof buf, n));
  EXPECT_FALSE(platform::ReadFileHead(dir.path(), buf, sizeof buf, n));
  // A plain open of a FIFO for reading waits for a writer, and none ever comes here.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(platform::ReadFileHead(dir / "fifo", buf, sizeof buf, n));  // must not block
  EXPECT_EQ(n, 0u);
}

}  // namespace

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace

// The owner closes its descriptor when it goes, hands it on when moved, and
// gives it up unclosed on Release.
TEST(CUniqueFd, ClosesOnceAndOnlyWhatItStillOwns) {
  int fdMoved = -1;
  {
    platform::CUniqueFd a(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(a.IsValid());
    fdMoved = a.Get();
    platform::CUniqueFd b(std::move(a));
    EXPECT_FALSE(a.IsValid());  // NOLINT(bugprone-use-after-move): moved from holds none
    EXPECT_EQ(b.Get(), fdMoved);
    platform::CUniqueFd c;
    c = std::move(b);
    EXPECT_TRUE(IsOpen(fdMoved));
  }
  // Checked before the next open, which could be given the same number again.
  EXPECT_FALSE(IsOpen(fdMoved));

  platform::CUniqueFd kept(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int fdKept = kept.Release();
  EXPECT_FALSE(kept.IsValid());
  EXPECT_TRUE(IsOpen(fdKept));
  platform::CUniqueFd again(fdKept);
  EXPECT_EQ(again.Close(), 0);
  EXPECT_FALSE(IsOpen(fdKept));
  EXPECT_EQ(again.Close(), 0);  // nothing left to close
}
