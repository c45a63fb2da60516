// Breaking a hint text into lines that fit a width, as text drawing with
// word breaks does: at spaces where a line has them, between characters in
// text without spaces (Japanese), and at every line feed.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

// The lines of strText, none wider than nMaxWidth by measure (except a single
// character that is wider by itself). Trailing spaces of a broken line are
// dropped; a closing mark (。、) never starts a line.
std::vector<wxString> WrapText(const wxString& strText, int nMaxWidth,
                               const std::function<int(const wxString&)>& measure);
