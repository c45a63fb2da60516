// Looks at another process's top-level windows on the X display, the way a
// window manager would: find them by process id, read title, place, size
// hints and pixels, and ask them to close.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <set>
#include <string>

struct XWindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XDisplay {
 public:
  // Opens $DISPLAY; errors of vanished windows are ignored, not fatal.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool IsOpen() const { return m_pDisplay != nullptr; }
  XWindowRect ScreenRect() const;

  // The first mapped top-level window whose _NET_WM_PID is pid, or 0.
  Window FindWindowOfProcess(pid_t pid) const;
  // _NET_WM_NAME (UTF-8), else WM_NAME; "" when the window has none.
  std::string GetTitle(Window w) const;
  // Place on the screen and size of the window's area.
  XWindowRect GetRect(Window w) const;
  // Minimum and maximum size from WM_NORMAL_HINTS; false without them.
  bool GetSizeLimits(Window w, int& minW, int& minH, int& maxW, int& maxH) const;
  // The functions and decorations words of _MOTIF_WM_HINTS; false without.
  bool GetMotifHints(Window w, unsigned long& functions, unsigned long& decorations) const;
  // The colour 0xRRGGBB of one pixel of the window, or -1.
  long GetPixel(Window w, int x, int y) const;
  // True when some pixel of the area r of the window differs from rgb.
  bool HasPixelOtherThan(Window w, const XWindowRect& r, long rgb) const;
  // What a window manager's close button sends: WM_DELETE_WINDOW.
  void RequestClose(Window w) const;

 private:
  Display* m_pDisplay = nullptr;
};

// Watches every top-level window mapped on the display from its creation on,
// as a window manager sees them (map events on the root window), so that a
// window shown only for a moment is not missed.
class XMapWatch {
 public:
  XMapWatch();
  ~XMapWatch();
  XMapWatch(const XMapWatch&) = delete;
  XMapWatch& operator=(const XMapWatch&) = delete;

  // Reads the events so far; true when a window of process pid was mapped.
  bool WasMappedBy(pid_t pid);

 private:
  Display* m_pDisplay = nullptr;
  std::set<unsigned long> m_pids;
};
