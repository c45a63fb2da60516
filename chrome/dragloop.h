// The loop of a mouse drag that runs inside a button-press handler: it
// captures the mouse for pWnd, takes input events out of the queue itself
// and keeps the windows painted, until the left button is released (also
// outside the window, or while the pointer was over another program).
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxMouseEvent;
class wxWindow;

// Where on the screen a mouse event happened. A drag measures from the press
// itself: by the time its handler runs the pointer may have moved on.
wxPoint EventScreenPosition(const wxMouseEvent& event);

// onMove receives the pointer's screen position at every mouse move.
// bMouseOnly: only mouse events are taken (keys wait for the event loop);
// otherwise every input event is taken and dropped.
void RunDragLoop(wxWindow* pWnd, bool bMouseOnly, const std::function<void(const wxPoint&)>& onMove);
