// The loop of a mouse drag that runs inside a button-press handler: it
// captures the mouse for pWnd, takes input events out of the queue itself
// and keeps the windows painted, until the left button is released (also
// outside the window, or while the pointer was over another program).
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxMouseEvent;
class wxWindow;

// onMove receives the pointer's travel (screen pixels) from the press, at
// every mouse move and at the release. It is measured from the press event
// itself: by the time its handler runs the pointer may have moved on.
// bMouseOnly: only mouse events are taken (keys wait for the event loop);
// otherwise every input event is taken and dropped.
void RunDragLoop(wxWindow* pWnd, const wxMouseEvent& press, bool bMouseOnly,
                 const std::function<void(const wxPoint& travel)>& onMove);

// Where the window system lets no program place its windows (Wayland
// without an X server), the compositor moves the top-level window of pWnd
// (nEdge < 0) or resizes it by edge nEdge (platform::WindowEdge) from the
// press until the button is let go: returns true, and the caller runs no
// loop of its own. Elsewhere returns false and does nothing.
bool HandWindowDragToCompositor(wxWindow* pWnd, const wxMouseEvent& press, int nEdge = -1);
