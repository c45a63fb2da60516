#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "uniquefd.h"

namespace platform {

namespace {

// The trace file, read once: the environment does not change while the
// program runs, and paints ask on every call.
const std::string& TracePath() {
  static const std::string s_path = [] {
    const char* psz = std::getenv("SNAPFIT_TRACE");
    return std::string(psz != nullptr ? psz : "");
  }();
  return s_path;
}

}  // namespace

bool TraceEnabled() { return !TracePath().empty(); }

void Trace(const std::string& strLine) {
  if (!TraceEnabled()) return;
  std::string line;
  line.reserve(strLine.size() + 1);
  for (char c : strLine) {
    if (c == '\n') {
      line += " | ";
    } else {
      line += c;
    }
  }
  line += '\n';
  // Opened for each line and written with one call, so a line is whole even
  // when the reader looks while the program runs.
  CUniqueFd fd(open(TracePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.IsValid()) return;
  ssize_t n = write(fd.Get(), line.data(), line.size());
  (void)n;
}

void TraceState(const std::string& strKey, const std::string& strValue) {
  if (!TraceEnabled()) return;
  static std::map<std::string, std::string> s_last;
  auto it = s_last.find(strKey);
  if (it != s_last.end() && it->second == strValue) return;
  s_last[strKey] = strValue;
  Trace(strKey + " " + strValue);
}

}  // namespace platform
