// How much larger than at 96 dots per inch the desktop wants text drawn:
// the font resolution (Xft.dpi, times GDK_DPI_SCALE) over 96. The scale of a
// whole screen (GDK_SCALE) is not in it: the toolkit applies that to every
// pixel already.
#pragma once

namespace platform {

// 1.0 at 96 dots per inch, 2.0 at 192; held between 0.5 and 4.
double GetTextScale();

}  // namespace platform
