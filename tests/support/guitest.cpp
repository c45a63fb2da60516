/*
 * Starts wxWidgets once for the test program and lets tests wait by polling. RunEventsUntil turns
 * the event loop until a condition holds, and SettleEvents, WaitDestroyed and RunXdotoolWithEvents
 * are conditions built on it. Child processes start in SpawnProgram and are collected by
 * WaitProcess. WaitProcess and RunXdotool do not turn the loop, so this program's windows handle
 * no input during those calls.
 */
#include "guitest.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "command.h"

extern char** environ;

namespace {

// Starts wxWidgets when the tests run (not when they are only listed, which
// happens at build time without a display).
class CWxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "guitest";
    static char* argv[] = {name, nullptr};
    // A failed wxWidgets assertion fails the test instead of opening a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
      ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
    });
    // The instance must be set before wxEntryStart, which otherwise makes an application object
    // itself. wxWidgets owns it from here and deletes it in wxEntryCleanup.
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no X display";
    wxTheApp->CallOnInit();
    // No main loop is ever run here, and Yield() does nothing without an active loop, so one is
    // created and made active by hand.
    m_pLoop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(m_pLoop);
  }
  void TearDown() override {
    // The loop is deactivated before it is deleted so that wxWidgets keeps no pointer to it, and
    // both happen before wxWidgets shuts down.
    wxEventLoopBase::SetActive(nullptr);
    delete m_pLoop;
    wxEntryCleanup();
  }

 private:
  wxGUIEventLoop* m_pLoop = nullptr;
};

// Registration happens during static initialisation, before main. GoogleTest takes ownership of
// the environment and deletes it.
const testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new CWxEnvironment);

}  // namespace

bool RunEventsUntil(const std::function<bool()>& pred, int nTimeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  // The condition is tested before the clock, so one met by the last pass still counts even if the
  // time ran out meanwhile.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // With true, a nested call made while another yield is running returns quietly instead of
    // raising an assertion.
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool SettleEvents(int nTimeoutMs) {
  // A round trip: the display has sent every event our requests and other
  // clients' input (xdotool's, which ended before) caused.
  gdk_display_sync(gdk_display_get_default());
  bool bRan = false;
  wxTheApp->CallAfter([&bRan] { bRan = true; });
  int nQuiet = 0;
  // The posted call has run and the queue stayed empty for a second pass
  // (a handler may post again while the call runs).
  return RunEventsUntil([&] {
    // Anything pending sets the count back to 0. If the posted call runs in the first pass and
    // nothing follows, the count goes 0, 1, 2 and the wait ends.
    nQuiet = bRan && !wxTheApp->Pending() ? nQuiet + 1 : 0;
    return nQuiet >= 2;
  }, nTimeoutMs);
}

bool WaitDestroyed(const wxWindow* pTop, int nTimeoutMs) {
  return RunEventsUntil([pTop] {
    // The pointer is only compared, never followed, so it may already be dangling. A window given
    // to Destroy() can sit in the pending list for a while, so both lists must be free of it.
    return !wxPendingDelete.Member(const_cast<wxWindow*>(pTop)) &&
           wxTopLevelWindows.Find(const_cast<wxWindow*>(pTop)) == nullptr;
  }, nTimeoutMs);
}

pid_t SpawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  for (const std::string& extra : extraEnv) {
    // The name keeps its '=', so "TMPDIR=/x" replaces an inherited "TMPDIR=..." but not
    // "TMPDIRS=...". Each addition must therefore contain a '='.
    std::string name = extra.substr(0, extra.find('=') + 1);
    for (auto it = envStrings.begin(); it != envStrings.end();) {
      it = it->compare(0, name.size(), name) == 0 ? envStrings.erase(it) : it + 1;
    }
    envStrings.push_back(extra);
  }
  // These pointers refer into envStrings, so they are taken only after its last change; growing or
  // erasing would move the strings.
  std::vector<char*> envp;
  for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  // The program is looked up on this process's PATH; a PATH among the additions affects only the
  // child.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

pid_t SpawnXdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return SpawnProgram(all);
}

int WaitProcess(pid_t pid, int nTimeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // A signal is reported the way shells do it, for example 128 + 9 = 137 for SIGKILL. This also
    // collects the process, so a second call for the same pid gives -1.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string RunXdotool(const std::vector<std::string>& args) {
  std::string cmd = "xdotool";
  for (const std::string& a : args) cmd += " '" + a + "'";
  return CommandOutput(cmd);
}

bool RunXdotoolWithEvents(const std::vector<std::string>& args) {
  pid_t pid = SpawnXdotool(args);
  if (pid <= 0) return false;
  bool bEnded = false;
  return RunEventsUntil([&] {
    // The short timeout keeps the event loop turning between checks. Any exit status counts as
    // ended, a failing one included, so true does not mean that xdotool succeeded.
    bEnded = bEnded || WaitProcess(pid, 0) >= 0;
    return bEnded;
  });
}

// The halves are rounded but the end point is not: with dx = 5 the pointer goes to x + 2 and then
// to x + 5.
bool DragWithXdotool(int x, int y, int dx, int dy) {
  const bool bOk = RunXdotoolWithEvents(
      {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2", "mousedown", "1", "sleep", "0.3",
       "mousemove", std::to_string(x + dx / 2), std::to_string(y + dy / 2), "sleep", "0.3", "mousemove",
       std::to_string(x + dx), std::to_string(y + dy), "sleep", "0.3", "mouseup", "1"});
  // SettleEvents comes first so that input already sent is handled even when xdotool failed.
  return SettleEvents() && bOk;
}
