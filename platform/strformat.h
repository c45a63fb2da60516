// printf-style formatting of a text taken from a string table.
#pragma once

#include <string>

namespace platform {

// Formats like snprintf into a string of any length. The format comes from the
// program's own string tables, never from outside input.
std::string FormatResString(const char* pszFormat, ...);

}  // namespace platform
