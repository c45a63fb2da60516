/*
 * Runs a small reparenting window manager on its own X connection and thread. The constructor
 * claims the root's redirect, then hands the connection to Run, which alone uses it from then on
 * and closes it. Run alternates between placing frames whose delay is over and draining X events,
 * with a map from client window to frame, wanted place and state as its memory. The destructor
 * raises the stop flag and joins the thread.
 */
#include "lateplacewm.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

// Xlib error handlers take no user data, so the answer passes through a global.
bool g_bRedirectRefused = false;

int NoteRedirectRefused(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_bRedirectRefused = true;
  return 0;
}

// Windows go away under the manager's hands; their errors are no failure.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

struct Managed {
  Window frame = 0;
  int x = 0;  // the place the window asked for
  int y = 0;
  std::chrono::steady_clock::time_point placeAt;
  bool bPlaced = false;
};

// Tells a window where it is on the screen, as ICCCM asks of a manager that
// moved it without resizing it.
void SendPlace(Display* d, Window w, int x, int y, int nWidth, int nHeight) {
  XEvent ev{};
  ev.xconfigure.type = ConfigureNotify;
  ev.xconfigure.event = w;
  ev.xconfigure.window = w;
  ev.xconfigure.x = x;
  ev.xconfigure.y = y;
  ev.xconfigure.width = nWidth;
  ev.xconfigure.height = nHeight;
  XSendEvent(d, w, False, StructureNotifyMask, &ev);
}

}  // namespace

LatePlacingWm::LatePlacingWm(int nDelayMs) : m_nDelayMs(nDelayMs) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  XSync(d, False);
  g_bRedirectRefused = false;
  XErrorHandler previous = XSetErrorHandler(NoteRedirectRefused);
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
  // X grants the redirect to one client at a time and reports a refusal later, as BadAccess; the
  // sync brings that error in while our handler is still installed.
  XSync(d, False);
  XSetErrorHandler(previous);
  if (g_bRedirectRefused) {
    XCloseDisplay(d);
    return;
  }
  m_bRunning = true;
  m_thread = std::thread([this, d] { Run(d); });
}

LatePlacingWm::~LatePlacingWm() {
  m_bStop = true;
  if (m_thread.joinable()) m_thread.join();
}

void LatePlacingWm::Run(void* pDisplay) {
  Display* d = static_cast<Display*>(pDisplay);
  // Xlib's default handler would end the process on a window that has just gone.
  XSetErrorHandler(IgnoreError);
  const Window root = DefaultRootWindow(d);
  std::map<Window, Managed> managed;
  while (!m_bStop) {
    // Frames whose delay is over go to their place and are shown.
    const auto now = std::chrono::steady_clock::now();
    for (auto& [w, m] : managed) {
      if (m.bPlaced || now < m.placeAt) continue;
      m.bPlaced = true;
      // Marks the window as managed, as drag sources look for it.
      const Atom wmState = XInternAtom(d, "WM_STATE", False);
      // Format 32 properties are passed as an array of long, even where long has 64 bits.
      const long state[2] = {NormalState, None};
      XChangeProperty(d, w, wmState, wmState, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(state), 2);
      XMoveWindow(d, m.frame, m.x, m.y);
      XMapWindow(d, w);
      XMapWindow(d, m.frame);
    }
    XFlush(d);
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    // Polls only when Xlib's queue is empty, since events already read no longer wake the socket.
    // The 20 ms bound how late a due frame or a stop is noticed when nothing arrives: with a delay
    // of 500, placing comes at about 500 to 520 ms.
    if (XPending(d) == 0) poll(&pfd, 1, 20);
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapRequest) {
        const Window w = e.xmaprequest.window;
        auto known = managed.find(w);
        if (known != managed.end()) {
          XMapWindow(d, w);
          if (known->second.bPlaced) XMapWindow(d, known->second.frame);
          continue;
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) continue;
        Managed m;
        m.x = a.x;
        m.y = a.y;
        m.placeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nDelayMs);
        m.frame = XCreateSimpleWindow(d, root, 0, 0, a.width, a.height, 0, 0, 0);
        // Once reparented, the window is the frame's child, so the root's redirect no longer
        // catches its requests.
        XSelectInput(d, m.frame, SubstructureRedirectMask | SubstructureNotifyMask);
        // If this connection closes, the server gives the window back to the root instead of
        // destroying it with the frame.
        XAddToSaveSet(d, w);
        XReparentWindow(d, w, m.frame, 0, 0);
        // Tells the window its place in the frame, which still stands at
        // the corner: the window reads its place on the screen as (0, 0).
        XMoveResizeWindow(d, w, 0, 0, a.width, a.height);
        managed[w] = m;
      } else if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        auto it = managed.find(r.window);
        if (it == managed.end()) {
          XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
          XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
          continue;
        }
        Managed& m = it->second;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, r.window, &a)) continue;
        int nWidth = (r.value_mask & CWWidth) ? r.width : a.width;
        int nHeight = (r.value_mask & CWHeight) ? r.height : a.height;
        // Without CWX, r.x is the window's place inside its frame, not on the screen, so the
        // wanted place must stay.
        if (r.value_mask & CWX) m.x = r.x;
        if (r.value_mask & CWY) m.y = r.y;
        XResizeWindow(d, r.window, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
        if (m.bPlaced) {
          XMoveResizeWindow(d, m.frame, m.x, m.y, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
          SendPlace(d, r.window, m.x, m.y, nWidth, nHeight);
        } else {
          XResizeWindow(d, m.frame, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
        }
      } else if (e.type == DestroyNotify) {
        auto it = managed.find(e.xdestroywindow.window);
        if (it != managed.end()) {
          XDestroyWindow(d, it->second.frame);
          managed.erase(it);
        }
      } else if (e.type == UnmapNotify && e.xunmap.event != root) {
        auto it = managed.find(e.xunmap.window);
        // The event came through the frame, so the client itself was unmapped; an unplaced frame
        // is not shown yet.
        if (it != managed.end() && it->second.bPlaced) XUnmapWindow(d, it->second.frame);
      }
    }
  }
  XCloseDisplay(d);
}
