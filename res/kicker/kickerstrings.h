// The launcher's string table: texts by number, Japanese and English.
#pragma once

#include <string>

#include "lang.h"

namespace kicker {

// The texts the launcher asks for by name (Japanese, English).
constexpr int IDS_LOGIN_USER_JA = 140;  // "%s needs a user name and password. User name:"
constexpr int IDS_LOGIN_USER_EN = 141;
constexpr int IDS_LOGIN_PASSWORD_JA = 142;
constexpr int IDS_LOGIN_PASSWORD_EN = 143;

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// nJaId's text when nLangId is Japanese (1041), else nEnId's.
std::string LoadLangString(int nJaId, int nEnId,
                           int nLangId = platform::GetSystemDefaultLangID());

}  // namespace kicker
