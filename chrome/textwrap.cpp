#include "textwrap.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

#include "textscale.h"
#include <wx/tokenzr.h>

namespace {

bool IsClosingMark(wxUniChar c) {
  static const wxString kClosing = wxString::FromUTF8("。、，．）」』！？・ー");
  return kClosing.Find(c) != wxNOT_FOUND || c == ',' || c == '.' || c == ')';
}

void WrapParagraph(const wxString& strPara, int nMaxWidth,
                   const std::function<int(const wxString&)>& measure,
                   std::vector<wxString>& lines) {
  wxString rest = strPara;
  while (!rest.empty()) {
    if (measure(rest) <= nMaxWidth) {
      lines.push_back(rest);
      return;
    }
    // The longest prefix that fits (at least one character).
    size_t nFit = 1;
    while (nFit < rest.length() && measure(rest.Left(nFit + 1)) <= nMaxWidth) ++nFit;
    size_t nBreak = nFit;
    // Prefer the last space within the fitting part.
    size_t nSpace = rest.Left(nFit + 1).find_last_of(' ');
    if (nSpace != wxString::npos && nSpace > 0) {
      nBreak = nSpace;
    } else {
      // Keep closing marks on the line before them.
      while (nBreak > 1 && nBreak < rest.length() && IsClosingMark(rest[nBreak])) --nBreak;
    }
    wxString line = rest.Left(nBreak);
    line.Trim(true);
    lines.push_back(line);
    rest = rest.Mid(nBreak);
    rest.Trim(false);
  }
}

}  // namespace

std::vector<wxString> WrapText(const wxString& strText, int nMaxWidth,
                               const std::function<int(const wxString&)>& measure) {
  std::vector<wxString> lines;
  wxStringTokenizer paragraphs(strText, "\n", wxTOKEN_RET_EMPTY_ALL);
  while (paragraphs.HasMoreTokens()) {
    wxString para = paragraphs.GetNextToken();
    if (para.empty()) {
      lines.push_back(wxString());
    } else {
      WrapParagraph(para, nMaxWidth, measure, lines);
    }
  }
  return lines;
}

void DrawTextLines(wxDC& dc, const std::vector<wxString>& lines, int x, int yTop, int nLineHeight) {
  // The font's own ascent: a Latin line's height less its descent.
  wxCoord nFontH = 0;
  wxCoord nFontDescent = 0;
  dc.GetTextExtent("Ag", nullptr, &nFontH, &nFontDescent);
  int nBaseline = yTop + (nFontH - nFontDescent);
  for (const wxString& line : lines) {
    if (!line.empty()) {
      wxCoord nH = 0;
      wxCoord nDescent = 0;
      dc.GetTextExtent(line, nullptr, &nH, &nDescent);
      dc.DrawText(line, x, nBaseline - (nH - nDescent));
    }
    nBaseline += nLineHeight;
  }
}

namespace {

wxFont ArialOfHeight(int nPixels) { return wxFont(wxFontInfo(wxSize(0, nPixels)).FaceName("Arial")); }

constexpr int kViewTextPixels = 14;

}  // namespace

wxFont ViewTextFont() {
  const int nPixels = static_cast<int>(std::lround(kViewTextPixels * platform::GetTextScale()));
  return ArialOfHeight(std::max(nPixels, 1));
}

int ViewTextLineGrowth() {
  wxBitmap bmp(1, 1);
  wxMemoryDC dc(bmp);
  dc.SetFont(ArialOfHeight(kViewTextPixels));
  const int nBase = dc.GetCharHeight();
  dc.SetFont(ViewTextFont());
  return std::max(0, dc.GetCharHeight() - nBase);
}
