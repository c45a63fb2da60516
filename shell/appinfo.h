// What the windows need to know about the running program.
#pragma once

#include <cstdint>
#include <string>

struct CAppInfo {
  std::string strTitle;       // the product title in the system's language
  uint32_t dwVersionMS = 0;   // the program file's version, a.b in 16-bit halves
  uint32_t dwVersionLS = 0;   // c.d
};
