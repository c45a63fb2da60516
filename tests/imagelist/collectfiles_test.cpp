/*
 * Builds small folder trees on disk and checks which paths CollectFiles appends to a vector and
 * whether it reports success. The cases cover recursion on and off, a single file, a missing path,
 * symbolic links and an unreadable folder. That last one runs in a forked child with lowered
 * rights, so its verdict comes back as a bool through the exit status.
 */
#include "collectfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "tempdir.h"

namespace {

TEST(CollectFiles, FilesAndWholeTreesWithoutFiltering) {
  TempDir dir;
  dir.MakeFolder("drop/sub/deeper");
  for (const char* f : {"drop/a.jpg", "drop/b.JPEG", "drop/notes.txt", "drop/.hidden",
                        "drop/sub/c.jpg", "drop/sub/deeper/d.jpg", "drop/sub/README"})
    dir.WriteFile(f);

  std::vector<std::string> arr;
  EXPECT_TRUE(CollectFiles(dir / "drop", arr, true));
  std::vector<std::string> expected = {
      dir / "drop/a.jpg",     dir / "drop/b.JPEG",           dir / "drop/notes.txt",
      dir / "drop/.hidden",   dir / "drop/sub/c.jpg",        dir / "drop/sub/deeper/d.jpg",
      dir / "drop/sub/README"};
  // Directory order is unspecified, so a copy is sorted for comparison; arr keeps the walk's order
  // for the grouping check below.
  std::vector<std::string> sorted = arr;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);

  // Depth-first: a subfolder's files come together, where the subfolder turned up.
  auto first = std::find(arr.begin(), arr.end(), dir / "drop/sub/c.jpg");
  auto deep = std::find(arr.begin(), arr.end(), dir / "drop/sub/deeper/d.jpg");
  auto readme = std::find(arr.begin(), arr.end(), dir / "drop/sub/README");
  // Three distinct positions side by side, such as 3, 4 and 5, span 2; a file from outside sub
  // between them would make it 3 or more.
  EXPECT_LT(std::max({first, deep, readme}) - std::min({first, deep, readme}), 3);

  std::vector<std::string> flat;
  EXPECT_TRUE(CollectFiles(dir / "drop", flat, false));
  EXPECT_EQ(flat.size(), 4u);
}

TEST(CollectFiles, SingleFileMissingPathAndTrailingSlash) {
  TempDir dir;
  std::string file = dir.WriteFile("x.jpg");
  // The existing element shows that results are appended and that the failed call leaves the
  // vector alone.
  std::vector<std::string> arr{"kept"};
  EXPECT_TRUE(CollectFiles(file, arr, true));
  EXPECT_FALSE(CollectFiles(dir / "missing", arr, true));
  EXPECT_EQ(arr, (std::vector<std::string>{"kept", file}));

  // A folder given with its trailing '/' still gets one added.
  std::vector<std::string> slashed;
  EXPECT_TRUE(CollectFiles(dir.path(), slashed, true));
  EXPECT_EQ(slashed, (std::vector<std::string>{dir.path() + "/x.jpg"}));
}

// Runs fn as an unprivileged user when the tests run as root, since root
// lists every folder. Returns fn's result.
bool RunUnprivileged(const std::function<bool()>& fn) {
  if (geteuid() != 0) return fn();
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it.
    bool ok = setgid(65534) == 0 && setuid(65534) == 0 && fn();
    // _exit skips the exit handlers and stdio buffers inherited from the parent test process.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CollectFiles, AFolderThatCannotBeListedEndsTheWalkOfItsParent) {
  TempDir dir;
  dir.MakeFolder("drop/locked");
  dir.WriteFile("drop/locked/x.jpg");
  // The child needs search permission on both outer folders, or the walk would fail before it
  // reached locked.
  chmod(dir.path().c_str(), 0755);
  chmod((dir / "drop").c_str(), 0755);
  ASSERT_EQ(chmod((dir / "drop/locked").c_str(), 0), 0);
  EXPECT_TRUE(RunUnprivileged([&] {
    std::vector<std::string> arr;
    bool result = CollectFiles(dir / "drop", arr, true);
    return !result && std::find(arr.begin(), arr.end(), dir / "drop/locked/x.jpg") == arr.end();
  }));
}

TEST(CollectFiles, LinkLoopsEndAndLinkedFilesCount) {
  TempDir dir;
  dir.MakeFolder("drop");
  std::string target = dir.WriteFile("outside.jpg");
  ASSERT_EQ(symlink((dir / "drop").c_str(), (dir / "drop/loop").c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), (dir / "drop/link.jpg").c_str()), 0);
  std::vector<std::string> arr;
  EXPECT_TRUE(CollectFiles(dir / "drop", arr, true));
  // The loop adds nothing, and the linked file is listed under the link's own path, not its
  // target's.
  EXPECT_EQ(arr, (std::vector<std::string>{dir / "drop/link.jpg"}));
}

}  // namespace
