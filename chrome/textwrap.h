// Breaking a hint text into lines that fit a width, as text drawing with
// word breaks does: at spaces where a line has them, between characters in
// text without spaces (Japanese), and at every line feed.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

class wxDC;

#include <functional>
#include <vector>

// The lines of strText, none wider than nMaxWidth by measure (except a single
// character that is wider by itself). Trailing spaces of a broken line are
// dropped; a closing mark (。、) never starts a line.
std::vector<wxString> WrapText(const wxString& strText, int nMaxWidth,
                               const std::function<int(const wxString&)>& measure);

// The font of the resizer's own text (the main view, its rows and hints):
// "Arial" 14 pixels high at 96 dots per inch, larger as the desktop's text
// size asks (platform::GetTextScale), as the dialogs' point sizes grow.
wxFont ViewTextFont();
// How much taller a line of ViewTextFont is than at 96 dots per inch.
int ViewTextLineGrowth();

// Draws lines one below the other from (x, yTop), nLineHeight apart, each on
// the baseline the dc's font gives its line. Text drawing places a string by
// its top, and a line with glyphs of a fallback face (Japanese) has a taller
// top part; placed by their tops, such lines would sit lower than the others.
void DrawTextLines(wxDC& dc, const std::vector<wxString>& lines, int x, int yTop, int nLineHeight);
