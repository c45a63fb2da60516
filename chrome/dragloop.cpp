#include "dragloop.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "displaybackend.h"
#include "eventqueue.h"
#include "paintpump.h"

namespace {

constexpr unsigned WAIT_MS = 100;

}  // namespace

bool HandWindowDragToCompositor(wxWindow* pWnd, const wxMouseEvent& press, int nEdge) {
  if (!platform::IsWaylandDisplay()) return false;
  wxWindow* pTop = wxGetTopLevelParent(pWnd);
  if (pTop == nullptr) return false;
  // (Under Wayland a window knows no screen position; the compositor takes
  // the drag from the press's serial and only wants the place for form.)
  const wxPoint pt = pWnd->ClientToScreen(press.GetPosition());
  const unsigned nTime = static_cast<unsigned>(press.GetTimestamp());
  if (nEdge < 0) {
    platform::BeginWindowMoveDrag(pTop->GetHandle(), 1, pt.x, pt.y, nTime);
  } else {
    platform::BeginWindowResizeDrag(pTop->GetHandle(), nEdge, 1, pt.x, pt.y, nTime);
  }
  return true;
}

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
    // Then sleeps until the window system has news (a move, the release, a
    // frame to paint) rather than asking again at once: a held button costs
    // no processor time. The bound only keeps the paints turning.
    if (input.kind == platform::InputEvent::NONE) platform::WaitForEvents(WAIT_MS);
  }
  if (pWnd->HasCapture()) pWnd->ReleaseMouse();
}
