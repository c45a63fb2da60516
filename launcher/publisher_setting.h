// The publisher whose signature update packages must carry, from the build
// settings SNAPFIT_PUBLISHER_NAME and SNAPFIT_PUBLISHER_KEY.
#pragma once

#include "package.h"

#if !defined(SNAPFIT_PUBLISHER_NAME) || !defined(SNAPFIT_PUBLISHER_KEY) || \
    !defined(SNAPFIT_PACKAGE_MAX_BYTES)
#error "the publisher settings are set by the build"
#endif

// False when the build carries no valid key: then no package is trusted.
inline bool GetBuildPublisher(CPublisher& publisher) {
  publisher.strName = SNAPFIT_PUBLISHER_NAME;
  return ParsePublisherKey(SNAPFIT_PUBLISHER_KEY, publisher.key);
}
