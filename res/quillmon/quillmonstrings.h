// The resizer's string table: texts by number, Japanese and English numbers
// side by side as the program uses them.
#pragma once

#include <string>

#include "lang.h"

namespace quillmon {

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// nJaId's text when nLangId is Japanese (1041), else nEnId's.
std::string LoadLangString(int nJaId, int nEnId,
                           int nLangId = platform::GetSystemDefaultLangID());

}  // namespace quillmon
