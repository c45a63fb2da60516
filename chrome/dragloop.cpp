#include "dragloop.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "eventqueue.h"
#include "paintpump.h"

void RunDragLoop(wxWindow* pWnd, const wxMouseEvent& press, bool bMouseOnly,
                 const std::function<void(const wxPoint& travel)>& onMove) {
  // The press's place is in the client coordinates of the window it names.
  auto* pPressed = wxDynamicCast(press.GetEventObject(), wxWindow);
  const wxPoint ptStart =
      pPressed != nullptr ? pPressed->ClientToScreen(press.GetPosition()) : wxGetMousePosition();
  pWnd->CaptureMouse();
  for (;;) {
    platform::InputEvent input = platform::TakeInputEvent(bMouseOnly);
    if (input.kind != platform::InputEvent::NONE) {
      // A move is followed even when the button is up by the time it is
      // taken. The grab asks for motion hints, so moves made while the
      // program was busy leave no event of their own: the release says
      // where the pointer was let go, and the drag ends there.
      if (input.kind == platform::InputEvent::MOTION) onMove(wxGetMousePosition() - ptStart);
      if (input.kind == platform::InputEvent::BUTTON_RELEASE && input.nButton == 1) {
        onMove(wxPoint(input.xRoot, input.yRoot) - ptStart);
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
