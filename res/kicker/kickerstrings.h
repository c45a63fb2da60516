// The launcher's string table: texts by number, Japanese and English.
#pragma once

#include <string>

#include "lang.h"

namespace kicker {

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// nJaId's text when nLangId is Japanese (1041), else nEnId's.
std::string LoadLangString(int nJaId, int nEnId,
                           int nLangId = platform::GetSystemDefaultLangID());

}  // namespace kicker
