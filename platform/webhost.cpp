/*
 * Picks the host that goes into web addresses: the environment's value when its form passes the
 * check, else the one built in.
 */
#include "webhost.h"

#include <cctype>
#include <cstdlib>

#ifndef SNAPFIT_DEFAULT_WEB_HOST
#error "SNAPFIT_DEFAULT_WEB_HOST is set by the build"
#endif

namespace platform {

bool IsPlainHost(const std::string& host) {
  size_t colon = host.find(':');
  // Without a colon, find gives npos and substr takes the whole string.
  std::string name = host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  }
  if (colon == std::string::npos) return true;
  // A second colon lands in port and fails the digit test, so "a:1:2" is refused.
  std::string port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string GetWebHost() {
  const char* env = std::getenv("SNAPFIT_WEB_HOST");
  if (env && IsPlainHost(env)) return env;
  return SNAPFIT_DEFAULT_WEB_HOST;
}

}  // namespace platform
