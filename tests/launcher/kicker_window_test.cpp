// The real kicker program with its question box on the X display: the key
// press on Yes comes from a second process (xdotool), as a user's would.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "launchertestsupport.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "tempdir.h"
#include "uniquefd.h"

namespace {

// Runs a program by absolute path and returns its standard output.
std::string Capture(const std::vector<std::string>& argv) {
  platform::CUniqueFd fd;
  pid_t pid = SpawnReadingStdout(argv, fd);
  if (pid < 0) return {};
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fd.Get(), buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  fd.Reset();
  WaitForProcess(pid, 30);
  return out;
}

TEST(KickerWindow, YesByKeyInstallsAndStartsTheNewResizer) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  TempDir prog, tmp, other;
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, prog / "quillmon.bin"));
  ASSERT_TRUE(CopyProgram(std::string(TESTKEY_BIN) + "qinstall", prog / "qinstall"));
  ASSERT_TRUE(CopyProgram(std::string(TESTKEY_BIN) + "kicker", prog / "kicker"));
  std::string pkg = other / "served.pkg";
  ASSERT_TRUE(WriteBytes(pkg, MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0)},
                                                VersionMS(1, 0), VersionMS(2, 0))));
  WebHostProcess host({"--version", "01000200", "--package", pkg});
  ASSERT_TRUE(host.ok());
  setenv("SNAPFIT_ONLINE", "1", 1);
  setenv("SNAPFIT_WEB_HOST", host.host().c_str(), 1);
  setenv("TMPDIR", tmp.path().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", other.path().c_str(), 1);

  pid_t kicker = 0;
  ASSERT_TRUE(platform::SpawnProcess({prog / "kicker"}, kicker));
  // The question box carries the launcher's file name as its title.
  std::string window;
  for (int i = 0; i < 300 && window.empty(); ++i) {
    window = Capture({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^kicker$"});
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(window.empty()) << "no question box";
  window = window.substr(0, window.find('\n'));
  Capture({"/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Return"});

  int status = -1;
  ASSERT_TRUE(WaitForProcess(kicker, 60, &status));
  EXPECT_EQ(status, 0);
  uint32_t ms = 0, ls = 0;
  ASSERT_TRUE(GetFileVersion(prog / "quillmon.bin", &ms, &ls));
  EXPECT_EQ(ls, VersionMS(2, 0));
  EXPECT_EQ(ReadLines(prog / "started.log"), std::vector<std::string>{"started 1.0.2.0 args=0"});
  EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{});
}

}  // namespace
