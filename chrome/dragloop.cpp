#include "dragloop.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "eventqueue.h"
#include "paintpump.h"

wxPoint EventScreenPosition(const wxMouseEvent& event) {
  auto* pWnd = wxDynamicCast(event.GetEventObject(), wxWindow);
  return pWnd != nullptr ? pWnd->ClientToScreen(event.GetPosition()) : wxGetMousePosition();
}

void RunDragLoop(wxWindow* pWnd, bool bMouseOnly,
                 const std::function<void(const wxPoint&)>& onMove) {
  pWnd->CaptureMouse();
  for (;;) {
    platform::InputEvent input = platform::TakeInputEvent(bMouseOnly);
    if (input.kind != platform::InputEvent::NONE) {
      // A move is followed even when the button is up by the time it is
      // taken. The grab asks for motion hints, so moves made while the
      // program was busy leave no event of their own: the release says
      // where the pointer was let go, and the drag ends there.
      if (input.kind == platform::InputEvent::MOTION) onMove(wxGetMousePosition());
      if (input.kind == platform::InputEvent::BUTTON_RELEASE && input.nButton == 1) {
        onMove(wxPoint(input.xRoot, input.yRoot));
        break;
      }
      // The press also ends when the button is found up (the release went
      // elsewhere).
      if (!platform::IsPrimaryButtonDown()) break;
    }
    // Also while nothing is queued: the window system may paint the last
    // change a frame later.
    PumpPaintMessages();
  }
  if (pWnd->HasCapture()) pWnd->ReleaseMouse();
}
