#include "command.h"

#include <cstdio>

std::string CommandOutput(const std::string& strCommand) {
  std::string out;
  if (FILE* p = popen(strCommand.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
