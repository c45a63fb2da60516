/*
 * Picks one of two language ids from locale settings, taking the arguments in order of precedence.
 */
#include "lang.h"

#include <cstdlib>
#include <cstring>

namespace platform {

int LanguageIdFromLocale(const char* pszLcAll, const char* pszLcMessages,
                         const char* pszLang) {
  const char* candidates[] = {pszLcAll, pszLcMessages, pszLang};
  for (const char* value : candidates) {
    if (value == nullptr || *value == '\0') continue;
    // The language is the part before the territory, charset or modifier.
    size_t len = std::strcspn(value, "_.@");
    // The length test keeps longer codes out: "ja_JP" gives 2, "jam" gives 3.
    bool ja = len == 2 && value[0] == 'j' && value[1] == 'a';
    // The first set value decides alone: "C" before "ja_JP" gives 1033.
    return ja ? LANGID_JAPANESE : LANGID_ENGLISH;
  }
  return LANGID_ENGLISH;
}

int GetSystemDefaultLangID() {
  static const int nLangId = LanguageIdFromLocale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  return nLangId;
}

}  // namespace platform
