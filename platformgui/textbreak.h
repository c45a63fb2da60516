// Where a line of text may be broken, by Pango's line-breaking rules (the
// Unicode line-breaking algorithm with its rules for Japanese: no break
// before a closing mark or a small kana, none inside a Latin word) and its
// word boundaries (a run of katakana, a Latin word, each kanji).
#pragma once

#include <string>
#include <vector>

namespace platform {

struct TextBreaks {
  // For each character (code point) of the text, and one past the end:
  // whether a line may break before it, and whether a word starts or ends
  // there.
  std::vector<bool> arrLineBreak;
  std::vector<bool> arrWordBoundary;
};

// The break points of strUtf8 for the language ("ja", "en"); empty vectors
// for text that is not UTF-8.
TextBreaks FindTextBreaks(const std::string& strUtf8, const char* pszLanguage);

}  // namespace platform
