/*
 * Computes a rounded rectangle row by row, then joins the rows into a region. RoundRectSpans
 * insets a row equally on the left and right. MakeRoundRectRegion merges neighbouring equal rows,
 * so the straight middle takes a single Union.
 */
#include "roundshape.h"

#include <algorithm>
#include <cmath>

std::vector<ShapeSpan> RoundRectSpans(int cx, int cy, int nEllipseW, int nEllipseH) {
  std::vector<ShapeSpan> rows;
  if (cx <= 0 || cy <= 0) return rows;
  // Capped at the rectangle's size, so opposite corners at most meet in the middle.
  double a = std::min(nEllipseW, cx) / 2.0;
  double b = std::min(nEllipseH, cy) / 2.0;
  rows.reserve(static_cast<size_t>(cy));
  for (int y = 0; y < cy; ++y) {
    // Distance of the row's centre from the corner ellipses' centre line.
    double yc = y + 0.5;
    double dy = 0.0;
    if (yc < b) dy = b - yc;
    else if (yc > cy - b) dy = yc - (cy - b);
    int nInset = 0;
    if (dy > 0.0 && b > 0.0) {
      double t = std::max(0.0, 1.0 - (dy * dy) / (b * b));
      // For 100 by 100 with a 30 by 30 ellipse, row 0 has dy 14.5 and t about 0.066, giving inset
      // 11 and span 11 to 89.
      nInset = static_cast<int>(std::lround(a - a * std::sqrt(t)));
    }
    rows.push_back({nInset, cx - nInset});
  }
  return rows;
}

wxRegion MakeRoundRectRegion(int cx, int cy, int nEllipseW, int nEllipseH) {
  wxRegion region;
  std::vector<ShapeSpan> rows = RoundRectSpans(cx, cy, nEllipseW, nEllipseH);
  // Runs of equal rows become one rectangle each: a handful per corner.
  size_t y = 0;
  while (y < rows.size()) {
    size_t end = y + 1;
    while (end < rows.size() && rows[end].nLeft == rows[y].nLeft &&
           rows[end].nRight == rows[y].nRight) {
      ++end;
    }
    if (rows[y].nRight > rows[y].nLeft) {
      region.Union(rows[y].nLeft, static_cast<int>(y), rows[y].nRight - rows[y].nLeft,
                   static_cast<int>(end - y));
    }
    y = end;
  }
  return region;
}
