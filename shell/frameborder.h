// The edges and corners of the borderless main frame: which zone a point of
// the view is in, the cursor for a zone, and the frame rectangle while a
// zone is dragged.
#pragma once

#include "geometry.h"

enum {
  BORDER_NONE = 0,
  BORDER_TOPLEFT = 1,
  BORDER_TOPRIGHT = 2,
  BORDER_BOTTOMLEFT = 3,
  BORDER_BOTTOMRIGHT = 4,
  BORDER_LEFT = 5,
  BORDER_TOP = 6,
  BORDER_RIGHT = 7,
  BORDER_BOTTOM = 8,
};

// The smallest frame a border drag leaves (also the frame's minimum size).
constexpr int MIN_FRAME_WIDTH = 800;
constexpr int MIN_FRAME_HEIGHT = 600;

// The zone of point (x, y) of the client rectangle: 32-pixel squares centred
// on the corners first, then 16-pixel bands along the edges without their
// 8-pixel ends. BORDER_NONE for an empty rectangle or an inner point.
int HitTestBorder(const CRect& rcClient, int x, int y);

// The frame rectangle while zone nZone is dragged by (dx, dy) from rcStart:
// the dragged edges follow, the others stay, and the frame keeps at least
// 800 by 600 pixels. rcStart for BORDER_NONE or an unknown zone.
CRect BorderDragRect(const CRect& rcStart, int nZone, int dx, int dy);
