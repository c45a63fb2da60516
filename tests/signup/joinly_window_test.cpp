// The real joinly program on the test display, showing real pages of the
// reference web host (tools/webhost) on 127.0.0.1, and facing a hostile host
// of the tests' own (hostile_host.py).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "childprocess.h"
#include "tempdir.h"
#include "uniquefd.h"
#include "xwindow.h"

namespace {

constexpr int kFrameSize = 480;
// Generous: two busy cores start a browser engine per test.
constexpr int kTimeoutMs = 30000;

// Polls cond every 20 ms until it holds (true) or the time is up (false).
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = kTimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  platform::CUniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

// A port on 127.0.0.1 that accepts connections (the kernel completes them)
// but never answers; closed when destroyed.
class SilentPort {
 public:
  SilentPort() {
    m_fd.Reset(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(m_fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_fd.Get(), 16);
    getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
  }
  int port() const { return m_nPort; }

 private:
  platform::CUniqueFd m_fd;
  int m_nPort = 0;
};

// Every file and folder under root (relative path -> content, "<folder>"
// or "<link>"), to see that nothing appeared, changed or vanished.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    if (e.is_symlink()) out[rel] = "<link>";
    else if (e.is_directory()) out[rel] = "<folder>";
    else out[rel] = ReadWholeFile(e.path().string());
  }
  return out;
}

// The descendants of pid whose command name starts with prefix (the names
// the kernel keeps are cut to 15 bytes).
std::vector<pid_t> DescendantsNamed(pid_t root, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> name;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string dir = e.path().filename().string();
    if (dir.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadWholeFile(e.path().string() + "/stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(dir));
    name[pid] = stat.substr(open + 1, close - open - 1);
    parent[pid] = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
  }
  std::vector<pid_t> found;
  for (const auto& [pid, n] : name) {
    if (n.rfind(prefix, 0) != 0) continue;
    for (pid_t p = parent[pid]; p > 1; p = parent.count(p) ? parent[p] : 0) {
      if (p == root) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

// The value of a field of /proc/PID/status, "" when there is none.
std::string StatusField(pid_t pid, const std::string& field) {
  const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("\n" + field + ":");
  if (at == std::string::npos) return std::string();
  const size_t start = status.find_first_not_of(" \t", at + field.size() + 2);
  return status.substr(start, status.find('\n', start) - start);
}

class JoinlyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_x.IsOpen()) << "window tests need an X display (tools/test.sh runs xvfb-run)";
    m_host = std::make_unique<ChildProcess>(
        std::vector<std::string>{PYTHON3, "-u", WEBHOST_SCRIPT, "--port", "0", "--verbose"},
        std::vector<std::string>{}, true, m_dir / "host.log");
    std::string line = m_host->ReadLine();
    ASSERT_EQ(line.rfind("port ", 0), 0u) << "web host did not start: " << line;
    m_strHost = "127.0.0.1:" + line.substr(5);
  }

  // Starts joinly with these arguments (program name excluded).
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args,
                                      const std::string& locale = "en_US.UTF-8",
                                      const std::string& host = std::string(),
                                      const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argv{JOINLY_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"LC_ALL=" + locale,
                                 "SNAPFIT_WEB_HOST=" + (host.empty() ? m_strHost : host),
                                 "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return std::make_unique<ChildProcess>(argv, env, false, m_dir / "joinly.log");
  }

  // The hostile host of these tests; its address, or "" when it did not start.
  std::string StartHostileHost() {
    m_hostile = std::make_unique<ChildProcess>(
        std::vector<std::string>{PYTHON3, "-u", HOSTILE_HOST_SCRIPT, m_dir / "hostile.log"},
        std::vector<std::string>{}, true, m_dir / "hostile.err");
    std::string line = m_hostile->ReadLine();
    return line.rfind("port ", 0) == 0 ? "127.0.0.1:" + line.substr(5) : std::string();
  }

  // True once the hostile host has been asked for that path.
  bool WaitForHostileRequest(const std::string& path) {
    return WaitUntil([&] {
      return ReadWholeFile(m_dir / "hostile.log").find("GET " + path + "\n") != std::string::npos;
    });
  }

  // Waits until joinly ends; true when no window of it was ever mapped.
  bool EndsWithoutAWindow(ChildProcess& joinly, XMapWatch& watch) {
    bool ended = WaitForExit(joinly);
    return ended && !watch.WasMappedBy(joinly.pid());
  }

  // The viewer's window once it is shown, or 0 when it ends or times out.
  Window WaitForWindow(ChildProcess& joinly) {
    Window w = 0;
    WaitUntil([&] { return (w = m_x.FindWindowOfProcess(joinly.pid())) != 0 || !joinly.IsRunning(); });
    return w;
  }

  // True once the window shows title; false when the viewer ends first.
  bool WaitForTitle(ChildProcess& joinly, Window w, const std::string& title) {
    bool ended = false;
    bool shown = WaitUntil([&] {
      ended = !joinly.IsRunning();
      return ended || m_x.GetTitle(w) == title;
    });
    return shown && !ended;
  }

  bool WaitForExit(ChildProcess& joinly) {
    return WaitUntil([&] { return !joinly.IsRunning(); });
  }

  // True once the web host has logged a GET of that path.
  bool WaitForRequest(const std::string& path) {
    return WaitUntil([&] {
      return ReadWholeFile(m_dir / "host.log").find("\"GET " + path + " HTTP") != std::string::npos;
    });
  }

  void Click(const XWindowRect& frame, int x, int y) {
    ChildProcess xdotool({XDOTOOL, "mousemove", std::to_string(frame.x + x),
                          std::to_string(frame.y + y), "click", "1"},
                         {});
    EXPECT_TRUE(WaitForExit(xdotool));
  }

  TempDir m_dir;
  XDisplay m_x;
  std::unique_ptr<ChildProcess> m_host, m_hostile;
  std::string m_strHost;
};

TEST_F(JoinlyWindow, WrongArgumentCountEndsWithoutAWindow) {
  const std::vector<std::vector<std::string>> cases = {{}, {"/quillmon", "/quillmon"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    auto joinly = Start(args);
    bool windowSeen = false;
    ASSERT_TRUE(WaitUntil([&] {
      windowSeen = windowSeen || m_x.FindWindowOfProcess(joinly->pid()) != 0;
      return !joinly->IsRunning();
    }));
    EXPECT_FALSE(windowSeen);
    EXPECT_NE(joinly->ExitCode(), 0);
  }
  EXPECT_EQ(ReadWholeFile(m_dir / "host.log").find("/joinly/"), std::string::npos);
}

TEST_F(JoinlyWindow, ArgumentLosesItsFirstCharacterAndStaysInThePath) {
  struct Case {
    const char* arg;
    const char* path;
  } cases[] = {
      {"quillmon", "/joinly/joinly_uillmon_e.html"},
      {"/", "/joinly/joinly__e.html"},
      {"/a/../b?c#d@evil.example:80", "/joinly/joinly_a%2F..%2Fb%3Fc%23d%40evil.example%3A80_e.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    XMapWatch watch;
    auto joinly = Start({c.arg});
    EXPECT_TRUE(WaitForRequest(c.path));
    // No such page: the host answers 404, and the viewer ends unseen.
    EXPECT_TRUE(EndsWithoutAWindow(*joinly, watch));
  }
}

TEST_F(JoinlyWindow, ShowsTheSignupPageOfTheLanguageInAFixedFrameUntilThePageEmptiesItsTitle) {
  // The pages' two buttons lie at a fixed place; both empty the title.
  struct Case {
    const char* locale;
    const char* path;
    const char* title;
    int buttonX;
  } cases[] = {
      {"ja_JP.UTF-8", "/joinly/joinly_quillmon.html", "Quillmon ユーザー登録", 78},  // register
      {"en_US.UTF-8", "/joinly/joinly_quillmon_e.html", "Quillmon user registration", 213},  // no, thanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    auto joinly = Start({"/quillmon"}, c.locale);
    Window w = WaitForWindow(*joinly);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(WaitForTitle(*joinly, w, c.title));
    EXPECT_TRUE(WaitForRequest(c.path));

    XWindowRect screen = m_x.ScreenRect(), r = m_x.GetRect(w);
    EXPECT_EQ(r.width, kFrameSize);
    EXPECT_EQ(r.height, kFrameSize);
    EXPECT_EQ(r.x, (screen.width - kFrameSize) / 2);
    EXPECT_EQ(r.y, (screen.height - kFrameSize) / 2);
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    ASSERT_TRUE(m_x.GetSizeLimits(w, minW, minH, maxW, maxH));
    EXPECT_EQ(minW, kFrameSize);
    EXPECT_EQ(maxW, kFrameSize);
    EXPECT_EQ(minH, kFrameSize);
    EXPECT_EQ(maxH, kFrameSize);
    // Window manager functions: move and close only; decorations: border,
    // title and window menu, no sizing handle, minimise or maximise button.
    unsigned long functions = 0, decorations = 0;
    ASSERT_TRUE(m_x.GetMotifHints(w, functions, decorations));
    EXPECT_EQ(functions, 0x04ul | 0x20ul);
    EXPECT_EQ(decorations & (0x04ul | 0x20ul | 0x40ul), 0ul);
    EXPECT_EQ(decorations & (0x08ul | 0x10ul), 0x08ul | 0x10ul);

    Click(r, c.buttonX, 276);
    ASSERT_TRUE(WaitForExit(*joinly));
    EXPECT_EQ(joinly->ExitCode(), 0);
  }
}

TEST_F(JoinlyWindow, TitleFollowsTheFirstAndTheSecondPage) {
  auto joinly = Start({"/test_first"});
  Window w = WaitForWindow(*joinly);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForTitle(*joinly, w, "Joinly test: first page"));
  // The page is painted on the screen, not only loaded.
  const int cx = kFrameSize / 2, cy = kFrameSize / 2;
  EXPECT_TRUE(WaitUntil([&] { return m_x.GetPixel(w, cx, cy) == 0x3366cc; }));

  // A click on its link leads to the second page.
  Click(m_x.GetRect(w), cx, cy);
  ASSERT_TRUE(WaitForTitle(*joinly, w, "Joinly test: second page"));
  EXPECT_TRUE(WaitUntil([&] { return m_x.GetPixel(w, cx, cy) == 0xcc6633; }));

  // The poll goes on: the second page closes the viewer by emptying its title.
  Click(m_x.GetRect(w), cx, cy);
  ASSERT_TRUE(WaitForExit(*joinly));
  EXPECT_EQ(joinly->ExitCode(), 0);
}

// The page's content runs in the engine's sandbox: the web process has a
// seccomp filter (mode 2) and namespaces of its own, and the page still
// shows.
TEST_F(JoinlyWindow, WebContentRunsInTheSandbox) {
  auto joinly = Start({"/test_first"});
  Window w = WaitForWindow(*joinly);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForTitle(*joinly, w, "Joinly test: first page"));
  EXPECT_TRUE(WaitUntil([&] { return m_x.GetPixel(w, kFrameSize / 2, kFrameSize / 2) == 0x3366cc; }));
  const std::vector<pid_t> web = DescendantsNamed(joinly->pid(), "WebKitWebProces");
  ASSERT_FALSE(web.empty());
  for (pid_t pid : web) {
    SCOPED_TRACE(pid);
    EXPECT_EQ(StatusField(pid, "Seccomp"), "2");
    char own[64] = {}, its[64] = {};
    ASSERT_GT(readlink("/proc/self/ns/pid", own, sizeof own - 1), 0);
    ASSERT_GT(readlink(("/proc/" + std::to_string(pid) + "/ns/pid").c_str(), its, sizeof its - 1), 0);
    EXPECT_STRNE(own, its);
  }
}

TEST_F(JoinlyWindow, PageThatEmptiesItsTitleClosesTheViewer) {
  // The second page empties its title after a frame inside it has navigated.
  for (const char* arg : {"/test_empty", "/test_frame"}) {
    SCOPED_TRACE(arg);
    auto joinly = Start({arg});
    ASSERT_NE(WaitForWindow(*joinly), 0u);
    ASSERT_TRUE(WaitForExit(*joinly));
    EXPECT_EQ(joinly->ExitCode(), 0);
  }
}

TEST_F(JoinlyWindow, EmptyTitleWhileThePageLoadsKeepsTheViewerOpen) {
  struct Case {
    const char* arg;
    const char* finalTitle;
  } cases[] = {
      // Untitled while a script holds up the loading.
      {"/test_busy", "Joinly test: loaded"},
      // Loaded without a title; the title comes later.
      {"/test_untitled", "Joinly test: titled late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    auto joinly = Start({c.arg});
    Window w = WaitForWindow(*joinly);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(WaitForTitle(*joinly, w, c.finalTitle));
  }
}

TEST_F(JoinlyWindow, NavigationToOtherSchemesIsRefused) {
  // The page tries to show a blob: page, then names itself "refused".
  auto joinly = Start({"/test_scheme"});
  Window w = WaitForWindow(*joinly);
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(WaitForTitle(*joinly, w, "Joinly test: refused"));
}

TEST_F(JoinlyWindow, CloseButtonEndsTheViewer) {
  auto joinly = Start({"/quillmon"});
  Window w = WaitForWindow(*joinly);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForTitle(*joinly, w, "Quillmon user registration"));
  m_x.RequestClose(w);
  ASSERT_TRUE(WaitForExit(*joinly));
  EXPECT_EQ(joinly->ExitCode(), 0);
}

TEST_F(JoinlyWindow, PageThatCannotBeLoadedEndsTheViewerUnseen) {
  // No error page and no blank window: without the page the viewer ends.
  std::string hostile = StartHostileHost();
  ASSERT_FALSE(hostile.empty());
  SilentPort silent;
  struct Case {
    const char* name;
    std::string host;
    const char* arg;
    const char* path;  // the request the host must have seen, or none
  } cases[] = {
      {"refused connection", "127.0.0.1:" + std::to_string(ClosedPort()), "/quillmon", nullptr},
      {"HTTP 404", hostile, "/status404", "/joinly/joinly_status404_e.html"},
      {"HTTP 500", hostile, "/status500", "/joinly/joinly_status500_e.html"},
      {"page sent as an attachment", hostile, "/attached", "/joinly/joinly_attached_e.html"},
      {"host that never answers", "127.0.0.1:" + std::to_string(silent.port()), "/quillmon", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XMapWatch watch;
    auto joinly = Start({c.arg}, "en_US.UTF-8", c.host, {"SNAPFIT_PAGE_TIMEOUT=3"});
    if (c.path) {
      EXPECT_TRUE(WaitForHostileRequest(c.path));
    }
    EXPECT_TRUE(EndsWithoutAWindow(*joinly, watch));
    EXPECT_EQ(joinly->ExitCode(), 1);
  }
}

TEST_F(JoinlyWindow, PagesCannotMakeTheViewerSaveOrDeleteFiles) {
  // Attachments, a download link, a blob download, a type no browser shows,
  // names with "/" and "..", a large file and a main-frame attachment: the
  // viewer saves nothing, overwrites and deletes nothing.
  std::string hostile = StartHostileHost();
  ASSERT_FALSE(hostile.empty());
  std::string home = m_dir.MakeFolder("home");
  m_dir.MakeFolder("home/Downloads");
  m_dir.WriteFile("home/victim.txt", "mine, in the home folder");
  m_dir.WriteFile("home/Downloads/victim.txt", "mine, in the downloads folder");
  m_dir.WriteFile("home/Downloads/linked.txt", "mine too");
  std::string config = m_dir.MakeFolder("config");
  m_dir.WriteFile("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  const auto before = Snapshot(home);

  XMapWatch watch;
  auto joinly = Start({"/downloads"}, "en_US.UTF-8", hostile,
                      {"HOME=" + home, "XDG_CONFIG_HOME=" + config, "XDG_CACHE_HOME=" + (m_dir / "cache"),
                       "XDG_DATA_HOME=" + (m_dir / "data")});
  Window w = WaitForWindow(*joinly);
  ASSERT_NE(w, 0u);
  // The page names itself once all its attempts are made.
  EXPECT_TRUE(WaitForTitle(*joinly, w, "Hostile: done"));
  EXPECT_TRUE(WaitForHostileRequest("/file?name=victim.txt&main=1"));
  EXPECT_TRUE(WaitForHostileRequest("/big"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(joinly->IsRunning());
  EXPECT_EQ(Snapshot(home), before);
}

}  // namespace
