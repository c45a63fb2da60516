#include "thumblistbox.h"

#include <wx/dcmemory.h>
#include <wx/renderer.h>

#include <algorithm>

#include "accessible.h"
#include "childview.h"
#include "eventqueue.h"
#include "geometry.h"
#include "imgbitmap.h"
#include "imagelist.h"
#include "imgthumb.h"
#include "lang.h"
#include "textwrap.h"
#include "trace.h"

namespace {

const wxColour kRowColour(229, 234, 238);
const wxColour kSelectedRowColour(255, 234, 238);
const wxColour kTextColour(96, 96, 96);
const wxString kEllipsis("...");

// Where a row's text area starts.
constexpr int kTextLeft = 100;

// The longest shortening "<head>...<tail>" of strWord that fits nWidth, with
// the head cut first and then the tail from its front.
wxString EllipsizePath(const wxString& strWord, int nWidth,
                       const std::function<int(const wxString&)>& measure) {
  size_t nSlash = strWord.find_last_of('/');
  wxString head = nSlash == wxString::npos ? wxString() : strWord.substr(0, nSlash);
  wxString tail = nSlash == wxString::npos ? strWord : strWord.substr(nSlash);
  // The widths grow with the number of characters kept, so a binary search
  // finds the most that fit.
  auto longest = [&](size_t nMax, const std::function<wxString(size_t)>& make) -> int {
    size_t lo = 0;
    size_t hi = nMax + 1;
    if (measure(make(0)) > nWidth) return -1;
    while (hi - lo > 1) {
      size_t mid = (lo + hi) / 2;
      if (measure(make(mid)) <= nWidth) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return static_cast<int>(lo);
  };
  int nHead = longest(head.length(), [&](size_t n) { return head.substr(0, n) + kEllipsis + tail; });
  if (nHead >= 0) return head.substr(0, static_cast<size_t>(nHead)) + kEllipsis + tail;
  int nTail = longest(tail.length(), [&](size_t n) { return kEllipsis + tail.substr(tail.length() - n); });
  if (nTail <= 0) return kEllipsis;
  return kEllipsis + tail.substr(tail.length() - static_cast<size_t>(nTail));
}

// The path as text: UTF-8 file names as they are, others in the locale's
// character set, bytes that neither reads as one character each.
wxString PathToText(const std::string& strPath) {
  wxString text = wxString::FromUTF8(strPath);
  if (text.empty() && !strPath.empty()) text = wxString(strPath.c_str(), wxConvLibc);
  if (text.empty() && !strPath.empty()) text = wxString::From8BitData(strPath.c_str(), strPath.size());
  return text;
}

}  // namespace

std::vector<wxString> LayoutRowText(const wxString& strText, int nWidth,
                                    const std::function<int(const wxString&)>& measure) {
  std::vector<wxString> lines;
  size_t nStart = 0;
  while (nStart <= strText.length()) {
    size_t nEnd = strText.find('\n', nStart);
    if (nEnd == wxString::npos) nEnd = strText.length();
    wxString paragraph = strText.substr(nStart, nEnd - nStart);
    wxString line;
    bool bHasLine = false;
    size_t nPos = 0;
    while (nPos <= paragraph.length()) {
      size_t nSpace = paragraph.find(' ', nPos);
      if (nSpace == wxString::npos) nSpace = paragraph.length();
      wxString word = paragraph.substr(nPos, nSpace - nPos);
      nPos = nSpace + 1;
      wxString candidate = bHasLine ? line + " " + word : word;
      if (measure(candidate) <= nWidth) {
        line = candidate;
        bHasLine = true;
        continue;
      }
      if (bHasLine) lines.push_back(line);
      bHasLine = false;
      line.clear();
      if (measure(word) <= nWidth) {
        line = word;
        bHasLine = true;
      } else {
        lines.push_back(EllipsizePath(word, nWidth, measure));
      }
    }
    if (bHasLine) lines.push_back(line);
    nStart = nEnd + 1;
  }
  return lines;
}

namespace {

wxString SizeLine(const CImgThumb& entry) {
  return wxString::Format("width: %d pixel, height: %d pixel", entry.m_nSrcWidth, entry.m_nSrcHeight);
}

}  // namespace

wxString FormatRowText(const CImgThumb& entry) {
  return PathToText(entry.m_strPath) + "\n" + SizeLine(entry);
}

wxString FormatRowAccessibleText(const CImgThumb& entry) {
  wxString path = PathToText(entry.m_strPath);
  size_t nSlash = path.find_last_of('/');
  if (nSlash != wxString::npos) path = path.substr(nSlash + 1);
  return path + ", " + SizeLine(entry);
}

CImgThumbListBox::CImgThumbListBox(wxWindow* pParent, int nId, CImageList* pList)
    // Single-selection mode: only the caret row is kept here; which rows are
    // selected is the model's.
    : wxVListBox(pParent, nId, wxPoint(0, 0), wxSize(100, 100),
                 wxBORDER_NONE | wxVSCROLL | wxCLIP_CHILDREN),
      m_pList(pList) {
  SetBackgroundColour(kRowColour);
  // The scroll bar is always drawn, not only while the pointer hovers.
  platform::ShowClassicScrollBars(GetHandle());
  // Clicks toggle single rows; keys never move or change the selection: the
  // frame hands them to the view, whose list keys select all, remove and
  // scroll. The wheel scrolls the rows.
  Bind(wxEVT_LEFT_DOWN, &CImgThumbListBox::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CImgThumbListBox::OnLeftDClick, this);
  Bind(wxEVT_CONTEXT_MENU, &CImgThumbListBox::OnContextMenu, this);
  // The first row shown, told once it changes (a scroll is seen by its paint).
  Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    const size_t nTop = GetVisibleRowsBegin();
    if (nTop != m_nTracedTop) {
      m_nTracedTop = nTop;
      platform::Trace("list-top " + std::to_string(nTop));
    }
    event.Skip();
  });
  Bind(wxEVT_KEY_DOWN, [](wxKeyEvent&) {});
  Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
  // The caret row's focus frame comes and goes with the focus.
  auto refresh = [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  };
  Bind(wxEVT_SET_FOCUS, refresh);
  Bind(wxEVT_KILL_FOCUS, refresh);

  // Screen readers read the rows from the model, and select a row as a
  // click does.
  platform::AccessibleRows rows;
  rows.fnCount = [this] { return static_cast<int>(m_pList->GetCount()); };
  rows.fnText = [this](int n) {
    const CImgThumb* pEntry = m_pList->GetEntry(static_cast<size_t>(n));
    return pEntry != nullptr ? FormatRowAccessibleText(*pEntry).utf8_string() : std::string();
  };
  rows.fnSelected = [this](int n) { return m_pList->IsSelected(static_cast<size_t>(n)); };
  rows.fnToggle = [this](int n) {
    if (n < 0 || n >= GetRowCount()) return;
    ToggleRow(n);
    if (auto* pView = dynamic_cast<CChildView*>(GetParent())) {
      pView->CallAfter(&CChildView::OnRowClick, n);
    }
  };
  const bool bJa = platform::IsJapanese(platform::GetSystemDefaultLangID());
  platform::SetAccessibleList(GetHandle(), bJa ? "画像の一覧" : "Images", std::move(rows));
}

void CImgThumbListBox::SyncRows() {
  if (GetItemCount() != m_pList->GetCount()) SetItemCount(m_pList->GetCount());
  Refresh();
  platform::NotifyAccessibleRowsChanged(GetHandle());
}

int CImgThumbListBox::RowFromPoint(const wxPoint& pt) const {
  int nCount = GetRowCount();
  if (nCount == 0) return -1;
  int nRow = static_cast<int>(GetVisibleRowsBegin()) + (pt.y >= 0 ? pt.y / THUMB_ROW_HEIGHT : 0);
  return std::clamp(nRow, 0, nCount - 1);
}

void CImgThumbListBox::ToggleRow(int nRow) {
  platform::Trace("row-toggle " + std::to_string(nRow));
  m_pList->Toggle(static_cast<size_t>(nRow));
  DoSetCurrent(nRow);
  RefreshRow(static_cast<size_t>(nRow));
  platform::NotifyAccessibleRowsChanged(GetHandle());
}

void CImgThumbListBox::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  int nRow = RowFromPoint(event.GetPosition());
  if (nRow < 0) return;
  ToggleRow(nRow);
  // The view handles the click after the toggle, so it sees the new state.
  if (auto* pView = dynamic_cast<CChildView*>(GetParent())) {
    pView->CallAfter(&CChildView::OnRowClick, nRow);
  }
}

void CImgThumbListBox::OnContextMenu(wxContextMenuEvent& event) {
  auto* pView = dynamic_cast<CChildView*>(GetParent());
  if (pView == nullptr) return;
  // From the keyboard (Menu key) the position is unknown: the menu opens at
  // the list's corner, for no row.
  wxPoint pt = event.GetPosition();
  int nRow = -1;
  if (pt == wxDefaultPosition) {
    pt = GetPosition() + wxPoint(10, 10);
  } else {
    const wxPoint ptClient = ScreenToClient(pt);
    // Only a point on a row names one; the empty space below the rows names none.
    if (ptClient.y >= 0 && static_cast<int>(GetVisibleRowsBegin()) + ptClient.y / THUMB_ROW_HEIGHT < GetRowCount()) {
      nRow = RowFromPoint(ptClient);
    }
    pt = pView->ScreenToClient(pt);
  }
  // After the press has been handled, so the menu's own grab finds the
  // pointer free.
  pView->CallAfter([pView, nRow, pt] { pView->ShowListMenu(nRow, pt); });
}

void CImgThumbListBox::OnLeftDClick(wxMouseEvent& event) {
  // The second press of a double click toggles the row once more. The view
  // heard of the first press only (its preview follows that one), but its
  // count line shows the selection as it now is.
  int nRow = RowFromPoint(event.GetPosition());
  if (nRow < 0) return;
  ToggleRow(nRow);
  if (auto* pView = dynamic_cast<CChildView*>(GetParent())) {
    pView->CallAfter([pView] { pView->DrawStatusText(); });
  }
}

wxCoord CImgThumbListBox::OnMeasureItem(size_t) const { return THUMB_ROW_HEIGHT; }

void CImgThumbListBox::OnDrawBackground(wxDC&, const wxRect&, size_t) const {
  // OnDrawItem paints the whole row.
}

void CImgThumbListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= m_pList->GetCount() || rect.width <= 0 || rect.height <= 0) return;
  // The row is composed off-screen and copied in one go.
  std::unique_ptr<wxMemoryDC> pMem;
  std::unique_ptr<wxBitmap> pBmp;
  if (!CreateMemoryDC(&dc, pMem, pBmp, rect.width, rect.height,
                      m_pList->IsSelected(n) ? kSelectedRowColour : kRowColour)) {
    return;
  }
  wxMemoryDC& mem = *pMem;
  const CImgThumb* pEntry = m_pList->GetEntry(n);
  if (pEntry != nullptr && pEntry->m_pThumb != nullptr && !pEntry->m_pThumb->IsNull()) {
    const CImg& thumb = *pEntry->m_pThumb;
    // A thumbnail made for a scaled screen has more pixels than the box has
    // units: it is drawn one pixel on one pixel of the screen.
    const int s = thumb.GetWidth() > THUMB_BOX || thumb.GetHeight() > THUMB_BOX
                      ? std::max(1, static_cast<int>(GetContentScaleFactor() + 0.5))
                      : 1;
    CSize fit((thumb.GetWidth() + s - 1) / s, (thumb.GetHeight() + s - 1) / s);
    InscribeSize(fit, THUMB_BOX, THUMB_BOX);
    int x = (THUMB_BOX - fit.cx) / 2 + 2;
    int y = (THUMB_BOX - fit.cy) / 2 + 2;
    wxBitmap bmpThumb = MakeBitmap(thumb);
    if (bmpThumb.IsOk()) {
      if (s > 1) bmpThumb.SetScaleFactor(s);
      mem.DrawBitmap(bmpThumb, x, y);
    }

    mem.SetFont(ViewTextFont());
    mem.SetTextForeground(kTextColour);
    mem.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int nTextWidth = rect.width - kTextLeft;
    std::vector<wxString> lines = LayoutRowText(
        FormatRowText(*pEntry), nTextWidth, [&mem](const wxString& str) { return mem.GetTextExtent(str).x; });
    int nLineHeight = mem.GetCharHeight();
    int nTextTop = (THUMB_ROW_HEIGHT - nLineHeight * static_cast<int>(lines.size())) / 2;
    wxDCClipper clip(mem, wxRect(kTextLeft, 0, std::max(nTextWidth, 0), THUMB_ROW_HEIGHT));
    DrawTextLines(mem, lines, kTextLeft, nTextTop, nLineHeight);
  }
  dc.Blit(rect.x, rect.y, rect.width, rect.height, &mem, 0, 0);
  if (IsCurrent(n) && HasFocus()) {
    wxRendererNative::Get().DrawFocusRect(const_cast<CImgThumbListBox*>(this), dc, rect);
  }
}
