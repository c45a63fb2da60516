#include "dragloop.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "eventqueue.h"
#include "paintpump.h"

void RunDragLoop(wxWindow* pWnd, bool bMouseOnly,
                 const std::function<void(const wxPoint&)>& onMove) {
  pWnd->CaptureMouse();
  for (;;) {
    platform::InputEvent input = platform::TakeInputEvent(bMouseOnly);
    if (input.kind != platform::InputEvent::NONE) {
      // The press ends with its release, or when the button is found up
      // (the release went elsewhere).
      if ((input.kind == platform::InputEvent::BUTTON_RELEASE && input.nButton == 1) ||
          !platform::IsPrimaryButtonDown()) {
        break;
      }
      if (input.kind == platform::InputEvent::MOTION) onMove(wxGetMousePosition());
    }
    // Also while nothing is queued: the window system may paint the last
    // change a frame later.
    PumpPaintMessages();
  }
  if (pWnd->HasCapture()) pWnd->ReleaseMouse();
}
