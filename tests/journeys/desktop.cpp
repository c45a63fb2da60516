/*
 * Runs a private Xvfb server, if asked with a window manager or a nested Wayland session, and
 * drives programs on it through command-line tools whose output it parses. The constructor puts
 * DISPLAY into this process's environment, so commands and programs started later inherit it. With
 * Xwayland, questions about windows go to its display through a prefix kept in file-wide
 * variables, while input and screenshots go to the outer Xvfb. As that state belongs to the whole
 * process, one desktop must end before the next begins. Waits poll until a deadline and report a
 * timeout through their return value.
 */
#include "desktop.h"

// Before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "uniquefd.h"

extern char** environ;

namespace {

// The environment prefix of a shell command that asks about the programs'
// windows: Xwayland's display in a Wayland session, else nothing (Xvfb).
std::string g_strWindowsEnv;
// The same display as a bare name for XOpenDisplay, which cannot use a shell prefix; empty means
// the DISPLAY of this process.
std::string g_strWindowsDisplay;

// Keeps the words that are a number in nBase from end to end and drops 0, which is no window. In
// base 10 "12ab" is skipped; in base 16 "0x1a" gives 26.
std::vector<unsigned long> ParseWindowIds(const std::string& text, int nBase) {
  std::vector<unsigned long> ids;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    char* pEnd = nullptr;
    unsigned long n = std::strtoul(word.c_str(), &pEnd, nBase);
    if (pEnd != word.c_str() && *pEnd == '\0' && n != 0) ids.push_back(n);
  }
  return ids;
}

// The value after "strKey" on a line of xwininfo's answer.
int InfoNumber(const std::string& info, const std::string& strKey) {
  // A missing key gives 0, the same as a real 0, so a caller that must tell them apart checks for
  // the key first, as WindowRect does.
  size_t n = info.find(strKey);
  return n == std::string::npos ? 0 : std::atoi(info.c_str() + n + strKey.size());
}

bool IsShownOnScreen(unsigned long nWindow) {
  // (xwininfo without a window waits for a click to pick one.)
  if (nWindow == 0) return false;
  return CommandOutput(g_strWindowsEnv + "xwininfo -id " + std::to_string(nWindow) + " 2>/dev/null").find("IsViewable") !=
         std::string::npos;
}

// Edges that merely touch do not overlap: with a at x 0 and 100 wide and b at x 100, the test 100
// < 100 fails.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// The child gets this process's environment, with extraEnv taking the place of variables of the
// same name. Returns -1 if it cannot be started; otherwise the caller has to reap the pid through
// WaitForExit or EndProgram.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** pp = environ; *pp != nullptr; ++pp) {
    std::string var = *pp;
    bool bReplaced = false;
    for (const std::string& extra : extraEnv) {
      // The comparison includes the '=', so "HOME=/x" replaces HOME but not HOMEPAGE. Each entry
      // therefore needs its '='.
      if (var.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0) bReplaced = true;
    }
    if (!bReplaced) env.push_back(var);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv;
  // argv and envp point into the strings of args and env, so neither vector may change before the
  // spawn has returned.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Returns the exit code, 128 plus the signal for a killed child (137 for SIGKILL), -1 if it still
// runs at the deadline, or -2 if waitpid fails, for example because the child was reaped before.
int WaitForExit(pid_t pid, int nTimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -2;
    // Checked after waitpid, so a timeout of 0 still asks once; EndProgram relies on that.
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Desktop::Desktop(bool bWindowManager, int nScreenWidth, int nScreenHeight)
    : Desktop(bWindowManager ? Session::OPENBOX : Session::BARE, std::string(), nScreenWidth, nScreenHeight) {}

Desktop::Desktop(Session session, const std::string& strRuntimeDir, int nScreenWidth, int nScreenHeight)
    : m_session(session) {
  // Cleared first, so that the questions to openbox below go to the new Xvfb and not to the
  // Xwayland of an earlier desktop.
  g_strWindowsEnv.clear();
  g_strWindowsDisplay.clear();
  const bool bWindowManager = session == Session::OPENBOX;
  // The server picks a free display and writes its number into the pipe.
  int fds[2];
  if (pipe(fds) != 0) return;
  platform::CUniqueFd fdRead(fds[0]);
  platform::CUniqueFd fdWrite(fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child closes the reading end and inherits the writing end under the same number, which is
  // what -displayfd is given.
  posix_spawn_file_actions_addclose(&actions, fdRead.Get());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string fd = std::to_string(fdWrite.Get());
  const std::string screen = std::to_string(nScreenWidth) + "x" + std::to_string(nScreenHeight) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&m_pidX, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) m_pidX = -1;
  posix_spawn_file_actions_destroy(&actions);
  // This process must give up its writing end before it reads: otherwise an Xvfb that exits
  // without a number would never bring the end of the file, and the read would block for good.
  fdWrite.Reset();
  std::string number;
  char c;
  while (m_pidX > 0 && read(fdRead.Get(), &c, 1) == 1 && c != '\n') number += c;
  fdRead.Reset();
  // No number means that Xvfb did not start or ended early; DISPLAY is then left as it was.
  if (number.empty()) return;
  m_nDisplay = std::atoi(number.c_str());
  setenv("DISPLAY", (":" + number).c_str(), 1);
  if (bWindowManager) {
    m_pidWm = StartProgram({"openbox", "--sm-disable"}, {});
    // Ready once it has announced itself on the root window.
    for (int i = 0; i < 100; ++i) {
      // Asks up to 100 times, 100 ms apart; if no answer comes, the constructor goes on all the
      // same.
      if (CommandOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
          std::string::npos) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Comes after DISPLAY is set, because the nested compositor opens its own window on the Xvfb.
  if (IsWayland()) StartWayland(strRuntimeDir, nScreenWidth, nScreenHeight);
}

void Desktop::StartWayland(const std::string& strRuntimeDir, int nScreenWidth, int nScreenHeight) {
  // The display number keeps the socket names of desktops on different servers apart.
  m_strWaylandName = "snapfit-wayland-" + std::to_string(m_nDisplay);
  m_strLog = strRuntimeDir + "/mutter.log";
  // The compositor with a session bus of its own, in a process group of its
  // own so that it goes with Xwayland and the bus; its output in a log,
  // where it names Xwayland's display.
  std::string cmd = "exec dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display='" +
                    m_strWaylandName + "' >'" + m_strLog + "' 2>&1";
  if (m_session == Session::WAYLAND) {
    // Xwayland is wanted here, so the option goes; its 9 characters include the leading space.
    cmd.replace(cmd.find(" --no-x11"), 9, "");
  }
  const std::string mode = std::to_string(nScreenWidth) + "x" + std::to_string(nScreenHeight);
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + strRuntimeDir, "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + mode,
                                  "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
  std::vector<std::string> all;
  for (char** pp = environ; *pp != nullptr; ++pp) {
    std::string var = *pp;
    // The runtime folder comes from env instead, and the name of an outer Wayland session must not
    // reach the compositor.
    if (var.rfind("XDG_RUNTIME_DIR=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0) all.push_back(var);
  }
  all.insert(all.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new group whose id is its pid, so kill(-m_pidWm)
  // reaches what it starts in that group. The exec in the command lets the shell's pid pass to
  // dbus-run-session.
  posix_spawnattr_setpgroup(&attr, 0);
  const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "sh", nullptr, &attr, const_cast<char**>(argv), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  if (pid <= 0) return;
  m_pidWm = pid;
  // Ready once its socket is there, and with Xwayland once that names its
  // display and has written its key.
  const std::string socket = strRuntimeDir + "/" + m_strWaylandName;
  bool bReady = false;
  // At least 30 seconds in all (300 rounds of 100 ms), plus the time the commands take.
  for (int i = 0; i < 300 && !bReady; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (access(socket.c_str(), F_OK) != 0) continue;
    // Without Xwayland there is no display or key to wait for; the socket is enough.
    if (m_session == Session::WAYLAND_ONLY) {
      bReady = true;
      continue;
    }
    std::string log = CommandOutput("cat '" + m_strLog + "' 2>/dev/null");
    size_t n = log.find("public X11 display :");
    std::string auth = CommandOutput("ls -1 '" + strRuntimeDir + "'/.mutter-Xwaylandauth.* 2>/dev/null");
    if (n == std::string::npos || auth.empty()) continue;
    // The text searched for is 20 characters long, so the number starts right behind its colon:
    // "public X11 display :1" gives ":1".
    m_strXwaylandDisplay = ":" + std::to_string(std::atoi(log.c_str() + n + 20));
    m_strXwaylandAuth = auth.substr(0, auth.find('\n'));
    // Ends in a space so that a command can be appended directly; the variables then hold for that
    // one command.
    g_strWindowsEnv = "DISPLAY=" + m_strXwaylandDisplay + " XAUTHORITY='" + m_strXwaylandAuth + "' ";
    g_strWindowsDisplay = m_strXwaylandDisplay;
    // (Xvfb asks for no key, so this process may hold Xwayland's.)
    setenv("XAUTHORITY", m_strXwaylandAuth.c_str(), 1);
    // Xwayland answers once it runs, and mutter manages it once it has
    // announced itself there.
    bReady = CommandOutput(g_strWindowsEnv + "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
             std::string::npos;
  }
  if (!bReady) {
    std::fprintf(stderr, "the Wayland session did not start:\n%s\n",
                 CommandOutput("cat '" + m_strLog + "' 2>/dev/null").c_str());
    // The negative pid signals the whole group, as the bus and the compositor would outlive a kill
    // of the leader alone.
    kill(-m_pidWm, SIGKILL);
    WaitForExit(m_pidWm, 5000);
    // The pid is reaped and may be given to another process, so the destructor must not signal it.
    m_pidWm = -1;
  }
}

// Meant as extraEnv for StartProgram, which replaces the inherited variables with these.
std::vector<std::string> Desktop::ProgramEnv() const {
  switch (m_session) {
    case Session::WAYLAND:
      return {"WAYLAND_DISPLAY=" + m_strWaylandName, "DISPLAY=" + m_strXwaylandDisplay,
              "XAUTHORITY=" + m_strXwaylandAuth};
    case Session::WAYLAND_ONLY:
      // DISPLAY is set to nothing rather than left out, since the program would otherwise inherit
      // the Xvfb's and could open its window there.
      return {"WAYLAND_DISPLAY=" + m_strWaylandName, "DISPLAY="};
    default:
      return {};
  }
}

Desktop::~Desktop() {
  g_strWindowsEnv.clear();
  g_strWindowsDisplay.clear();
  unsetenv("XAUTHORITY");
  // The window manager or compositor goes first, while the X server it is connected to still runs.
  for (pid_t pid : {m_pidWm, m_pidX}) {
    if (pid > 0) {
      // The Wayland session goes with its process group (Xwayland, the bus).
      const pid_t target = IsWayland() && pid == m_pidWm ? -pid : pid;
      kill(target, SIGTERM);
      // -1 means that it ignored SIGTERM for 5 seconds; SIGKILL follows, and the second wait reaps
      // it.
      if (WaitForExit(pid, 5000) == -1) {
        kill(target, SIGKILL);
        WaitForExit(pid, 5000);
      }
      // The leader's end does not prove that the rest of its group is gone, so what is left is
      // killed; with nobody left the call merely fails.
      if (target < 0) kill(target, SIGKILL);
    }
  }
}

std::string Desktop::Xdotool(const std::vector<std::string>& args) {
  std::string cmd = "xdotool";
  for (const std::string& a : args) {
    std::string quoted = "'";
    // A quote inside an argument closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'. The shell thus passes each argument on unchanged.
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " " + quoted + "'";
  }
  // The first argument alone chooses the display: commands about windows go where the programs'
  // windows are, while mousemove, key and type go to the Xvfb, whose input the nested compositor
  // receives.
  const bool bWindows = !args.empty() && (args[0] == "search" || args[0].rfind("window", 0) == 0 ||
                                          args[0] == "getactivewindow" || args[0] == "getwindowfocus");
  return CommandOutput((bWindows ? g_strWindowsEnv : std::string()) + cmd + " 2>/dev/null");
}

void Desktop::Click(int x, int y) {
  // Moved first and given a moment, as a hand is: the pointer's arrival is
  // seen before the press.
  Xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2", "click", "1"});
}

void Desktop::Key(const std::string& strKeys) { Xdotool({"key", "--delay", "60", strKeys}); }

void Desktop::Type(const std::string& strText) { Xdotool({"type", "--delay", "60", strText}); }

std::vector<unsigned long> Desktop::WindowsOfProcess(pid_t pid) {
  return ParseWindowIds(Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}), 10);
}

std::vector<unsigned long> Desktop::WindowsNamed(const std::string& strTitle) {
  // The title has to match as a whole and literally, so it is anchored and its special characters
  // are escaped: "Save (1)" becomes "^Save \(1\)$".
  std::string pattern = "^";
  for (char c : strTitle) {
    if (std::strchr(".[]()*+?^$|\\{}", c) != nullptr) pattern += '\\';
    pattern += c;
  }
  return ParseWindowIds(Xdotool({"search", "--onlyvisible", "--name", pattern + "$"}), 10);
}

ScreenRect Desktop::WindowRect(unsigned long nWindow) {
  if (nWindow == 0) return ScreenRect();
  // xwininfo's absolute corner is right under a window manager too (xdotool's
  // geometry adds the frame's offset).
  std::string info = CommandOutput(g_strWindowsEnv + "xwininfo -id " + std::to_string(nWindow) + " 2>/dev/null");
  ScreenRect r;
  // A window that has gone gives no such line, and the rectangle is returned as constructed.
  if (info.find("Absolute upper-left X:") == std::string::npos) return r;
  r.x = InfoNumber(info, "Absolute upper-left X:");
  r.y = InfoNumber(info, "Absolute upper-left Y:");
  // The search minds case, so "Width:" does not hit the "Border width:" line.
  r.width = InfoNumber(info, "Width:");
  r.height = InfoNumber(info, "Height:");
  return r;
}

// Both ways return the windows from the bottom up, which IsUncovered depends on.
std::vector<unsigned long> Desktop::StackingOrder() const {
  if (HasWindowManager()) {
    std::string out = CommandOutput(g_strWindowsEnv + "xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    // The ids follow the '#' as a list like "0x1a, 0x2b"; the commas have to become spaces, or
    // ParseWindowIds would reject the words.
    size_t n = out.find('#');
    if (n == std::string::npos) return {};
    std::string list = out.substr(n + 1);
    std::replace(list.begin(), list.end(), ',', ' ');
    return ParseWindowIds(list, 16);
  }
  // xwininfo lists the root's children from the top down.
  std::string out = CommandOutput(g_strWindowsEnv + "xwininfo -root -children 2>/dev/null");
  std::vector<unsigned long> ids;
  std::istringstream in(out);
  std::string line;
  bool bChildren = false;
  while (std::getline(in, line)) {
    if (!bChildren) {
      // The lines up to and including this heading are skipped, as they hold the ids of the root
      // and its parent.
      bChildren = line.find("children:") != std::string::npos;
      continue;
    }
    size_t n = line.find("0x");
    unsigned long id = n == std::string::npos ? 0 : std::strtoul(line.c_str() + n, nullptr, 16);
    if (id != 0) ids.push_back(id);
  }
  std::reverse(ids.begin(), ids.end());
  return ids;
}

// Looks at the windows stacked above this one; a single shown window that overlaps it, even in
// part, gives false. A window missing from the order counts as covered.
bool Desktop::IsUncovered(unsigned long nWindow) const {
  std::vector<unsigned long> order = StackingOrder();
  auto it = std::find(order.begin(), order.end(), nWindow);
  if (it == order.end()) return false;
  ScreenRect r = WindowRect(nWindow);
  for (++it; it != order.end(); ++it) {
    if (IsShownOnScreen(*it) && Overlap(r, WindowRect(*it))) return false;
  }
  return true;
}

std::pair<int, int> Desktop::CursorHotSpot() {
  std::pair<int, int> hot{-1, -1};
  // A null name makes Xlib take DISPLAY. For Xwayland the key comes from XAUTHORITY, which
  // StartWayland has set.
  Display* pDisplay = XOpenDisplay(g_strWindowsDisplay.empty() ? nullptr : g_strWindowsDisplay.c_str());
  if (pDisplay == nullptr) return hot;
  if (XFixesCursorImage* pImage = XFixesGetCursorImage(pDisplay)) {
    hot = {pImage->xhot, pImage->yhot};
    XFree(pImage);
  }
  XCloseDisplay(pDisplay);
  return hot;
}

long Desktop::PixelAt(int x, int y) {
  std::string out = CommandOutput("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                               " -depth 8 txt:- 2>/dev/null");
  size_t n = out.find('#');
  if (n == std::string::npos || out.size() < n + 7) return -1;
  return std::strtol(out.substr(n + 1, 6).c_str(), nullptr, 16);
}

// Returns a digest of the raw pixels, to be compared with another look at the same rectangle. A
// width of 0 takes the whole screen; an empty string means that nothing could be read.
std::string Desktop::Look(const ScreenRect& rc) {
  std::string crop;
  if (rc.width > 0) {
    crop = " -crop " + std::to_string(rc.width) + "x" + std::to_string(rc.height) + "+" + std::to_string(rc.x) +
           "+" + std::to_string(rc.y);
  }
  std::string out = CommandOutput("import -window root" + crop + " -depth 8 rgb:- 2>/dev/null | md5sum");
  // (The digest of nothing: import read no pixels.)
  if (out.size() < 32 || out.compare(0, 32, "d41d8cd98f00b204e9800998ecf8427e") == 0) return std::string();
  return out.substr(0, 32);
}

bool Desktop::WaitStill(const ScreenRect& rc, int nTimeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  std::string last = Look(rc);
  while (std::chrono::steady_clock::now() < end) {
    std::string look = Look(rc);
    // Two looks in a row must agree, and failed ones do not count, or two failures would pass for
    // a still screen. The captures themselves space out the rounds.
    if (!look.empty() && look == last) return true;
    last = look;
  }
  return false;
}

// strBefore has to come from Look with the same rectangle, taken before the action. The screen is
// read at least once, even with a timeout of 0, and the first difference ends the wait, perhaps in
// the middle of a repaint.
bool Desktop::WaitChanged(const ScreenRect& rc, const std::string& strBefore, int nTimeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  do {
    const std::string look = Look(rc);
    if (!look.empty() && look != strBefore) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

void Desktop::Screenshot(const std::string& strPath) {
  CommandOutput("import -window root '" + strPath + "' 2>/dev/null");
}

std::vector<std::string> ReadTraceLines(const std::string& strTrace) {
  std::vector<std::string> lines;
  std::ifstream in(strTrace);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the file anew each round and returns the first matching line from index nFrom on, or an
// empty string on timeout. A caller that counted 12 lines before an action passes 12 to ignore
// them.
std::string WaitTraceLine(const std::string& strTrace, const std::string& strPrefix, size_t nFrom,
                          int nTimeoutMs, const std::function<bool(const std::string&)>& pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  do {
    std::vector<std::string> lines = ReadTraceLines(strTrace);
    for (size_t i = nFrom; i < lines.size(); ++i) {
      if (lines[i].rfind(strPrefix, 0) == 0 && (!pred || pred(lines[i]))) return lines[i];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return std::string();
}

// Has to be called while a test runs, since the name comes from the current test. An existing
// folder of that name is emptied, so shots of an earlier run do not mix in.
std::string MakeShotFolder(const std::string& strShotDir) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain slashes, which would make nested folders:
  // "Languages/Access" becomes "Languages_Access".
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string folder = strShotDir + "/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void EndProgram(pid_t pid) {
  // A pid of -1, from a failed start, is passed over. The wait of 0 reaps a program that has
  // already ended, and only one still running is killed.
  if (pid > 0 && WaitForExit(pid, 0) == -1) {
    kill(pid, SIGKILL);
    WaitForExit(pid, 5000);
  }
}

void KeepShotsOfFailure(const std::string& strShots, const std::string& strTrace, bool bFailed) {
  std::error_code ec;
  if (!strTrace.empty()) {
    std::filesystem::copy_file(strTrace, strShots + "/trace.txt",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  // A passed test loses its folder, trace included, unless the variable is set, even to an empty
  // value. Errors land in ec and do not throw.
  if (!bFailed && std::getenv("SNAPFIT_KEEP_SHOTS") == nullptr) std::filesystem::remove_all(strShots, ec);
}

std::pair<int, int> PictureSize(const std::string& path) {
  std::istringstream in(CommandOutput("identify -format '%w %h' '" + path + "' 2>/dev/null"));
  // Stays at 0 by 0 if identify prints nothing, as for a missing or unreadable picture.
  std::pair<int, int> size{0, 0};
  in >> size.first >> size.second;
  return size;
}
