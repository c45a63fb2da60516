/*
 * Turns GDK's font resolution for the default screen into a bounded factor.
 */
#include "textscale.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform {

double GetTextScale() {
  GdkScreen* pScreen = gdk_screen_get_default();
  const double dDpi = pScreen != nullptr ? gdk_screen_get_resolution(pScreen) : -1.0;
  // No screen, or a resolution never set (-1), counts as unscaled.
  if (dDpi <= 0) return 1.0;
  return std::clamp(dDpi / 96.0, 0.5, 4.0);
}

}  // namespace platform
