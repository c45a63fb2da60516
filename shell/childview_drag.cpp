// Moving and sizing the borderless frame with the mouse on the view.
#include <wx/toplevel.h>

#include <algorithm>

#include "childview.h"
#include "displaybackend.h"
#include "dragloop.h"
#include "frameborder.h"
#include "picturebutton.h"
#include "pictures.h"
#include "resbitmap.h"
#include "trace.h"

namespace {

CRect ToRect(const wxRect& rc) {
  return CRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
}

// The compositor's name of a zone's edge.
int ZoneEdge(int nZone) {
  switch (nZone) {
    case BORDER_TOPLEFT: return platform::EDGE_NORTH_WEST;
    case BORDER_TOPRIGHT: return platform::EDGE_NORTH_EAST;
    case BORDER_BOTTOMLEFT: return platform::EDGE_SOUTH_WEST;
    case BORDER_BOTTOMRIGHT: return platform::EDGE_SOUTH_EAST;
    case BORDER_LEFT: return platform::EDGE_WEST;
    case BORDER_TOP: return platform::EDGE_NORTH;
    case BORDER_RIGHT: return platform::EDGE_EAST;
    default: return platform::EDGE_SOUTH;
  }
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

bool CChildView::HitTestPreview(const wxPoint& pt) const {
  if (!m_bCanPan || m_pPreviewWnd == nullptr || !m_pPreviewImg) return false;
  // The child under the point must be the panel (not the arrow buttons on
  // its corner).
  const wxRect rcPanel = m_pPreviewWnd->GetRect();
  if (!rcPanel.Contains(pt)) return false;
  for (const wxWindow* pBtn : {static_cast<const wxWindow*>(m_pBtnPrev),
                               static_cast<const wxWindow*>(m_pBtnNext)}) {
    if (pBtn != nullptr && pBtn->GetRect().Contains(pt)) return false;
  }
  const wxPoint ptPanel = pt - rcPanel.GetPosition();
  const wxSize client = m_pPreviewWnd->GetClientSize();
  const int iw = GetPreviewSizeInView().x;
  const int ih = GetPreviewSizeInView().y;
  wxRect rcPicture(0, 0, client.x, client.y);
  if (client.x >= iw) {
    rcPicture.x = (client.x - iw) / 2;
    rcPicture.width = iw;
  }
  if (client.y >= ih) {
    rcPicture.y = (client.y - ih) / 2;
    rcPicture.height = ih;
  }
  return rcPicture.Contains(ptPanel);
}

void CChildView::OnLButtonDown(wxMouseEvent& event) {
  wxSize size = GetClientSize();
  int nZone = HitTestBorder(CRect{0, 0, size.x, size.y}, event.GetX(), event.GetY());
  // Where in the view the press landed: under Wayland the only way to see
  // from outside where the frame lies.
  if (platform::TraceEnabled()) {
    platform::Trace("view-press " + std::to_string(event.GetX()) + " " + std::to_string(event.GetY()) + " " +
                    std::to_string(nZone));
  }
  if (nZone != BORDER_NONE) {
    TrackBorderDrag(nZone, event);
    return;
  }
  if (HitTestPreview(event.GetPosition())) {
    TrackPanDrag(event);
    return;
  }
  TrackMoveDrag(event);
  event.Skip();
}

void CChildView::OnMouseMove(wxMouseEvent& event) {
  wxSize size = GetClientSize();
  int nZone = HitTestBorder(CRect{0, 0, size.x, size.y}, event.GetX(), event.GetY());
  if (nZone != BORDER_NONE) {
    SetBorderCursor(this, nZone);
  } else {
    SetCursor(wxNullCursor);
  }
  // Over a picture that can be panned, the open hand (on the panel, the
  // window under the pointer there).
  if (m_pPreviewWnd != nullptr) {
    m_pPreviewWnd->SetCursor(HitTestPreview(event.GetPosition())
                                 ? LoadResourceCursor(quillmon::IDC_OPEN_HAND)
                                 : wxNullCursor);
  }
  event.Skip();
}

void CChildView::TrackBorderDrag(int nZone, const wxMouseEvent& press) {
  if (HandWindowDragToCompositor(this, press, ZoneEdge(nZone))) return;
  wxWindow* pFrame = GetParent();
  const CRect rcStart = ToRect(pFrame->GetRect());
  // Every input event is taken; only the windows' paints get through.
  RunDragLoop(this, press, false, [&](const wxPoint& travel) {
    SetBorderCursor(this, nZone);
    CRect rc = BorderDragRect(rcStart, nZone, travel.x, travel.y);
    pFrame->SetSize(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, wxSIZE_ALLOW_MINUS_ONE);
  });
  Refresh();
}

void CChildView::TrackMoveDrag(const wxMouseEvent& press) {
  if (HandWindowDragToCompositor(this, press)) return;
  wxWindow* pFrame = GetParent();
  const wxRect rcStart = pFrame->GetRect();
  // Only mouse events are taken; keys and the rest wait for the loop.
  RunDragLoop(this, press, true, [&](const wxPoint& travel) {
    // (A place of exactly -1 is a place: wxSIZE_ALLOW_MINUS_ONE.)
    pFrame->SetSize(rcStart.x + travel.x, rcStart.y + travel.y, rcStart.width, rcStart.height,
                    wxSIZE_ALLOW_MINUS_ONE);
  });
}

void CChildView::TrackPanDrag(const wxMouseEvent& press) {
  if (m_pPreviewWnd == nullptr || !m_pPreviewImg) return;
  const wxSize panel = m_pPreviewWnd->GetClientSize();
  const int x0 = m_nPanX;
  const int y0 = m_nPanY;
  const wxCursor hand = LoadResourceCursor(quillmon::IDC_OPEN_HAND);
  // Every input event is taken; the picture follows the pointer.
  RunDragLoop(this, press, false, [&](const wxPoint& travel) {
    m_pPreviewWnd->SetCursor(hand);
    if (!m_pPreviewImg) return;
    const int iw = GetPreviewSizeInView().x;
    const int ih = GetPreviewSizeInView().y;
    if (panel.x < iw) m_nPanX = std::clamp(x0 - travel.x, 0, iw - panel.x);
    if (panel.y < ih) m_nPanY = std::clamp(y0 - travel.y, 0, ih - panel.y);
    m_pPreviewWnd->Refresh();
  });
  Refresh();
}
