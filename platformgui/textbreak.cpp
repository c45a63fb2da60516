/*
 * Finds the line breaks and word boundaries of a text by letting Pango analyse it and copying two
 * of its flags into plain vectors.
 */
#include "textbreak.h"

#include <pango/pango.h>

namespace platform {

TextBreaks FindTextBreaks(const std::string& strUtf8, const char* pszLanguage) {
  TextBreaks breaks;
  // Comes first because counting and Pango both need valid UTF-8; a NUL byte inside the text fails
  // here too.
  if (!g_utf8_validate(strUtf8.c_str(), static_cast<gssize>(strUtf8.size()), nullptr)) return breaks;
  const glong nChars = g_utf8_strlen(strUtf8.c_str(), static_cast<gssize>(strUtf8.size()));
  std::vector<PangoLogAttr> attrs(static_cast<size_t>(nChars) + 1);
  // The level -1 means the embedding level is unknown.
  pango_get_log_attrs(strUtf8.c_str(), static_cast<int>(strUtf8.size()), -1,
                      pango_language_from_string(pszLanguage), attrs.data(), static_cast<int>(attrs.size()));
  breaks.arrLineBreak.resize(attrs.size());
  breaks.arrWordBoundary.resize(attrs.size());
  for (size_t i = 0; i < attrs.size(); ++i) {
    breaks.arrLineBreak[i] = attrs[i].is_line_break != 0;
    breaks.arrWordBoundary[i] = attrs[i].is_word_boundary != 0;
  }
  return breaks;
}

}  // namespace platform
