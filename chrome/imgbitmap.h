// CImg pictures as wxWidgets bitmaps, and the off-screen surfaces and green
// frame that the program's owner-drawn windows paint with.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <memory>

#include "img.h"

// The picture's pixels as an RGB image; an invalid image for an empty picture.
wxImage MakeImage(const CImg& img);
// The same as a bitmap of the screen's format.
wxBitmap MakeBitmap(const CImg& img);
// Only the part (which must lie inside the picture; else invalid).
wxImage MakeImage(const CImg& img, const wxRect& part);
wxBitmap MakeBitmap(const CImg& img, const wxRect& part);

// An off-screen surface of cx by cy pixels in the colour format of the
// target, filled with crFill unless it is wxNullColour. The caller draws,
// copies the picture where it belongs and lets both objects go.
bool CreateMemoryDC(wxDC* pTarget, std::unique_ptr<wxMemoryDC>& pMemDC,
                    std::unique_ptr<wxBitmap>& pBitmap, int cx, int cy,
                    const wxColour& crFill = wxNullColour);

// A green frame n pixels wide inside rc.
void DrawFrameRect(wxDC& dc, const wxRect& rc, int n);

