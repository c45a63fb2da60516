/*
 * Reads the state of other programs' windows through Xlib. Properties go through WithProperty,
 * which frees Xlib's buffer after the callback, so GetCardinals and GetText copy what they need.
 * XDisplay asks about the present moment and needs an open connection for its queries, so callers
 * check IsOpen() first. XMapWatch has a connection of its own and gathers map events from its
 * construction on, so it must exist before the program under observation starts.
 */
#include "xwindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// Xlib's default handler ends the process on a protocol error, which a window closing between two
// requests would cause. With this one the failing call just reports failure; Xlib ignores the
// value returned here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Calls use(format, count, data) with the property's value when it exists.
template <typename Use>
void WithProperty(Display* d, Window w, const char* name, Atom type, long maxLongs, Use use) {
  // maxLongs counts 32-bit units, so 64 allows 256 bytes and 4096 allows 16384; a longer value is
  // cut there. A property of another type comes back with count 0, which leaves the callers'
  // results empty.
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, maxLongs, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data) {
    use(format, count, data);
    XFree(data);
  }
}

// The property's items (format 32 items are longs), or empty.
std::vector<unsigned long> GetCardinals(Display* d, Window w, const char* name, Atom type) {
  std::vector<unsigned long> out;
  WithProperty(d, w, name, type, 64, [&](int format, unsigned long count, unsigned char* data) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    if (format == 32) out.assign(items, items + count);
  });
  return out;
}

std::string GetText(Display* d, Window w, const char* name, Atom type) {
  std::string out;
  WithProperty(d, w, name, type, 4096, [&](int format, unsigned long count, unsigned char* data) {
    // The count sets the length, so the text does not depend on a terminating zero.
    if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
  });
  return out;
}

}  // namespace

XDisplay::XDisplay() {
  // The handler is set for the whole process, so it also covers the connection of an XMapWatch,
  // which installs none itself.
  XSetErrorHandler(IgnoreXError);
  m_pDisplay = XOpenDisplay(nullptr);
}

XDisplay::~XDisplay() {
  if (m_pDisplay) XCloseDisplay(m_pDisplay);
}

XWindowRect XDisplay::ScreenRect() const {
  int screen = DefaultScreen(m_pDisplay);
  return {0, 0, DisplayWidth(m_pDisplay, screen), DisplayHeight(m_pDisplay, screen)};
}

Window XDisplay::FindWindowOfProcess(pid_t pid) const {
  // Without a window manager top-level windows are children of the root;
  // with one they are its frames' children, so look two levels deep.
  std::vector<Window> level{DefaultRootWindow(m_pDisplay)};
  // The first pass checks the root's children, the second the children of those. All windows of
  // one level are checked before the next level starts.
  for (int depth = 0; depth < 2; ++depth) {
    std::vector<Window> next;
    for (Window parent : level) {
      Window root = 0, up = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(m_pDisplay, parent, &root, &up, &children, &count)) continue;
      for (unsigned i = 0; i < count; ++i) {
        Window w = children[i];
        XWindowAttributes attr;
        // A window may vanish after XQueryTree listed it; it is then skipped and not searched
        // further.
        if (!XGetWindowAttributes(m_pDisplay, w, &attr)) continue;
        std::vector<unsigned long> owner = GetCardinals(m_pDisplay, w, "_NET_WM_PID", XA_CARDINAL);
        // Viewable means that the window and all its ancestors are mapped. Override-redirect
        // windows, such as menus and tooltips, are passed over because a window manager does not
        // manage them.
        if (attr.map_state == IsViewable && !attr.override_redirect && !owner.empty() &&
            owner[0] == static_cast<unsigned long>(pid)) {
          XFree(children);
          return w;
        }
        // Windows that do not match may be frames, so their children are looked at in the next
        // pass.
        next.push_back(w);
      }
      if (children) XFree(children);
    }
    level.swap(next);
  }
  return 0;
}

std::string XDisplay::GetTitle(Window w) const {
  std::string title =
      GetText(m_pDisplay, w, "_NET_WM_NAME", XInternAtom(m_pDisplay, "UTF8_STRING", False));
  return title.empty() ? GetText(m_pDisplay, w, "WM_NAME", XA_STRING) : title;
}

XWindowRect XDisplay::GetRect(Window w) const {
  XWindowRect r;
  XWindowAttributes attr;
  // The attributes give a position relative to the parent, which can be a window manager's frame.
  // Translating the window's own origin (0, 0) to the root gives the place on the screen. For a
  // window that is gone the result stays all zeros.
  Window child = 0;
  if (XGetWindowAttributes(m_pDisplay, w, &attr) &&
      XTranslateCoordinates(m_pDisplay, w, DefaultRootWindow(m_pDisplay), 0, 0, &r.x, &r.y,
                            &child)) {
    r.width = attr.width;
    r.height = attr.height;
  }
  return r;
}

bool XDisplay::GetSizeLimits(Window w, int& minW, int& minH, int& maxW, int& maxH) const {
  XSizeHints hints;
  long supplied = 0;
  if (!XGetWMNormalHints(m_pDisplay, w, &hints, &supplied)) return false;
  // Both limits must have been supplied, as the fields of a missing one mean nothing. The outputs
  // are left untouched on false.
  if (!(hints.flags & PMinSize) || !(hints.flags & PMaxSize)) return false;
  minW = hints.min_width;
  minH = hints.min_height;
  maxW = hints.max_width;
  maxH = hints.max_height;
  return true;
}

bool XDisplay::GetMotifHints(Window w, unsigned long& functions,
                             unsigned long& decorations) const {
  Atom type = XInternAtom(m_pDisplay, "_MOTIF_WM_HINTS", False);
  std::vector<unsigned long> hints = GetCardinals(m_pDisplay, w, "_MOTIF_WM_HINTS", type);
  // Word 0 holds the flags, so functions and decorations are words 1 and 2, and a shorter property
  // is refused.
  if (hints.size() < 3) return false;
  functions = hints[1];
  decorations = hints[2];
  return true;
}

long XDisplay::GetPixel(Window w, int x, int y) const {
  // XGetImage gives null when the window is not viewable or the point lies outside it, hence the
  // -1.
  XImage* image = XGetImage(m_pDisplay, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  // A 24-bit TrueColor screen (as the test display's) keeps 0xRRGGBB as is.
  long rgb = -1;
  // With any other channel layout the bits would be read as a wrong colour, so the result stays
  // -1.
  if (image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
    rgb = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return rgb;
}

bool XDisplay::HasPixelOtherThan(Window w, const XWindowRect& r, long rgb) const {
  XImage* image = XGetImage(m_pDisplay, w, r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  // False also means that the area could not be read, for instance because r reaches beyond the
  // window; it does not prove a uniform colour.
  if (!image) return false;
  bool found = false;
  for (int y = 0; y < r.height && !found; ++y) {
    for (int x = 0; x < r.width && !found; ++x) {
      // The mask drops bits above the 24 colour bits, so rgb must be a plain 0xRRGGBB. A -1 passed
      // on from GetPixel differs from every pixel and gives true at the first one.
      found = static_cast<long>(XGetPixel(image, x, y) & 0xFFFFFF) != rgb;
    }
  }
  XDestroyImage(image);
  return found;
}

void XDisplay::RequestClose(Window w) const {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // XSendEvent only queues the request, so the flush is needed to get it out. The call does not
  // wait for the window to close.
  XSendEvent(m_pDisplay, w, False, NoEventMask, &event);
  XFlush(m_pDisplay);
}

XMapWatch::XMapWatch() {
  m_pDisplay = XOpenDisplay(nullptr);
  if (m_pDisplay) {
    // This selects events about the root's direct children. The XSync makes sure that the server
    // has the selection before the constructor returns, so a program started afterwards cannot map
    // a window unnoticed.
    XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureNotifyMask);
    XSync(m_pDisplay, False);
  }
}

XMapWatch::~XMapWatch() {
  if (m_pDisplay) XCloseDisplay(m_pDisplay);
}

bool XMapWatch::WasMappedBy(pid_t pid) {
  if (!m_pDisplay) return false;
  // The round trip brings the events sent so far into the local queue, where XPending can count
  // them.
  XSync(m_pDisplay, False);
  while (XPending(m_pDisplay) > 0) {
    XEvent event;
    XNextEvent(m_pDisplay, &event);
    if (event.type != MapNotify || event.xmap.override_redirect) continue;
    // The toolkit sets the process id before it maps a window.
    std::vector<unsigned long> owner = GetCardinals(m_pDisplay, event.xmap.window, "_NET_WM_PID", XA_CARDINAL);
    // Reading removes events from the queue, so every owner is remembered, not just pid. A later
    // call for another process still finds what this call read.
    if (!owner.empty()) m_pids.insert(owner[0]);
  }
  return m_pids.count(static_cast<unsigned long>(pid)) != 0;
}
