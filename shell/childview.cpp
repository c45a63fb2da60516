#include "childview.h"

#include <wx/dcbuffer.h>

#include "helpwnd.h"
#include "lang.h"
#include "logownd.h"
#include "opacity.h"
#include "pictures.h"
#include "resbitmap.h"
#include "webpages.h"

namespace {

const wxColour kSurface(245, 250, 254);

}  // namespace

CChildView::CChildView(wxWindow* pFrame, const CAppInfo& info)
    : wxWindow(pFrame, wxID_ANY, wxPoint(0, 0), pFrame->GetClientSize(),
               wxBORDER_NONE | wxWANTS_CHARS | wxCLIP_CHILDREN),
      m_info(info) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The banner lines up with the logo window, which sits 5 pixels above and
  // to the left of the view.
  wxImage logo = LoadResourceImage(quillmon::IDR_LOGO);
  if (logo.IsOk() && logo.GetWidth() > 5 && logo.GetHeight() > 5) {
    m_bmpLogo = wxBitmap(logo.GetSubImage(wxRect(5, 5, logo.GetWidth() - 5, logo.GetHeight() - 5)));
  }
  m_bmpCorner = LoadResourceBitmap(quillmon::IDR_CORNER);

  Bind(wxEVT_PAINT, &CChildView::OnPaint, this);
  Bind(wxEVT_SIZE, &CChildView::OnSize, this);
  Bind(wxEVT_KEY_DOWN, &CChildView::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &CChildView::OnLButtonDown, this);
  Bind(wxEVT_MOTION, &CChildView::OnMouseMove, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  CreateControls();
  // Runs after the frame's start-up animation, which was posted first.
  CallAfter(&CChildView::OnStartupWork);
}

CChildView::~CChildView() { DestroyControls(); }

void CChildView::OnStartupWork() {
  // The list and the settings come with the main view's content; until
  // then both hints stand.
  LayoutHints();
  if (m_pHelpDrop) m_pHelpDrop->Show();
  if (m_pHelpSettings) m_pHelpSettings->Show();
  Refresh();
}

void CChildView::OnSize(wxSizeEvent& event) {
  event.Skip();
  LayoutHints();
  LayoutControls();
  Refresh();
}

void CChildView::OnKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      PostCloseToFrame();
      break;
    case WXK_F1:
      OpenWebPage(FormatProductPageUrl(platform::GetSystemDefaultLangID()));
      break;
    default:
      event.Skip();
      break;
  }
}

void CChildView::PostCloseToFrame() {
  wxWindow* pFrame = GetParent();
  // Posted, so the close question comes from the event loop, not from
  // inside this handler.
  pFrame->GetEventHandler()->CallAfter([pFrame] { pFrame->Close(); });
}

void CChildView::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(kSurface));
  dc.Clear();
  int nOpacity = 100;
  // While the frame fades in, the logo window shows the banner.
  if (!GetWindowOpacity(nOpacity, GetParent()) || nOpacity == 100) {
    if (m_bmpLogo.IsOk()) dc.DrawBitmap(m_bmpLogo, 0, 0);
    wxString text = wxString::FromUTF8(
        FormatVersionLine(m_info.strTitle, m_info.dwVersionMS, m_info.dwVersionLS));
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 14)).FaceName("Arial")));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxSize ext = dc.GetTextExtent(text);
    int nBannerW = m_bmpLogo.IsOk() ? m_bmpLogo.GetWidth() : 0;
    int nBannerH = m_bmpLogo.IsOk() ? m_bmpLogo.GetHeight() : 0;
    dc.DrawText(text, nBannerW - ext.x - 4, nBannerH - ext.y - 4);
  }
  if (m_bmpCorner.IsOk()) dc.DrawBitmap(m_bmpCorner, 0, size.y - m_bmpCorner.GetHeight());
}
