/*
 * Paints a small borderless logo window with a version line, docks it near the corner of a view,
 * and lets it serve both as a link and as a handle for moving its owner. A left press is sorted by
 * position: inside the link area it opens the home page, elsewhere it starts a drag of the owner
 * window. The origin helpers turn a nested window's position into the coordinates that docking
 * needs on the display in use.
 */
#include "logownd.h"

#include <wx/dcbuffer.h>

#include <string>

#include "displaybackend.h"
#include "dragloop.h"
#include "lang.h"
#include "pictures.h"
#include "resbitmap.h"
#include "strformat.h"
#include "trace.h"
#include "webpages.h"

// Takes client coordinates of the logo window. The right and bottom limits are exclusive: (167,
// 35) is inside, (168, 35) is not. Painting does not use this area, so a new logo picture may need
// new limits here.
bool IsInLogoLinkArea(int x, int y) {
  return x >= 0 && x < 168 && y >= 0 && y < 36;
}

std::string FormatVersionLine(const std::string& strTitle, uint32_t dwVersionMS,
                              uint32_t dwVersionLS) {
  // Each 32-bit value carries two 16-bit numbers, the high half first: 0x00020005 and 0x00010003
  // print as 2.5.1.3.
  return platform::FormatResString("%s Version %d.%d.%d.%d", strTitle.c_str(),
                                   static_cast<int>(dwVersionMS >> 16),
                                   static_cast<int>(dwVersionMS & 0xFFFF),
                                   static_cast<int>(dwVersionLS >> 16),
                                   static_cast<int>(dwVersionLS & 0xFFFF));
}

// Adds up the parent-relative positions from pWnd to its top-level window. A child at (10, 20) in
// a frame at (100, 80) gives (110, 100). A null window gives (0, 0).
wxPoint ScreenOriginOf(wxWindow* pWnd) {
  wxPoint origin(0, 0);
  for (; pWnd != nullptr; pWnd = pWnd->GetParent()) {
    origin += pWnd->GetPosition();
    // The position of a top-level window is already on the screen, so the walk must end here even
    // when that window has an owner; going on would add the owner's position too.
    if (pWnd->IsTopLevel()) break;
  }
  return origin;
}

// Under Wayland the top-level position is taken off again, leaving the place within the frame:
// (110, 100) becomes (10, 20) for a frame at (100, 80).
wxPoint PlacementOriginOf(wxWindow* pWnd) {
  wxPoint origin = ScreenOriginOf(pWnd);
  if (pWnd != nullptr && platform::IsWaylandDisplay()) {
    if (wxWindow* pTop = wxGetTopLevelParent(pWnd)) origin -= pTop->GetPosition();
  }
  return origin;
}

CLogoWnd::CLogoWnd(wxWindow* pOwner, const std::string& strVersionLine)
    : wxFrame(pOwner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(WIDTH, HEIGHT),
              wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT),
      m_bmpLogo(LoadResourceBitmap(quillmon::IDR_LOGO)),
      m_strVersionLine(wxString::FromUTF8(strVersionLine)) {
  // wxAutoBufferedPaintDC needs this style. Nothing is erased before OnPaint, which therefore has
  // to cover the background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  platform::FollowPlacementOfWindowManager(GetHandle());
  Bind(wxEVT_PAINT, &CLogoWnd::OnPaint, this);
  Bind(wxEVT_MOTION, &CLogoWnd::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &CLogoWnd::OnLeftDown, this);
  // The drag loop ends on its own when the button goes up.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  platform::MakeSurfaceOfOwner(GetHandle(), pOwner->GetHandle());
}

void CLogoWnd::DockToView(wxWindow* pView) {
  if (pView == nullptr) return;
  wxPoint origin = PlacementOriginOf(pView);
  // Near the screen's edge a coordinate can come out as exactly -1, which SetSize would otherwise
  // read as "keep the present value"; the flag makes it a real position.
  SetSize(origin.x - DOCK_OFFSET, origin.y - DOCK_OFFSET, WIDTH, HEIGHT, wxSIZE_ALLOW_MINUS_ONE);
}

void CLogoWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize size = GetClientSize();
  if (m_bmpLogo.IsOk()) {
    dc.DrawBitmap(m_bmpLogo, 0, 0);
  } else {
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
  }
  dc.SetFont(wxFont(wxFontInfo(wxSize(0, 14)).FaceName("Arial")));
  dc.SetTextForeground(*wxWHITE);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  wxSize text = dc.GetTextExtent(m_strVersionLine);
  dc.DrawText(m_strVersionLine, size.x - text.x - 4, size.y - text.y - 4);
}

void CLogoWnd::OnMouseMove(wxMouseEvent& event) {
  SetCursor(LoadResourceCursor(IsInLogoLinkArea(event.GetX(), event.GetY())
                                   ? quillmon::IDC_POINTING_HAND
                                   : quillmon::IDC_OPEN_HAND));
  event.Skip();
}

void CLogoWnd::OnLeftDown(wxMouseEvent& event) {
  platform::Trace("logo-press " + std::to_string(event.GetX()) + " " + std::to_string(event.GetY()));
  if (IsInLogoLinkArea(event.GetX(), event.GetY())) {
    SetCursor(LoadResourceCursor(quillmon::IDC_POINTING_HAND));
    OpenWebPage(FormatHomePageUrl(platform::GetSystemDefaultLangID()));
    // Returns without Skip, so a press on the link ends here and never starts a drag.
    return;
  }
  // Unless the compositor takes the drag over, this returns only once the drag has ended, so the
  // event is skipped on after the owner has been moved.
  DragOwner(event);
  event.Skip();
}

void CLogoWnd::DragOwner(const wxMouseEvent& press) {
  wxWindow* pOwner = GetParent();
  if (pOwner == nullptr) return;
  if (HandWindowDragToCompositor(pOwner, press)) return;
  wxCursor hand = LoadResourceCursor(quillmon::IDC_OPEN_HAND);
  // The owner goes to where it started plus the pointer's whole travel: its
  // rectangle as read back may still lag behind the last move.
  const wxRect rcStart = pOwner->GetRect();
  // The logo window captures the mouse while the owner is what moves. Travel counts from the
  // press, so each call sets an absolute place: a start at x 100 with travel -30 gives 70, however
  // many moves came before. The lambda may capture locals by reference because the loop finishes
  // before this method returns.
  RunDragLoop(this, press, true, [&](const wxPoint& travel) {
    SetCursor(hand);
    pOwner->SetSize(rcStart.x + travel.x, rcStart.y + travel.y, rcStart.width, rcStart.height,
                    wxSIZE_ALLOW_MINUS_ONE);
  });
}
