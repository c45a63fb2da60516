// The resizer's embedded pictures and cursors (8-bit RLE8 BMP files made by
// tools/make-pictures.sh), looked up by resource number.
#pragma once

#include "resource.h"

namespace quillmon {

enum {
  IDR_LOGO = 130,              // banner, 380 by 50
  IDR_SETTINGS_BTN_JA = 132,   // 110 by 54, 1 by 3 cells
  IDR_SAVE_BTNS_JA = 133,      // 320 by 72, 2 by 3 cells
  IDR_DELETE_BTNS_JA = 134,    // 220 by 54, 2 by 3 cells
  IDR_ARROW_BTNS = 135,        // 40 by 54, 2 by 3 cells
  IDR_TITLE_BTNS = 136,        // 68 by 51, 4 by 3 cells on TRANSPARENT_KEY
  IDR_CORNER = 219,            // 38 by 34
  IDR_DELETE_BTNS_EN = 222,
  IDR_SAVE_BTNS_EN = 223,
  IDR_SETTINGS_BTN_EN = 224,
  IDC_POINTING_HAND = 5300,    // 32 by 32 on TRANSPARENT_KEY, hot spot (6, 0)
  IDC_OPEN_HAND = 5301,        // 32 by 32 on TRANSPARENT_KEY, hot spot (10, 8)
  IDI_WINDOW_16 = 5316,        // the program's icon for the window, on TRANSPARENT_KEY
  IDI_WINDOW_32 = 5332,
  IDI_WINDOW_48 = 5348,
};

// The bytes of picture nId, or nullptr when there is none.
const platform::EmbeddedResource* FindPicture(int nId);

}  // namespace quillmon
