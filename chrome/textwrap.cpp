#include "textwrap.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

#include "textbreak.h"
#include "textscale.h"
#include <wx/tokenzr.h>

namespace {

void WrapParagraph(const wxString& strPara, int nMaxWidth,
                   const std::function<int(const wxString&)>& measure,
                   std::vector<wxString>& lines) {
  // Where Pango's rules allow a break, for the whole paragraph at once (the
  // rules look at both sides of a break).
  const platform::TextBreaks breaks = platform::FindTextBreaks(strPara.utf8_string(), "ja");
  const bool bRules = breaks.arrLineBreak.size() == strPara.length() + 1;
  size_t nStart = 0;
  while (nStart < strPara.length()) {
    wxString rest = strPara.Mid(nStart);
    if (measure(rest) <= nMaxWidth) {
      lines.push_back(rest);
      return;
    }
    // The longest prefix that fits (at least one character).
    size_t nFit = 1;
    while (nFit < rest.length() && measure(rest.Left(nFit + 1)) <= nMaxWidth) ++nFit;
    // The last break the rules allow within it, a word's edge first (so a
    // katakana word or a Latin one stays whole where it can); a space may
    // stand past the end of the line. Without any, the line is cut where it
    // is full.
    size_t nBreak = 0;
    size_t nWordBreak = 0;
    const size_t nLast = std::min(nFit + 1, rest.length());
    for (size_t i = 1; bRules && i <= nLast; ++i) {
      const size_t n = nStart + i;
      if (!breaks.arrLineBreak[n]) continue;
      const bool bSpaceBefore = rest[i - 1] == ' ';
      if (i > nFit && !bSpaceBefore) continue;
      nBreak = i;
      if (breaks.arrWordBoundary[n]) nWordBreak = i;
    }
    if (nWordBreak > 0) nBreak = nWordBreak;
    if (nBreak == 0) nBreak = nFit;
    wxString line = rest.Left(nBreak);
    line.Trim(true);
    lines.push_back(line);
    nStart += nBreak;
    while (nStart < strPara.length() && strPara[nStart] == ' ') ++nStart;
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
