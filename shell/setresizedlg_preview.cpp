// The settings dialog's live preview: the previewed entry resized with the
// settings being edited, shown at 1:1 in the preview area, and the navigator
// with the frame of the shown part, which the user drags to pan.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdio>

#include "dragloop.h"
#include "imgbitmap.h"
#include "imgthumb.h"
#include "pathfuncs.h"
#include "setresizedlg.h"

namespace {

wxRect ToWxRect(const CRect& rc) { return wxRect(rc.left, rc.top, rc.Width(), rc.Height()); }

// An off-screen picture of an area in the dialog's face colour; it is
// copied onto the window in one step when done.
struct COffscreen {
  COffscreen(wxDC& dc, const wxSize& size) {
    CreateMemoryDC(&dc, pDC, pBitmap, std::max(1, size.x), std::max(1, size.y),
                   wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  }
  void CopyTo(wxDC& dc) const {
    if (pDC) dc.Blit(0, 0, pBitmap->GetWidth(), pBitmap->GetHeight(), pDC.get(), 0, 0);
  }
  std::unique_ptr<wxMemoryDC> pDC;
  std::unique_ptr<wxBitmap> pBitmap;
};

}  // namespace

void CSetResizeDlg::RefreshPreview() {
  // Whatever is under way is for settings or an entry that no longer hold.
  m_maker.Cancel();
  if (m_bStartPosted) return;
  m_bStartPosted = true;
  // Posted to the dialog: a dialog that goes first takes it along.
  CallAfter([this] {
    m_bStartPosted = false;
    StartPreview();
  });
}

void CSetResizeDlg::StartPreview() {
  CImgThumb* pEntry = m_ppPreviewEntry != nullptr ? *m_ppPreviewEntry : nullptr;
  if (pEntry == nullptr || !Validate(false)) {
    m_maker.Cancel();
    DeletePreview();
    LayoutPreview();
  } else {
    ++m_nBuilds;
    // The preview shows what OK would hand out; the record itself stays as
    // it is until then.
    const CResizeSettings settings = GetNormalisedSettings();
    // The navigator's picture is read from the same file, fitted into it.
    const wxSize sizeNavigator = m_pNavigatorWnd->GetClientSize();
    m_maker.Start(settings, pEntry->m_strPath,
                  CSize(std::max(1, sizeNavigator.x), std::max(1, sizeNavigator.y)));
  }
  m_pPreviewArea->Refresh();
  m_pNavigatorWnd->Refresh();
}

void CSetResizeDlg::OnPreviewResult(PreviewResult&& result) {
  DeletePreview();
  ++m_nShown;
  if (result.bOk) {
    m_resultFile = result.TakeFile();
    m_pResultImg = std::move(result.pImg);
    m_pNavigatorImg = std::move(result.pFit);
    m_sizeResult = CSize(m_pResultImg->GetWidth(), m_pResultImg->GetHeight());
    m_ptPan = CSize(0, 0);
    // The texts describe the picture now shown, from the same file.
    FindWindow(IDC_RESULT_SIZE)
        ->SetLabel(wxString::Format(wxString::FromUTF8("%d × %d"), m_sizeResult.cx,
                                    m_sizeResult.cy));
    FindWindow(IDC_RESULT_BYTES)
        ->SetLabel(wxString::Format("%5.2f KB (%d byte)", static_cast<double>(result.nBytes) / 1024,
                                    static_cast<int>(result.nBytes)));
  }
  LayoutPreview();
  m_pPreviewArea->Refresh();
  m_pNavigatorWnd->Refresh();
}

void CSetResizeDlg::DeletePreview() {
  m_resultFile.Remove();
  m_pResultImg.reset();
  m_pNavigatorImg.reset();
  m_rcNaviFrame = CRect();
  if (wxWindow* pSize = FindWindow(IDC_RESULT_SIZE)) pSize->SetLabel(wxString());
  if (wxWindow* pBytes = FindWindow(IDC_RESULT_BYTES)) pBytes->SetLabel(wxString());
}

void CSetResizeDlg::LayoutPreview() {
  // The navigator is there exactly while a result larger than the preview
  // area is shown.
  const wxSize sizeArea = m_pPreviewArea->GetClientSize();
  const bool bLarger = m_pResultImg && (m_sizeResult.cx > sizeArea.x || m_sizeResult.cy > sizeArea.y);
  if (m_pNavigatorWnd->IsShown() != bLarger) m_pNavigatorWnd->Show(bLarger);
  if (m_pResultImg) ComputeShownRect(sizeArea);
  if (!m_pNavigatorImg) {
    m_rcNaviFrame = CRect();
    return;
  }
  // The scaled picture centred in the navigator, and the frame of the part
  // shown over it.
  const wxSize sizeNavigator = m_pNavigatorWnd->GetClientSize();
  CSize sizeFit = m_sizeResult;
  InscribeSize(sizeFit, sizeNavigator.x, sizeNavigator.y);
  m_rcNaviImage.left = (sizeNavigator.x - sizeFit.cx) / 2;
  m_rcNaviImage.top = (sizeNavigator.y - sizeFit.cy) / 2;
  m_rcNaviImage.right = m_rcNaviImage.left + sizeFit.cx;
  m_rcNaviImage.bottom = m_rcNaviImage.top + sizeFit.cy;
  m_rcNaviFrame = NavigatorFrame(m_rcNaviImage, m_sizeResult, m_ptPan,
                                 CSize(m_rcShown.Width(), m_rcShown.Height()));
}

void CSetResizeDlg::OnPreviewAreaSize(wxSizeEvent& event) {
  LayoutPreview();
  event.Skip();
}

void CSetResizeDlg::ComputeShownRect(const wxSize& sizeArea) {
  // The area, narrowed to the result and centred where the result is smaller.
  m_rcShown = CRect{0, 0, sizeArea.x, sizeArea.y};
  if (m_sizeResult.cx < sizeArea.x) {
    m_rcShown.left = (sizeArea.x - m_sizeResult.cx) / 2;
    m_rcShown.right = m_rcShown.left + m_sizeResult.cx;
  }
  if (m_sizeResult.cy < sizeArea.y) {
    m_rcShown.top = (sizeArea.y - m_sizeResult.cy) / 2;
    m_rcShown.bottom = m_rcShown.top + m_sizeResult.cy;
  }
  // A frame rounded to the navigator's pixels may reach a little past the
  // end: the shown part stays inside the result.
  m_ptPan.cx = std::max(0, std::min(m_ptPan.cx, m_sizeResult.cx - m_rcShown.Width()));
  m_ptPan.cy = std::max(0, std::min(m_ptPan.cy, m_sizeResult.cy - m_rcShown.Height()));
}

void CSetResizeDlg::DrawPreview(wxDC& dc, const wxSize& sizeArea) {
  COffscreen off(dc, sizeArea);
  if (!off.pDC) return;
  wxDC& memDC = *off.pDC;

  if (m_pResultImg) {
    if (m_rcShown.Width() > 0 && m_rcShown.Height() > 0) {
      memDC.DrawBitmap(MakeBitmap(*m_pResultImg, wxRect(m_ptPan.cx, m_ptPan.cy, m_rcShown.Width(),
                                                         m_rcShown.Height())),
                       m_rcShown.left, m_rcShown.top);
    }
  } else {
    // The first preview of the dialog, or one after invalid settings, is
    // still being made: a quiet mark in place of the picture.
    if (IsPreviewPending()) {
      const wxString mark = wxString::FromUTF8("…");
      memDC.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
      const wxSize ext = memDC.GetTextExtent(mark);
      memDC.DrawText(mark, (sizeArea.x - ext.x) / 2, (sizeArea.y - ext.y) / 2);
    }
  }
  off.CopyTo(dc);
}

void CSetResizeDlg::DrawNavigator(wxDC& dc, const wxSize& sizeArea) {
  COffscreen off(dc, sizeArea);
  if (!off.pDC) return;
  wxDC& memDC = *off.pDC;

  if (m_pNavigatorImg) {
    int cx = std::min(m_rcNaviImage.Width(), m_pNavigatorImg->GetWidth());
    int cy = std::min(m_rcNaviImage.Height(), m_pNavigatorImg->GetHeight());
    if (cx > 0 && cy > 0) {
      memDC.DrawBitmap(MakeBitmap(*m_pNavigatorImg, wxRect(0, 0, cx, cy)), m_rcNaviImage.left,
                       m_rcNaviImage.top);
    }
    DrawFrameRect(memDC, ToWxRect(m_rcNaviFrame), 1);
  }
  off.CopyTo(dc);
}

void CSetResizeDlg::OnPaintPreview(wxPaintEvent&) {
  wxPaintDC dc(m_pPreviewArea);
  DrawPreview(dc, m_pPreviewArea->GetClientSize());
}

void CSetResizeDlg::OnPaintNavigator(wxPaintEvent&) {
  wxPaintDC dc(m_pNavigatorWnd);
  DrawNavigator(dc, m_pNavigatorWnd->GetClientSize());
}

void CSetResizeDlg::OnNavigatorMouseMove(wxMouseEvent& event) {
  if (ToWxRect(m_rcNaviFrame).Contains(event.GetPosition())) {
    m_pNavigatorWnd->SetCursor(m_cursorHand);
  } else {
    m_pNavigatorWnd->SetCursor(wxNullCursor);
  }
  event.Skip();
}

void CSetResizeDlg::OnNavigatorLButtonDown(wxMouseEvent& event) {
  if (!m_pNavigatorImg || !ToWxRect(m_rcNaviFrame).Contains(event.GetPosition())) {
    event.Skip();
    return;
  }
  const CRect rcStart = m_rcNaviFrame;
  // Panning never rebuilds the result: only the pan position changes.
  RunDragLoop(m_pNavigatorWnd, event, true, [&](const wxPoint& travel) {
    m_pNavigatorWnd->SetCursor(m_cursorHand);
    CRect rcFrame = DragNavigatorFrame(rcStart, travel.x, travel.y, m_rcNaviImage);
    m_ptPan = PanFromNavigatorFrame(rcFrame, m_rcNaviImage, m_sizeResult);
    // A frame stopped at the right or bottom edge shows the result's last
    // columns or rows, whatever the rounding of the small picture gives.
    if (rcFrame.right >= m_rcNaviImage.right) m_ptPan.cx = m_sizeResult.cx;
    if (rcFrame.bottom >= m_rcNaviImage.bottom) m_ptPan.cy = m_sizeResult.cy;
    LayoutPreview();
    {
      wxClientDC dcPreview(m_pPreviewArea);
      DrawPreview(dcPreview, m_pPreviewArea->GetClientSize());
    }
    wxClientDC dcNavigator(m_pNavigatorWnd);
    DrawNavigator(dcNavigator, m_pNavigatorWnd->GetClientSize());
  });
}
