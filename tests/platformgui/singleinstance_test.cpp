#include "singleinstance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "tempdir.h"
#include "uniquefd.h"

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

// A local peer that sends one byte at a time and never ends its request
// holds neither the window's main loop nor the socket: the main loop goes on
// turning while it trickles, the connection is cut off, and a proper request
// sent meanwhile still arrives.
TEST(SingleInstance, ATricklingPeerHoldsNeitherTheMainLoopNorTheSocket) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  int nRequests = 0;
  platform::SingleInstance first;
  ASSERT_EQ(first.Acquire("Brindlecove Snapfit", [&](std::vector<std::string>) { ++nRequests; }, {}),
            platform::SingleInstance::FIRST);
  std::string sock;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().extension() == ".sock") sock = entry.path();
  ASSERT_FALSE(sock.empty());

  platform::CUniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The peer sends "open/" and then a byte every 0.3 s, until the window
  // cuts it off (a send fails) or 60 bytes are out.
  std::atomic<bool> bTrickling{true};
  std::atomic<bool> bCutOff{false};
  std::thread peer([&] {
    bool ok = send(fd.Get(), "open/", 5, MSG_NOSIGNAL) == 5;
    for (int i = 0; ok && i < 60; ++i) {
      g_usleep(300 * 1000);
      ok = send(fd.Get(), "x", 1, MSG_NOSIGNAL) == 1;
    }
    bCutOff = !ok;
    bTrickling = false;
  });
  // The main loop turns while the peer still trickles: an idle callback runs.
  int nIdle = 0;
  g_idle_add(
      [](gpointer p) -> gboolean {
        ++*static_cast<int*>(p);
        return G_SOURCE_REMOVE;
      },
      &nIdle);
  EXPECT_TRUE(IterateUntil(nIdle, 1));
  EXPECT_TRUE(bTrickling);
  // A second start meanwhile is served once the trickler is cut off.
  platform::SingleInstance second;
  EXPECT_EQ(second.Acquire("Brindlecove Snapfit", [](std::vector<std::string>) {}, {}),
            platform::SingleInstance::SECOND);
  EXPECT_TRUE(IterateUntil(nRequests, 1));
  peer.join();
  fd.Reset();
  EXPECT_TRUE(bCutOff);
  EXPECT_EQ(nRequests, 1);
}
