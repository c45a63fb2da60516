// Rounded window shapes: the region a window with rounded corners covers.
#pragma once

#include <wx/region.h>

#include <vector>

// One row of a shape: the pixels from nLeft up to (not including) nRight.
struct ShapeSpan {
  int nLeft;
  int nRight;
};

// The rows of a rounded rectangle (0, 0)-(cx, cy) whose corners are quarters
// of an ellipse nEllipseW by nEllipseH (the corner ellipse of a rounded
// rectangle region). Empty for an empty size.
std::vector<ShapeSpan> RoundRectSpans(int cx, int cy, int nEllipseW, int nEllipseH);

// The same shape as a region.
wxRegion MakeRoundRectRegion(int cx, int cy, int nEllipseW = 30, int nEllipseH = 30);
