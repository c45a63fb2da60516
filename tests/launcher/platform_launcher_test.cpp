// The launcher's platform stand-ins: named lock, online test, process start.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launchertestsupport.h"
#include "namedlock.h"
#include "online.h"
#include "processspawn.h"
#include "tempdir.h"

namespace {

TEST(NamedLock, OneHolderPerNameUntilReleased) {
  TempDir run;
  setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
  platform::CNamedLock a, b, c;
  ASSERT_TRUE(a.Acquire("QuillmonKicker"));
  EXPECT_FALSE(b.Acquire("QuillmonKicker"));
  EXPECT_TRUE(c.Acquire("SomethingElse"));
  a.Release();
  EXPECT_TRUE(b.Acquire("QuillmonKicker"));
  EXPECT_EQ(platform::CNamedLock::LockFilePath("QuillmonKicker"),
            run / ("QuillmonKicker-" + std::to_string(getuid()) + ".lock"));
}

TEST(NamedLock, RefusesALinkPlantedInItsPlace) {
  TempDir run;
  setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
  std::string target = run.WriteFile("target", "keep");
  ASSERT_EQ(symlink(target.c_str(), platform::CNamedLock::LockFilePath("L").c_str()), 0);
  platform::CNamedLock lock;
  EXPECT_FALSE(lock.Acquire("L"));
  EXPECT_EQ(ReadWholeFile(target), "keep");
}

TEST(NamedLock, LivesInAPrivateFolderOfTheUser) {
  TempDir home, tmp;
  ScopedEnv homeEnv("HOME", home.path().c_str()), tmpEnv("TMPDIR", tmp.path().c_str());
  ScopedEnv noCache("XDG_CACHE_HOME", nullptr), runEnv("XDG_RUNTIME_DIR", nullptr);
  // No runtime folder, or one that is not private to this user: the lock
  // goes to a 0700 folder in the user's home, never to the shared temporary
  // folder, where another user could take the name first.
  TempDir shared;
  chmod(shared.path().c_str(), 01777);
  for (const char* run : {"", "relative", "/nonexistent-folder", shared.path().c_str()}) {
    SCOPED_TRACE(run);
    setenv("XDG_RUNTIME_DIR", run, 1);
    std::string path = platform::CNamedLock::LockFilePath("QuillmonKicker");
    EXPECT_EQ(path.rfind(home.path(), 0), 0u) << path;
    // What another user could plant at the old, guessable places.
    mkdir((tmp / ("QuillmonKicker-" + std::to_string(getuid()) + ".lock")).c_str(), 0755);
    mkdir((shared / ("QuillmonKicker-" + std::to_string(getuid()) + ".lock")).c_str(), 0755);
    platform::CNamedLock lock;
    ASSERT_TRUE(lock.Acquire("QuillmonKicker"));
    std::string folder = path.substr(0, path.rfind('/'));
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
  }
}

TEST(Online, EnvironmentOverrides) {
  setenv("SNAPFIT_ONLINE", "0", 1);
  EXPECT_FALSE(platform::IsNetworkAlive());
  setenv("SNAPFIT_ONLINE", "1", 1);
  EXPECT_TRUE(platform::IsNetworkAlive());
}

TEST(SpawnProcess, RunsByAbsolutePathOnlyAndReportsTheEnd) {
  TempDir dir;
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, dir / "prog"));
  pid_t pid = 0;
  ASSERT_TRUE(platform::SpawnProcess({dir / "prog", "a b", "c"}, pid));
  int status = -1;
  ASSERT_TRUE(WaitForProcess(pid, 30, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadLines(dir / "started.log"), std::vector<std::string>{"started 1.0.1.0 args=2 [a b] [c]"});
  EXPECT_FALSE(platform::SpawnProcess({"prog"}, pid));
  EXPECT_FALSE(platform::SpawnProcess({}, pid));
  EXPECT_FALSE(platform::SpawnProcess({dir / "missing"}, pid));
  // A file that is not a program.
  std::string text = dir.WriteFile("text", "hello");
  chmod(text.c_str(), 0755);
  EXPECT_FALSE(platform::SpawnProcess({text}, pid));
}

}  // namespace
