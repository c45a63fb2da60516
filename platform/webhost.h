// The vendor's web host: the host[:port] part of every address the programs
// use (version query, package download, home, product and sign-up pages).
#pragma once

#include <string>

namespace platform {

// $SNAPFIT_WEB_HOST when it is a plain host name or address with an optional
// ":port", else the build setting SNAPFIT_WEB_HOST.
std::string GetWebHost();

// True for "name", "name:port", "1.2.3.4:80": letters, digits, '.', '-' and
// at most one ':' followed by 1 to 5 digits. Nothing that could add a path,
// a user or a second host to an address.
bool IsPlainHost(const std::string& host);

}  // namespace platform
