#include "singleinstance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tempdir.h"

namespace {

// Runs the GLib main loop until the count reaches n or a few seconds pass.
bool IterateUntil(const int& nCount, int n) {
  for (int i = 0; i < 500 && nCount < n; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10000);
  }
  return nCount >= n;
}

}  // namespace

TEST(SingleInstance, SecondAcquireAsksTheFirstToComeForward) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  int nRaised = 0;
  platform::SingleInstance first;
  ASSERT_EQ(first.Acquire("すいすいフォト", [&] { ++nRaised; }), platform::SingleInstance::FIRST);

  platform::SingleInstance second;
  EXPECT_EQ(second.Acquire("すいすいフォト", [] {}), platform::SingleInstance::SECOND);
  EXPECT_TRUE(IterateUntil(nRaised, 1));

  // Another name is another lock.
  platform::SingleInstance other;
  EXPECT_EQ(other.Acquire("Brindlecove Snapfit", [] {}), platform::SingleInstance::FIRST);

  // Once the first ends, the next start is the first again.
  first.Release();
  EXPECT_EQ(second.Acquire("すいすいフォト", [] {}), platform::SingleInstance::FIRST);
}

TEST(SingleInstance, LockFolderIsPrivateToTheUserNeverTheSharedTemporaryFolder) {
  TempDir dir, home;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(platform::SingleInstance::LockFolder(), dir.path());
  // Without a private runtime folder: a 0700 folder in the user's cache
  // folder, where no other user can take the lock's name first.
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "/";
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
  setenv("XDG_RUNTIME_DIR", (dir / "missing").c_str(), 1);
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(platform::SingleInstance::LockFolder(), home / ".cache/snapfit/");
  platform::SingleInstance first;
  EXPECT_EQ(first.Acquire("Brindlecove Snapfit", [] {}), platform::SingleInstance::FIRST);
  first.Release();
  setenv("HOME", oldHome.c_str(), 1);
  unsetenv("TMPDIR");
}
