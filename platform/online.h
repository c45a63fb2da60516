// The online test: whether the machine has a network interface that is up.
#pragma once

namespace platform {

// True when an interface other than loopback is up and has an IPv4 or IPv6
// address. SNAPFIT_ONLINE=1 or =0 in the environment overrides the answer.
bool IsNetworkAlive();

}  // namespace platform
