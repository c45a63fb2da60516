// CImg pictures as wxWidgets bitmaps, for drawing them in windows.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

#include "img.h"

// The picture's pixels as an RGB image; an invalid image for an empty picture.
wxImage MakeImage(const CImg& img);
// The same as a bitmap of the screen's format.
wxBitmap MakeBitmap(const CImg& img);
