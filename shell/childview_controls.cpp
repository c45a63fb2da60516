// The view's controls: the title buttons and the two hint windows.
#include "childview.h"

#include "helpwnd.h"
#include "lang.h"
#include "logownd.h"
#include "picturebutton.h"
#include "pictures.h"
#include "resbitmap.h"
#include "quillmonstrings.h"
#include "webpages.h"

namespace {

// R(x): x + 0.5 with the fraction dropped.
int Round(double x) { return static_cast<int>(x + 0.5); }

// Places a hint popup of 120 by 80 pixels centred in area (l, t, a by d) of
// the view, moved by the view's screen origin.
void PlaceHint(wxWindow* pHint, const wxPoint& origin, int l, int t, int a, int d) {
  if (pHint == nullptr) return;
  pHint->SetSize(origin.x + l + (a - 120) / 2, origin.y + t + (d - 80) / 2, 120, 80);
}

}  // namespace

void CChildView::CreateControls() {
  int nLang = platform::GetSystemDefaultLangID();
  m_bmpTitleBtns = LoadResourceBitmap(quillmon::IDR_TITLE_BTNS);
  m_pBtnHome = new CPictureButton(this, ID_HOME, m_bmpTitleBtns, 0, 4, true);
  m_pBtnHelp = new CPictureButton(this, ID_HELP, m_bmpTitleBtns, 1, 4, true);
  m_pBtnMinimize = new CPictureButton(this, ID_MINIMIZE, m_bmpTitleBtns, 2, 4, true);
  m_pBtnClose = new CPictureButton(this, ID_CLOSE, m_bmpTitleBtns, 3, 4, true);
  m_pHelpDrop = new CHelpWnd(platform::IsJapanese(nLang) ? 139 : 184, this);
  m_pHelpSettings = new CHelpWnd(platform::IsJapanese(nLang) ? 140 : 186, this);
  for (int id : {ID_HOME, ID_HELP, ID_MINIMIZE, ID_CLOSE}) {
    Bind(wxEVT_BUTTON, &CChildView::OnTitleButton, this, id);
  }
  LayoutHints();
  LayoutControls();
}

void CChildView::DestroyControls() {
  for (CHelpWnd** ppHint : {&m_pHelpDrop, &m_pHelpSettings}) {
    if (*ppHint != nullptr) {
      (*ppHint)->Destroy();
      *ppHint = nullptr;
    }
  }
}

void CChildView::LayoutControls() {
  if (m_pBtnClose == nullptr) return;
  int w = GetClientSize().x;
  wxSize cell = m_pBtnClose->GetCellSize();
  int x = w - 8 - cell.x;
  for (CPictureButton* pBtn : {m_pBtnClose, m_pBtnMinimize, m_pBtnHelp, m_pBtnHome}) {
    pBtn->SetSize(x, 6, cell.x, cell.y);
    pBtn->Refresh();
    x -= 4 + cell.x;
  }
}

void CChildView::LayoutHints() {
  if (m_pHelpDrop == nullptr) return;
  wxSize size = GetClientSize();
  double W = size.x;
  double H = size.y;
  wxPoint origin = ScreenOriginOf(this);
  PlaceHint(m_pHelpDrop, origin, Round(0.0125 * W), Round(0.11666666666666667 * H),
            Round(0.48125 * W), Round(0.8066666666666666 * H));
  PlaceHint(m_pHelpSettings, origin, Round(0.5125 * W), Round(0.058333333333333334 * H),
            Round(0.475 * W), Round(0.25 * H));
}

void CChildView::OnTitleButton(wxCommandEvent& event) {
  int nLang = platform::GetSystemDefaultLangID();
  switch (event.GetId()) {
    case ID_HOME:
      OpenWebPage(FormatHomePageUrl(nLang));
      break;
    case ID_HELP:
      OpenWebPage(FormatProductPageUrl(nLang));
      break;
    case ID_MINIMIZE:
      if (auto* pFrame = dynamic_cast<wxTopLevelWindow*>(GetParent())) pFrame->Iconize(true);
      break;
    case ID_CLOSE:
      PostCloseToFrame();
      break;
    default:
      event.Skip();
      break;
  }
}
