#include "singleinstance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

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
  ASSERT_EQ(first.Acquire("スナップフィット", [&] { ++nRaised; }), platform::SingleInstance::FIRST);

  platform::SingleInstance second;
  EXPECT_EQ(second.Acquire("スナップフィット", [] {}), platform::SingleInstance::SECOND);
  EXPECT_TRUE(IterateUntil(nRaised, 1));

  // Another name is another lock.
  platform::SingleInstance other;
  EXPECT_EQ(other.Acquire("Brindlecove Snapfit", [] {}), platform::SingleInstance::FIRST);

  // Once the first ends, the next start is the first again.
  first.Release();
  EXPECT_EQ(second.Acquire("スナップフィット", [] {}), platform::SingleInstance::FIRST);
}

// A second start hands its files to the first: every absolute path arrives
// whole and in order (blanks, non-UTF-8 bytes); a start without files only
// asks the first to come forward.
TEST(SingleInstance, SecondStartHandsItsFilesToTheFirst) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  std::vector<std::vector<std::string>> requests;
  int nRequests = 0;
  platform::SingleInstance first;
  ASSERT_EQ(first.Acquire("Brindlecove Snapfit",
                          [&](std::vector<std::string> files) {
                            requests.push_back(std::move(files));
                            ++nRequests;
                          },
                          {}),
            platform::SingleInstance::FIRST);

  // The second start blocks until the first has read the request, so it
  // runs on a thread while this one serves the main loop.
  const std::vector<std::string> files = {"/photos/a b.jpg", "/photos/\xff\xfe.jpg", "/photos/album"};
  std::atomic<int> result{-1};
  std::thread second([&] {
    platform::SingleInstance instance;
    result = instance.Acquire("Brindlecove Snapfit", [](std::vector<std::string>) {}, files);
  });
  EXPECT_TRUE(IterateUntil(nRequests, 1));
  second.join();
  EXPECT_EQ(result, platform::SingleInstance::SECOND);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], files);

  platform::SingleInstance bare;
  EXPECT_EQ(bare.Acquire("Brindlecove Snapfit", [](std::vector<std::string>) {}, {}),
            platform::SingleInstance::SECOND);
  EXPECT_TRUE(IterateUntil(nRequests, 2));
  EXPECT_EQ(requests.back(), std::vector<std::string>{});
}

// With nobody reading the request (the first copy does not answer), the
// second start reports that its files did not arrive.
TEST(SingleInstance, FilesThatCannotBeHandedOverAreReported) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  platform::SingleInstance first;
  ASSERT_EQ(first.Acquire("Brindlecove Snapfit", [](std::vector<std::string>) {}, {}),
            platform::SingleInstance::FIRST);
  // The socket goes away (as when its folder is cleaned) while the lock stays.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".sock") std::filesystem::remove(entry.path());
  }
  platform::SingleInstance second;
  EXPECT_EQ(second.Acquire("Brindlecove Snapfit", [](std::vector<std::string>) {}, {"/photos/a.jpg"}),
            platform::SingleInstance::FAILED);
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
