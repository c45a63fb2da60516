// A desktop of its own for one journey: an X server (Xvfb) on a free display,
// optionally a window manager (openbox) or a Wayland session (GNOME's
// compositor nested in that X server, with or without its X server for X
// clients, Xwayland), and the tools a person's hands and
// eyes stand in for: xdotool for real key presses and clicks (sent as input
// of the display, not to a window), xwininfo and xprop to see where windows
// are and how they are stacked, import for screenshots.
#pragma once

#include <sys/types.h>

#include "command.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class Session {
  BARE,         // Xvfb alone
  OPENBOX,      // Xvfb with openbox
  WAYLAND,      // mutter nested in Xvfb, programs on Xwayland where they choose it
  WAYLAND_ONLY  // mutter nested in Xvfb without Xwayland
};

class Desktop {
 public:
  // Starts the X server (and openbox when bWindowManager) and points DISPLAY
  // of this process, and so of every program it starts, at it.
  explicit Desktop(bool bWindowManager, int nScreenWidth = 1280, int nScreenHeight = 1024);
  // The same for any session; a Wayland session puts its socket into
  // strRuntimeDir (the programs' XDG_RUNTIME_DIR). The hands (xdotool) and
  // the eyes on the screen (screenshots, pixels) stay on Xvfb, where the
  // compositor's window shows the session and takes its input; the
  // questions about windows (where, which, stacking) go to Xwayland.
  Desktop(Session session, const std::string& strRuntimeDir, int nScreenWidth = 1280,
          int nScreenHeight = 1024);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool IsReady() const { return m_nDisplay >= 0 && (m_session == Session::BARE || m_pidWm > 0); }
  bool HasWindowManager() const { return m_pidWm > 0; }
  Session GetSession() const { return m_session; }
  bool IsWayland() const { return m_session == Session::WAYLAND || m_session == Session::WAYLAND_ONLY; }
  // What the programs' environment needs for this session (NAME=value):
  // the Wayland socket and Xwayland's display and key, or an X display
  // unset for a session without X.
  std::vector<std::string> ProgramEnv() const;

  // Runs xdotool with these arguments to its end; its standard output. Its
  // input goes to Xvfb; "search" and the window commands ask the display the
  // programs' windows are on.
  static std::string Xdotool(const std::vector<std::string>& args);
  // A left click at a point of the screen.
  static void Click(int x, int y);
  // Key presses ("ctrl+a", "Escape", "alt+n").
  static void Key(const std::string& strKeys);
  // Types text with real key presses.
  static void Type(const std::string& strText);

  // The shown top-level windows of a process (client windows, not the
  // window manager's frames), in no particular order.
  static std::vector<unsigned long> WindowsOfProcess(pid_t pid);
  // Shown windows whose title is exactly strTitle.
  static std::vector<unsigned long> WindowsNamed(const std::string& strTitle);
  // Where a window's client area lies on the screen; width 0 when unknown.
  static ScreenRect WindowRect(unsigned long nWindow);
  // The client windows from the bottom of the stack to the top: the window
  // manager's stacking list where one runs, else the root's children.
  std::vector<unsigned long> StackingOrder() const;
  // Whether no window above nWindow in the stack covers any part of it.
  bool IsUncovered(unsigned long nWindow) const;

  // The hot spot of the cursor the pointer shows now; (-1, -1) when unknown.
  static std::pair<int, int> CursorHotSpot();

  // The colour 0xRRGGBB of one pixel of the screen, or -1.
  static long PixelAt(int x, int y);
  // A digest of what a part of the screen shows (the whole screen when its
  // width is 0), to see whether it changes; "" when it cannot be read.
  static std::string Look(const ScreenRect& rc = ScreenRect());
  // Waits until the screen (or a part of it) looks the same twice in a row:
  // what the last input set off has been drawn. Whether it did within
  // nTimeoutMs.
  static bool WaitStill(const ScreenRect& rc = ScreenRect(), int nTimeoutMs = 10000);
  // Waits until what a part of the screen shows differs from strBefore (a
  // Look).
  static bool WaitChanged(const ScreenRect& rc, const std::string& strBefore, int nTimeoutMs = 10000);

  // Saves the whole screen as a PNG.
  static void Screenshot(const std::string& strPath);

 private:
  void StartWayland(const std::string& strRuntimeDir, int nScreenWidth, int nScreenHeight);

  Session m_session = Session::BARE;
  int m_nDisplay = -1;
  pid_t m_pidX = -1;
  pid_t m_pidWm = -1;  // openbox, or the Wayland session's process group
  std::string m_strWaylandName, m_strXwaylandDisplay, m_strXwaylandAuth, m_strLog;
};

// Starts a program with the arguments and environment additions (NAME=value);
// its process id, or -1.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv);

// Waits up to nTimeoutMs for the process to end; its exit status, or -1 while
// it still runs.
int WaitForExit(pid_t pid, int nTimeoutMs);

// The lines of a program's trace file (SNAPFIT_TRACE) so far.
std::vector<std::string> ReadTraceLines(const std::string& strTrace);

// Waits for a line of the trace after its first nFrom lines that starts with
// strPrefix (and satisfies pred, when given); the line, or "" after nTimeoutMs.
std::string WaitTraceLine(const std::string& strTrace, const std::string& strPrefix, size_t nFrom,
                          int nTimeoutMs, const std::function<bool(const std::string&)>& pred = nullptr);

// The running test's own folder for screenshots and its trace, below
// strShotDir, made empty.
std::string MakeShotFolder(const std::string& strShotDir);

// The pixel size of a picture file, by ImageMagick ({0, 0} when unreadable).
std::pair<int, int> PictureSize(const std::string& path);

// At a journey's end: a program still running is killed and reaped.
void EndProgram(pid_t pid);

// At a journey's end: the program's trace (when strTrace is given) joins the
// screenshots, and the folder goes unless the journey failed or
// SNAPFIT_KEEP_SHOTS is set.
void KeepShotsOfFailure(const std::string& strShots, const std::string& strTrace, bool bFailed);
