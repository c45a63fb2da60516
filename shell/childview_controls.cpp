// The view's controls: eleven picture buttons, the list box, the two panels
// and the two hint windows, and where they go for a client size.
#include "childview.h"
#include "trace.h"

#include <wx/dcclient.h>

#include <utility>

#include "accessible.h"
#include "helpwnd.h"
#include "resbitmap.h"
#include "lang.h"
#include "logownd.h"
#include "picturebutton.h"
#include "pictures.h"
#include "quillmonstrings.h"
#include "thumblistbox.h"
#include "viewlayout.h"

namespace {

// An owner-drawn panel: the view paints it, and the mouse on it counts as the
// mouse on the view (presses move the frame or pan the preview).
class CPanelWnd : public wxWindow {
 public:
  using DrawFn = void (CChildView::*)(wxDC&, const wxRect&);

  CPanelWnd(CChildView* pView, int nId, DrawFn fnDraw)
      : wxWindow(pView, nId, wxPoint(0, 0), wxSize(0, 0), wxBORDER_NONE | wxCLIP_CHILDREN),
        m_pView(pView),
        m_fnDraw(fnDraw) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPanelWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPanelWnd::ForwardMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CPanelWnd::ForwardMouse, this);
    Bind(wxEVT_MOTION, &CPanelWnd::ForwardMouse, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    (m_pView->*m_fnDraw)(dc, wxRect(GetClientSize()));
  }

  void ForwardMouse(wxMouseEvent& event) {
    wxMouseEvent copy(event);
    if (copy.GetEventType() == wxEVT_LEFT_DCLICK) copy.SetEventType(wxEVT_LEFT_DOWN);
    wxPoint pt = GetPosition() + event.GetPosition();
    copy.m_x = pt.x;
    copy.m_y = pt.y;
    copy.SetEventObject(m_pView);
    copy.SetId(m_pView->GetId());
    m_pView->GetEventHandler()->ProcessEvent(copy);
  }

  CChildView* m_pView;
  DrawFn m_fnDraw;
};

wxRect ToWx(const CRect& rc) { return wxRect(rc.left, rc.top, rc.Width(), rc.Height()); }

CSize CellOf(const CPictureButton* pBtn) {
  wxSize size = pBtn ? pBtn->GetCellSize() : wxSize(0, 0);
  return CSize(size.x, size.y);
}

template <typename T>
void DestroyAndClear(T*& pWnd) {
  if (pWnd == nullptr) return;
  T* p = pWnd;
  pWnd = nullptr;
  p->Destroy();
}

void Place(wxWindow* pWnd, const CRect& rc) {
  if (pWnd == nullptr) return;
  pWnd->SetSize(ToWx(rc));
  pWnd->Refresh();
}

}  // namespace

void CChildView::CreateControls() {
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  m_bmpSettingsBtn =
      LoadResourceBitmap(bJa ? quillmon::IDR_SETTINGS_BTN_JA : quillmon::IDR_SETTINGS_BTN_EN);
  m_bmpSaveBtns = LoadResourceBitmap(bJa ? quillmon::IDR_SAVE_BTNS_JA : quillmon::IDR_SAVE_BTNS_EN);
  m_bmpDeleteBtns =
      LoadResourceBitmap(bJa ? quillmon::IDR_DELETE_BTNS_JA : quillmon::IDR_DELETE_BTNS_EN);
  m_bmpArrowBtns = LoadResourceBitmap(quillmon::IDR_ARROW_BTNS);
  m_bmpTitleBtns = LoadResourceBitmap(quillmon::IDR_TITLE_BTNS);

  // In the order the controls overlap: the arrow buttons last, above the
  // preview panel's corner. The save button is made last of all, since the
  // layout does nothing until it exists.
  m_pBtnHome = new CPictureButton(this, ID_HOME, m_bmpTitleBtns, 0, 4, true);
  m_pBtnHelp = new CPictureButton(this, ID_HELP, m_bmpTitleBtns, 1, 4, true);
  m_pBtnMinimize = new CPictureButton(this, ID_MINIMIZE, m_bmpTitleBtns, 2, 4, true);
  m_pBtnClose = new CPictureButton(this, ID_CLOSE, m_bmpTitleBtns, 3, 4, true);
  m_pBtnSaveAll = new CPictureButton(this, ID_SAVE_ALL, m_bmpSaveBtns, 1, 2, false);
  CreateListBox();
  m_pHelpDrop = new CHelpWnd(bJa ? quillmon::IDS_DROP_HINT_JA : quillmon::IDS_DROP_HINT_EN, this);
  m_pBtnDelete = new CPictureButton(this, ID_DELETE, m_bmpDeleteBtns, 0, 2, false);
  m_pBtnDeleteAll = new CPictureButton(this, ID_DELETE_ALL, m_bmpDeleteBtns, 1, 2, false);
  m_pSettingsWnd = new CPanelWnd(this, ID_SETTINGS_PANEL, &CChildView::DrawSettingsPanel);
  m_pHelpSettings = new CHelpWnd(bJa ? quillmon::IDS_NO_SETTINGS_JA : quillmon::IDS_NO_SETTINGS_EN, this);
  m_pBtnSettings = new CPictureButton(this, ID_SETTINGS, m_bmpSettingsBtn, 0, 1, false);
  m_pPreviewWnd = new CPanelWnd(this, ID_PREVIEW_PANEL, &CChildView::DrawPreviewPanel);
  m_pPreviewWnd->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayoutPreviewPicture();
    event.Skip();
  });
  m_pBtnPrev = new CPictureButton(this, ID_PREV, m_bmpArrowBtns, 0, 2, false);
  m_pBtnNext = new CPictureButton(this, ID_NEXT, m_bmpArrowBtns, 1, 2, false);
  m_pBtnSave = new CPictureButton(this, ID_SAVE, m_bmpSaveBtns, 0, 2, false);

  // What screen readers read for each button: the text of its picture, or
  // for the title buttons what they do.
  const std::pair<CPictureButton*, std::pair<const char*, const char*>> names[] = {
      {m_pBtnHome, {"ホームページ", "Home page"}},
      {m_pBtnHelp, {"ヘルプ", "Help"}},
      {m_pBtnMinimize, {"最小化", "Minimize"}},
      {m_pBtnClose, {"閉じる", "Close"}},
      {m_pBtnSave, {"保存", "Save"}},
      {m_pBtnSaveAll, {"全て保存", "Save All"}},
      {m_pBtnDelete, {"削除", "Delete"}},
      {m_pBtnDeleteAll, {"全て削除", "Delete All"}},
      {m_pBtnSettings, {"設定", "Settings"}},
      {m_pBtnPrev, {"前の画像", "Previous image"}},
      {m_pBtnNext, {"次の画像", "Next image"}},
  };
  for (const auto& [pBtn, name] : names) {
    pBtn->SetAccessibleName(wxString::FromUTF8(bJa ? name.first : name.second));
  }
  UpdateAccessibleTexts();

  Bind(wxEVT_BUTTON, &CChildView::OnCommand, this, ID_SAVE, ID_CLOSE);
  LayoutHints();
  LayoutControls();
}

void CChildView::DestroyControls() {
  // The save button goes first: drawing and layout stop once it is gone.
  DestroyAndClear(m_pBtnSave);
  DestroyAndClear(m_pBtnNext);
  DestroyAndClear(m_pBtnPrev);
  DestroyAndClear(m_pBtnSaveAll);
  DestroyAndClear(m_wndList);
  DestroyAndClear(m_pHelpDrop);
  DestroyAndClear(m_pBtnDelete);
  DestroyAndClear(m_pBtnDeleteAll);
  DestroyAndClear(m_pSettingsWnd);
  DestroyAndClear(m_pHelpSettings);
  DestroyAndClear(m_pBtnSettings);
  DestroyAndClear(m_pPreviewWnd);
  DestroyAndClear(m_pBtnHome);
  DestroyAndClear(m_pBtnHelp);
  DestroyAndClear(m_pBtnMinimize);
  DestroyAndClear(m_pBtnClose);
  for (wxBitmap* pBmp :
       {&m_bmpSettingsBtn, &m_bmpSaveBtns, &m_bmpDeleteBtns, &m_bmpArrowBtns, &m_bmpTitleBtns}) {
    *pBmp = wxNullBitmap;
  }
}

void CChildView::LayoutControls() {
  if (m_pBtnSave == nullptr) return;
  ButtonCells cells;
  cells.save = CellOf(m_pBtnSave);
  cells.del = CellOf(m_pBtnDelete);
  cells.settings = CellOf(m_pBtnSettings);
  cells.arrow = CellOf(m_pBtnNext);
  cells.title = CellOf(m_pBtnClose);
  cells.nArrowPictureWidth = m_bmpArrowBtns.IsOk() ? m_bmpArrowBtns.GetWidth() : 0;
  wxSize size = GetClientSize();
  const ViewLayout l = ComputeViewLayout(size.x, size.y, cells, GetViewText(true));

  Place(m_pBtnSave, l.save);
  Place(m_pBtnSaveAll, l.saveAll);
  m_wndList->SetSize(ToWx(l.list));
  Place(m_pBtnDelete, l.del);
  Place(m_pBtnDeleteAll, l.delAll);
  Place(m_pSettingsWnd, l.settingsPanel);
  Place(m_pBtnSettings, l.settingsButton);
  // The settings panel is as tall as its text, so the button below it moves
  // with the text.
  auto place = [](const CRect& rc) {
    return std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.Width()) + " " +
           std::to_string(rc.Height());
  };
  platform::TraceState("settings-button", place(l.settingsButton));
  platform::TraceState("preview-panel", place(l.preview));
  // A child window has no shape of its own here: the preview panel leaves
  // its cut-out corner unpainted, and the arrow buttons, made after it, lie
  // above it there.
  Place(m_pPreviewWnd, l.preview);
  LayoutPreviewPicture();
  Place(m_pBtnNext, l.next);
  Place(m_pBtnPrev, l.prev);
  Place(m_pBtnClose, l.close);
  Place(m_pBtnMinimize, l.minimize);
  Place(m_pBtnHelp, l.help);
  Place(m_pBtnHome, l.home);
}

wxRect CChildView::GetPreviewCutout() const {
  if (m_pPreviewWnd == nullptr || m_pBtnNext == nullptr) return wxRect();
  wxSize panel = m_pPreviewWnd->GetClientSize();
  int nArrowW = m_bmpArrowBtns.IsOk() ? m_bmpArrowBtns.GetWidth() : 0;
  int nArrowH = m_pBtnNext->GetCellSize().y;
  return wxRect(panel.x - nArrowW, panel.y - nArrowH, nArrowW, nArrowH);
}

void CChildView::LayoutHints() {
  if (m_pBtnSave == nullptr) return;
  wxSize size = GetClientSize();
  const ViewLayout l = ComputeViewLayout(size.x, size.y, ButtonCells(), GetViewText(false));
  wxPoint origin = PlacementOriginOf(this);
  for (auto [pHint, rc] : {std::make_pair(m_pHelpDrop, l.dropHint),
                           std::make_pair(m_pHelpSettings, l.settingsHint)}) {
    if (pHint == nullptr) continue;
    pHint->SetSize(origin.x + rc.left, origin.y + rc.top, rc.Width(), rc.Height());
  }
}
