// What the view paints: its surface, the settings panel and the preview
// panel with the live preview. Every surface is composed off-screen and
// copied to the screen in one piece.
#include <wx/dcclient.h>
#include <wx/region.h>
#include <unistd.h>

#include <algorithm>

#include "accessible.h"
#include "childview.h"
#include "imgbitmap.h"
#include "lang.h"
#include "logownd.h"
#include "opacity.h"
#include "pathfuncs.h"
#include "quillmonstrings.h"
#include "settingsfile.h"
#include "strformat.h"
#include "textscale.h"
#include "textwrap.h"
#include "trace.h"
#include "thumblistbox.h"
#include "uithread.h"
#include "viewlayout.h"

namespace {

const wxColour kSurface(245, 250, 254);
const wxColour kPanel(229, 234, 238);
const wxColour kPanelText(96, 96, 96);
const wxColour kStatusText(88, 123, 194);

// Every text of the view: "Arial" 14 pixels high at 96 dpi.
wxFont ViewFont() { return ViewTextFont(); }

}  // namespace

void CChildView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  // Only the part to be repainted is composed (the count line alone is
  // repainted after every add and remove), in view coordinates.
  wxRect box = GetUpdateRegion().GetBox().Intersect(wxRect(size));
  if (box.IsEmpty()) return;
  std::unique_ptr<wxMemoryDC> pMem;
  std::unique_ptr<wxBitmap> pBmp;
  if (!CreateMemoryDC(&dc, pMem, pBmp, box.width, box.height, kSurface)) return;
  pMem->SetDeviceOrigin(-box.x, -box.y);

  int nOpacity = 100;
  // While the frame fades in, the logo window shows the banner.
  if (!GetWindowOpacity(nOpacity, GetParent()) || nOpacity == 100) {
    int nBannerW = 0;
    int nBannerH = 0;
    if (m_bmpLogo.IsOk()) {
      pMem->DrawBitmap(m_bmpLogo, 0, 0);
      nBannerW = m_bmpLogo.GetWidth();
      nBannerH = m_bmpLogo.GetHeight();
    }
    wxString text = wxString::FromUTF8(
        FormatVersionLine(m_info.strTitle, m_info.dwVersionMS, m_info.dwVersionLS));
    pMem->SetFont(ViewFont());
    pMem->SetTextForeground(*wxWHITE);
    pMem->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxSize ext = pMem->GetTextExtent(text);
    pMem->DrawText(text, nBannerW - ext.x - 4, nBannerH - ext.y - 4);
  }
  if (m_bmpCorner.IsOk()) pMem->DrawBitmap(m_bmpCorner, 0, size.y - m_bmpCorner.GetHeight());
  DrawStatusText(pMem.get());
  dc.Blit(box.x, box.y, box.width, box.height, pMem.get(), box.x, box.y);
}

std::string CChildView::FormatCountLine() const {
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  return platform::FormatResString(
      bJa ? "%d 個の画像中 %d 個を選択しています" : "%d images(%d selected)",
      static_cast<int>(m_list.GetCount()), static_cast<int>(m_list.GetSelCount()));
}

namespace {

const char* SettingsHeading(bool bJa) { return bJa ? "縮小の設定" : "Settings"; }

}  // namespace

void CChildView::UpdateAccessibleTexts() {
  UpdateAccessibleViewTexts();
  UpdateAccessibleSettingsText();
  UpdateAccessiblePreviewText();
}

void CChildView::UpdateAccessibleViewTexts() {
  if (m_bDestroyed) return;
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  // The texts drawn on the view itself, in reading order.
  platform::SetAccessibleTextChild(
      GetHandle(), 0, FormatVersionLine(m_info.strTitle, m_info.dwVersionMS, m_info.dwVersionLS));
  platform::SetAccessibleTextChild(GetHandle(), 1, FormatCountLine());
  platform::SetAccessibleTextChild(GetHandle(), 2, SettingsHeading(bJa));
}

void CChildView::UpdateAccessibleSettingsText() {
  if (m_bDestroyed || m_pSettingsWnd == nullptr) return;
  // Without settings the panel is empty and its hint asks for them.
  platform::SetAccessibleLabel(m_pSettingsWnd->GetHandle(),
                               m_settings ? FormatSettingsText(*m_settings)
                                         : quillmon::LoadLangString(quillmon::IDS_NO_SETTINGS_JA,
                                                                    quillmon::IDS_NO_SETTINGS_EN));
}

void CChildView::UpdateAccessiblePreviewText() {
  if (m_bDestroyed || m_pPreviewWnd == nullptr) return;
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  std::string label = bJa ? "プレビュー" : "Preview";
  const std::string strCaption = GetPreviewCaption();
  if (!strCaption.empty()) label += (bJa ? "：" : ": ") + strCaption;
  platform::SetAccessibleLabel(m_pPreviewWnd->GetHandle(), label);
}

void CChildView::DrawStatusText(wxDC* pDC) {
  const int W = GetClientSize().x;
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  const wxString count = wxString::FromUTF8(FormatCountLine());
  const wxPoint ptCount(RoundHalfUp(0.0125 * W), 54);
  if (pDC == nullptr) {
    if (m_bDestroyed) return;  // the entries are being removed at exit
    // The count changed: screen readers read the new line too.
    UpdateAccessibleViewTexts();
    // Shown at once, outside the paint cycle: the line is repainted now
    // (the whole band, so a shorter line leaves nothing of the old one).
    wxRect band(ptCount.x, ptCount.y, RoundHalfUp(0.48125 * W), 20 + ViewTextLineGrowth());
    RefreshRect(band, false);
    Update();
    return;
  }
  pDC->SetFont(ViewFont());
  pDC->SetTextForeground(kStatusText);
  pDC->SetTextBackground(kSurface);
  pDC->SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  pDC->DrawText(count, ptCount);
  // Traced only when the line reaches the screen: a paint composes the whole
  // view but shows only the part to be repainted.
  if (platform::TraceEnabled()) {
    const wxPoint origin = pDC->GetDeviceOrigin();
    const wxRect shown(-origin.x, -origin.y, pDC->GetSize().x, pDC->GetSize().y);
    if (shown.Contains(wxRect(ptCount, pDC->GetTextExtent(count)))) {
      platform::TraceState("count", count.utf8_string());
    }
  }
  pDC->DrawText(wxString::FromUTF8(SettingsHeading(bJa)), RoundHalfUp(0.5125 * W), 19);
  pDC->SetFont(wxNullFont);
}

std::vector<wxString> WrapSettingsText(const wxString& text, int nWidth,
                                       const std::function<int(const wxString&)>& measure) {
  std::vector<wxString> lines;
  for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
    if (paragraph.empty()) {
      lines.emplace_back();
      continue;
    }
    for (wxString& line : WrapText(paragraph, nWidth, measure)) lines.push_back(line);
  }
  return lines;
}

ViewText CChildView::GetViewText(bool bSettingsText) const {
  ViewText text;
  text.dScale = platform::GetTextScale();
  text.nLineGrowth = ViewTextLineGrowth();
  if (bSettingsText && m_settings) {
    wxBitmap bmp(1, 1);
    wxMemoryDC dc(bmp);
    dc.SetFont(ViewFont());
    const int nWidth = RoundHalfUp(0.475 * GetClientSize().x) - 16;
    const auto lines = WrapSettingsText(wxString::FromUTF8(FormatSettingsText(*m_settings)), nWidth,
                                        [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    text.nSettingsTextHeight = dc.GetCharHeight() * static_cast<int>(lines.size());
  }
  return text;
}

void CChildView::DrawSettingsPanel(wxDC& dc, const wxRect& rc) {
  std::unique_ptr<wxMemoryDC> pMem;
  std::unique_ptr<wxBitmap> pBmp;
  if (!CreateMemoryDC(&dc, pMem, pBmp, rc.width, rc.height, kPanel)) return;
  if (m_settings) {
    const wxString text = wxString::FromUTF8(FormatSettingsText(*m_settings));
    pMem->SetFont(ViewFont());
    pMem->SetTextForeground(kPanelText);
    pMem->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Word-wrapped into the panel less 8 pixels all round; the block is
    // centred, its lines aligned left.
    auto measure = [&pMem](const wxString& s) { return pMem->GetTextExtent(s).x; };
    std::vector<wxString> lines = WrapSettingsText(text, rc.width - 16, measure);
    const int nLineH = pMem->GetCharHeight();
    const int nMaxLines = std::max(1, (rc.height - 16) / std::max(nLineH, 1));
    if (static_cast<int>(lines.size()) > nMaxLines) lines.resize(static_cast<size_t>(nMaxLines));
    int tw = 0;
    for (const wxString& line : lines) tw = std::max(tw, measure(line));
    const int th = nLineH * static_cast<int>(lines.size());
    DrawTextLines(*pMem, lines, (rc.width - tw) / 2, (rc.height - th) / 2, nLineH);
    if (platform::TraceEnabled()) platform::TraceState("settings-text", text.utf8_string());
    pMem->SetFont(wxNullFont);
  }
  dc.Blit(rc.x, rc.y, rc.width, rc.height, pMem.get(), 0, 0);
}

void CChildView::DrawPreviewPanel(wxDC& dc, const wxRect& rc) {
  const int W = rc.width;
  const int H = rc.height;
  const int nPreview = m_list.GetPreviewIndex();
  std::unique_ptr<wxMemoryDC> pMem;
  std::unique_ptr<wxBitmap> pBmp;
  if (!CreateMemoryDC(&dc, pMem, pBmp, W, H, kPanel)) return;
  if (nPreview >= 0 && static_cast<size_t>(nPreview) < m_list.GetCount()) {
    pMem->SetFont(ViewFont());
    pMem->SetTextForeground(kPanelText);
    pMem->SetTextBackground(kPanel);
    pMem->SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    if (m_pPreviewImg && m_bmpPreview.IsOk()) {
      // The picture in view units: one pixel of it on one pixel of the screen.
      const int s = GetPreviewScale();
      const wxSize pic = GetPreviewSizeInView();
      const int iw = pic.x;
      const int ih = pic.y;
      wxRect dst(0, 0, W, H);
      if (W >= iw) {
        dst.x = (W - iw) / 2;
        dst.width = iw;
      }
      if (H >= ih) {
        dst.y = (H - ih) / 2;
        dst.height = ih;
      }
      // Pixel for pixel from the pan offsets (held inside the picture by
      // LayoutPreviewPicture).
      if (s == 1) {
        wxMemoryDC src(m_bmpPreview);
        pMem->Blit(dst.x, dst.y, dst.width, dst.height, &src, m_nPanX, m_nPanY);
        src.SelectObject(wxNullBitmap);
      } else {
        // The part shown, in the picture's pixels, drawn at s pixels per unit.
        const int nPixW = m_pPreviewImg->GetWidth();
        const int nPixH = m_pPreviewImg->GetHeight();
        wxRect part(m_nPanX * s, m_nPanY * s, 0, 0);
        part.width = std::min(dst.width * s, nPixW - part.x);
        part.height = std::min(dst.height * s, nPixH - part.y);
        if (part.width > 0 && part.height > 0) {
          wxBitmap shown = m_bmpPreview.GetSubBitmap(part);
          shown.SetScaleFactor(s);
          pMem->DrawBitmap(shown, dst.x, dst.y);
        }
      }

      // The caption was made with the picture, from the same file.
      const std::string strCaption = GetPreviewCaption();
      const wxString caption = wxString::FromUTF8(strCaption);
      wxSize ext = pMem->GetTextExtent(caption);
      // Above the arrow buttons' corner when large text would reach into it.
      const wxRect cut = GetPreviewCutout();
      int yCaption = H - ext.y - 4;
      if ((W + ext.x) / 2 > cut.x && yCaption + ext.y > cut.y) yCaption = cut.y - ext.y - 2;
      pMem->DrawText(caption, (W - ext.x) / 2, yCaption);
      platform::TraceState("preview-caption", strCaption);
    } else if (IsPreviewPending()) {
      // Being made: a quiet mark where the picture will be.
      const wxString mark = wxString::FromUTF8("…");
      wxSize ext = pMem->GetTextExtent(mark);
      pMem->DrawText(mark, (W - ext.x) / 2, (H - ext.y) / 2);
    }
    pMem->SetFont(wxNullFont);
  }
  // The corner under the arrow buttons is theirs.
  wxRegion region(rc);
  wxRect cut = GetPreviewCutout();
  if (!cut.IsEmpty()) region.Subtract(wxRect(rc.x + cut.x, rc.y + cut.y, cut.width, cut.height));
  dc.SetDeviceClippingRegion(region);
  dc.Blit(rc.x, rc.y, W, H, pMem.get(), 0, 0);
  dc.DestroyClippingRegion();
}

std::string CChildView::GetPreviewCaption() const {
  const int nPreview = m_list.GetPreviewIndex();
  const bool bShown = nPreview >= 0 && static_cast<size_t>(nPreview) < m_list.GetCount() &&
                      m_pPreviewImg && m_bmpPreview.IsOk();
  return bShown ? m_strResultCaption : std::string();
}

void CChildView::LayoutPreviewPicture() {
  m_bCanPan = false;
  if (m_pPreviewWnd == nullptr || !m_pPreviewImg) return;
  const wxSize panel = m_pPreviewWnd->GetClientSize();
  const wxSize pic = GetPreviewSizeInView();
  m_bCanPan = panel.x < pic.x || panel.y < pic.y;
  m_nPanX = std::clamp(m_nPanX, 0, std::max(0, pic.x - panel.x));
  m_nPanY = std::clamp(m_nPanY, 0, std::max(0, pic.y - panel.y));
}

int CChildView::GetPreviewScale() const {
  // The toolkit scales windows by whole numbers.
  return std::max(1, RoundHalfUp(GetContentScaleFactor()));
}

wxSize CChildView::GetPreviewSizeInView() const {
  if (!m_pPreviewImg) return wxSize(0, 0);
  const int s = GetPreviewScale();
  return wxSize((m_pPreviewImg->GetWidth() + s - 1) / s, (m_pPreviewImg->GetHeight() + s - 1) / s);
}

void CChildView::StartPreview() {
  const int nPreview = m_list.GetPreviewIndex();
  if (nPreview < 0 || static_cast<size_t>(nPreview) >= m_list.GetCount()) return;
  if (!m_settings) return;
  const std::string& strSource = m_list.GetEntry(static_cast<size_t>(nPreview))->m_strPath;
  const bool bSame = strSource == m_strPreviewSource && *m_settings == m_previewSettings;
  if (bSame && IsPreviewPending()) return;
  // A source that failed with these settings is not tried again at every
  // request; another entry or other settings try again.
  if (strSource == m_strFailedPreviewPath && *m_settings == m_failedPreviewSettings) {
    return;
  }
  if (!m_pPreviewMaker) {
    m_pPreviewMaker = std::make_unique<CPreviewMaker>(
        PostToUiThread, [this](PreviewResult&& result) { OnPreviewResult(std::move(result)); });
  }
  m_strPreviewSource = strSource;
  m_previewSettings = *m_settings;
  m_pPreviewMaker->Start(*m_settings, strSource);
}

void CChildView::OnPreviewResult(PreviewResult&& result) {
  ++m_nPreviewResults;
  if (!result.bOk || !m_settings) {
    m_strFailedPreviewPath = m_strPreviewSource;
    m_failedPreviewSettings = m_previewSettings;
    InvalidatePreviewPanel();
    return;
  }
  // The view owns the file from here on (DiscardPreview deletes it); a
  // picture still shown goes with its file.
  m_previewFile = result.TakeFile();
  m_strFailedPreviewPath.clear();
  m_pPreviewImg = std::move(result.pImg);
  m_bmpPreview = MakeBitmap(*m_pPreviewImg);
  m_nPanX = 0;
  m_nPanY = 0;
  LayoutPreviewPicture();
  const int nBytes = static_cast<int>(result.nBytes);
  m_strResultCaption = platform::FormatResString("%d×%d, %5.2f KB (%d byte)",
                                                 m_pPreviewImg->GetWidth(),
                                                 m_pPreviewImg->GetHeight(), nBytes / 1024.0, nBytes);
  InvalidatePreviewPanel();
}

void CChildView::ForgetPreviewResult() {
  if (m_pPreviewMaker) m_pPreviewMaker->Cancel();
  m_bmpPreview = wxNullBitmap;
  m_strResultCaption.clear();
  m_strPreviewSource.clear();
}
