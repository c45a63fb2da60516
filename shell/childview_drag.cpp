// Moving and sizing the borderless frame with the mouse on the view.
#include <wx/toplevel.h>

#include "childview.h"
#include "eventqueue.h"
#include "frameborder.h"
#include "paintpump.h"

namespace {

BorderRect ToBorderRect(const wxRect& rc) {
  return BorderRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
}

// The press has ended: the left button came up, or is up by now (a release
// that went to another program while the pointer was elsewhere).
bool IsDragEnd(const platform::InputEvent& input) {
  return (input.kind == platform::InputEvent::BUTTON_RELEASE && input.nButton == 1) ||
         !platform::IsPrimaryButtonDown();
}

}  // namespace

void SetBorderCursor(wxWindow* pWnd, int nZone) {
  wxStockCursor id;
  switch (nZone) {
    case BORDER_TOPLEFT:
    case BORDER_BOTTOMRIGHT: id = wxCURSOR_SIZENWSE; break;
    case BORDER_TOPRIGHT:
    case BORDER_BOTTOMLEFT: id = wxCURSOR_SIZENESW; break;
    case BORDER_LEFT:
    case BORDER_RIGHT: id = wxCURSOR_SIZEWE; break;
    case BORDER_TOP:
    case BORDER_BOTTOM: id = wxCURSOR_SIZENS; break;
    default: return;
  }
  pWnd->SetCursor(wxCursor(id));
}

bool CChildView::HitTestPreview(const wxPoint&) const {
  // No preview picture yet: nothing to pan.
  return m_bCanPan;
}

void CChildView::OnLButtonDown(wxMouseEvent& event) {
  wxSize size = GetClientSize();
  int nZone = HitTestBorder(BorderRect{0, 0, size.x, size.y}, event.GetX(), event.GetY());
  if (nZone != BORDER_NONE) {
    TrackBorderDrag(nZone);
    return;
  }
  TrackMoveDrag();
  event.Skip();
}

void CChildView::OnMouseMove(wxMouseEvent& event) {
  wxSize size = GetClientSize();
  int nZone = HitTestBorder(BorderRect{0, 0, size.x, size.y}, event.GetX(), event.GetY());
  if (nZone != BORDER_NONE) {
    SetBorderCursor(this, nZone);
  } else {
    SetCursor(wxNullCursor);
  }
  event.Skip();
}

void CChildView::TrackBorderDrag(int nZone) {
  wxWindow* pFrame = GetParent();
  const BorderRect rcStart = ToBorderRect(pFrame->GetRect());
  const wxPoint ptStart = wxGetMousePosition();
  CaptureMouse();
  for (;;) {
    // Every input event is taken; only the frame's own paints get through.
    platform::InputEvent input = platform::TakeInputEvent(false);
    if (input.kind != platform::InputEvent::NONE) {
      if (IsDragEnd(input)) break;
      if (input.kind == platform::InputEvent::MOTION) {
        SetBorderCursor(this, nZone);
        wxPoint pt = wxGetMousePosition();
        BorderRect rc = BorderDragRect(rcStart, nZone, pt.x - ptStart.x, pt.y - ptStart.y);
        pFrame->SetSize(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
      }
    }
    // Also while nothing is queued: the window system may paint the last
    // size change a frame later.
    PumpPaintMessages();
  }
  if (HasCapture()) ReleaseMouse();
  Refresh();
}

void CChildView::TrackMoveDrag() {
  wxWindow* pFrame = GetParent();
  const wxPoint ptStart = wxGetMousePosition();
  const wxRect rcStart = pFrame->GetRect();
  CaptureMouse();
  for (;;) {
    // Only mouse events are taken; keys and the rest wait for the loop.
    platform::InputEvent input = platform::TakeInputEvent(true);
    if (input.kind != platform::InputEvent::NONE) {
      if (IsDragEnd(input)) break;
      if (input.kind == platform::InputEvent::MOTION) {
        wxPoint pt = wxGetMousePosition();
        pFrame->SetSize(rcStart.x + pt.x - ptStart.x, rcStart.y + pt.y - ptStart.y,
                        rcStart.width, rcStart.height);
      }
    }
    PumpPaintMessages();
  }
  if (HasCapture()) ReleaseMouse();
}
