// The system's default language, from the locale, as a numeric language id
// (1041 Japanese, 1033 English).
#pragma once

namespace platform {

constexpr int LANGID_JAPANESE = 1041;
constexpr int LANGID_ENGLISH = 1033;

// 1041 when the first set of LC_ALL, LC_MESSAGES and LANG names the language
// "ja" (ja, ja_JP.UTF-8, ja_JP@euro ...), otherwise 1033. Null or empty
// arguments count as unset.
int LanguageIdFromLocale(const char* pszLcAll, const char* pszLcMessages,
                         const char* pszLang);

// LanguageIdFromLocale() of this process's environment, read once.
int GetSystemDefaultLangID();

inline bool IsJapanese(int nLangId) { return nLangId == LANGID_JAPANESE; }

}  // namespace platform
