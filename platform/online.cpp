/*
 * Answers from an environment override or, without one, from the system's list of network
 * interfaces.
 */
#include "online.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace platform {

bool IsNetworkAlive() {
  if (const char* force = std::getenv("SNAPFIT_ONLINE")) {
    // Values other than "0" and "1" fall through to the interface check.
    if (std::strcmp(force, "0") == 0) return false;
    if (std::strcmp(force, "1") == 0) return true;
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool alive = false;
  for (ifaddrs* p = list; p && !alive; p = p->ifa_next) {
    // An interface without an address has a null ifa_addr.
    if (!p->ifa_addr || (p->ifa_flags & IFF_LOOPBACK) || !(p->ifa_flags & IFF_UP)) continue;
    int family = p->ifa_addr->sa_family;
    alive = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return alive;
}

}  // namespace platform
