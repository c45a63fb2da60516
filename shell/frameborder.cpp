/*
 * Finds which border zone of a frame a point lies in, and works out the frame's rectangle while
 * that zone is dragged. The zone from HitTestBorder is what BorderDragRect expects, together with
 * the rectangle at the start of the drag and the total movement since then.
 */
#include "frameborder.h"

#include <algorithm>

namespace {

// Right and bottom are exclusive, so adjoining zones do not share a pixel.
bool PtIn(int l, int t, int r, int b, int x, int y) {
  return x >= l && x < r && y >= t && y < b;
}

}  // namespace

int HitTestBorder(const CRect& rc, int x, int y) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return BORDER_NONE;
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // Corners are tested before edges and win where they overlap: with left and top at 100, the
  // point (105, 110) is top-left, although it is also within 8 pixels of the left edge.
  if (PtIn(l - 16, t - 16, l + 16, t + 16, x, y)) return BORDER_TOPLEFT;
  if (PtIn(l - 16, b - 16, l + 16, b + 16, x, y)) return BORDER_BOTTOMLEFT;
  if (PtIn(r - 16, t - 16, r + 16, t + 16, x, y)) return BORDER_TOPRIGHT;
  if (PtIn(r - 16, b - 16, r + 16, b + 16, x, y)) return BORDER_BOTTOMRIGHT;
  if (PtIn(l - 8, t + 8, l + 8, b - 8, x, y)) return BORDER_LEFT;
  if (PtIn(l + 8, b - 8, r - 8, b + 8, x, y)) return BORDER_BOTTOM;
  if (PtIn(l + 8, t - 8, r - 8, t + 8, x, y)) return BORDER_TOP;
  if (PtIn(r - 8, t + 8, r + 8, b - 8, x, y)) return BORDER_RIGHT;
  return BORDER_NONE;
}

CRect BorderDragRect(const CRect& rcStart, int nZone, int dx, int dy) {
  const int w = rcStart.right - rcStart.left;
  const int h = rcStart.bottom - rcStart.top;
  // Moving the left or top edge by more than this would go below the minimum.
  const int nLeft = rcStart.left + std::min(dx, w - MIN_FRAME_WIDTH);
  const int nTop = rcStart.top + std::min(dy, h - MIN_FRAME_HEIGHT);
  // The mirror of the left and top limits: were the minimum 200 and w 500, a dx of -400 would be
  // held at -300, leaving a width of 200.
  const int nRight = rcStart.right + std::max(dx, MIN_FRAME_WIDTH - w);
  const int nBottom = rcStart.bottom + std::max(dy, MIN_FRAME_HEIGHT - h);
  CRect rc = rcStart;
  switch (nZone) {
    case BORDER_TOPLEFT: rc.left = nLeft; rc.top = nTop; break;
    case BORDER_TOPRIGHT: rc.top = nTop; rc.right = nRight; break;
    case BORDER_BOTTOMLEFT: rc.left = nLeft; rc.bottom = nBottom; break;
    case BORDER_BOTTOMRIGHT: rc.right = nRight; rc.bottom = nBottom; break;
    case BORDER_LEFT: rc.left = nLeft; break;
    case BORDER_TOP: rc.top = nTop; break;
    case BORDER_RIGHT: rc.right = nRight; break;
    case BORDER_BOTTOM: rc.bottom = nBottom; break;
    default: break;
  }
  return rc;
}
