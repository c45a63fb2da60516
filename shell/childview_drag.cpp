// Moving and sizing the borderless frame with the mouse on the view.
#include <wx/toplevel.h>

#include "childview.h"
#include "dragloop.h"
#include "frameborder.h"

namespace {

BorderRect ToBorderRect(const wxRect& rc) {
  return BorderRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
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
  // Every input event is taken; only the windows' paints get through.
  RunDragLoop(this, false, [&](const wxPoint& pt) {
    SetBorderCursor(this, nZone);
    BorderRect rc = BorderDragRect(rcStart, nZone, pt.x - ptStart.x, pt.y - ptStart.y);
    pFrame->SetSize(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  });
  Refresh();
}

void CChildView::TrackMoveDrag() {
  wxWindow* pFrame = GetParent();
  const wxPoint ptStart = wxGetMousePosition();
  const wxRect rcStart = pFrame->GetRect();
  // Only mouse events are taken; keys and the rest wait for the loop.
  RunDragLoop(this, true, [&](const wxPoint& pt) {
    pFrame->SetSize(rcStart.x + pt.x - ptStart.x, rcStart.y + pt.y - ptStart.y, rcStart.width,
                    rcStart.height);
  });
}
