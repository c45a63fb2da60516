/*
 * Formats in two passes, first measuring the text and then writing it; an error or empty result
 * gives an empty string.
 */
#include "strformat.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace platform {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatResString(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  va_list copy;
  // Measuring uses up an argument list, so the second pass needs its own.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}
#pragma GCC diagnostic pop

}  // namespace platform
