/*
 * Checks the arithmetic for resizing a window by its edges and gliding it in at start-up, with
 * plain numbers and no window on screen. HitTestBorder turns a point into a zone; BorderDragRect
 * takes such a zone with the mouse's travel and returns the new rectangle. The glide functions
 * give the movement, opacity and centring of the animation, all in whole numbers, so rounding is
 * part of what is checked.
 */
#include "frameborder.h"

#include <gtest/gtest.h>

#include "startupanim.h"

TEST(HitTestBorder, ZonesOfAnEightHundredBySixHundredView) {
  const CRect rc{0, 0, 800, 600};
  // An edge zone is 8 pixels deep and a corner 16 by 16: x 7 is still left and 8 is nothing, while
  // (15, 15) is a corner and (16, 3) only the top edge.
  struct Case {
    int x, y, zone;
  } cases[] = {
      {3, 3, BORDER_TOPLEFT},     {3, 300, BORDER_LEFT},        {400, 597, BORDER_BOTTOM},
      {790, 590, BORDER_BOTTOMRIGHT}, {20, 20, BORDER_NONE},    {15, 15, BORDER_TOPLEFT},
      {16, 3, BORDER_TOP},        {784, 3, BORDER_TOPRIGHT},    {3, 590, BORDER_BOTTOMLEFT},
      {799, 300, BORDER_RIGHT},   {791, 300, BORDER_NONE},      {400, 300, BORDER_NONE},
      {7, 300, BORDER_LEFT},      {8, 300, BORDER_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTestBorder(rc, c.x, c.y), c.zone) << c.x << "," << c.y;
  }
  // A view without width has no zones, not even at its origin.
  EXPECT_EQ(HitTestBorder(CRect{0, 0, 0, 600}, 0, 0), BORDER_NONE);
}

TEST(BorderDragRect, DraggedEdgesFollowAndTheFrameKeepsItsMinimum) {
  const CRect start{100, 50, 1100, 850};  // 1000 by 800
  // The minimum is 800 by 600, and the dragged edge gives way, not the opposite one: the right
  // edge stops at 100 + 800 = 900, the top-left corner at 1100 - 800 = 300 and 850 - 600 = 250.
  struct Case {
    const char* name;
    int zone, dx, dy;
    CRect want;
  } cases[] = {
      {"right edge out", BORDER_RIGHT, 60, 0, {100, 50, 1160, 850}},
      {"right edge in past the minimum", BORDER_RIGHT, -500, 0, {100, 50, 900, 850}},
      {"top-left corner in past the minimum", BORDER_TOPLEFT, 400, 400, {300, 250, 1100, 850}},
      {"top-left corner out", BORDER_TOPLEFT, -10, -20, {90, 30, 1100, 850}},
      {"bottom-right corner in", BORDER_BOTTOMRIGHT, -300, -300, {100, 50, 900, 650}},
      {"top-right corner", BORDER_TOPRIGHT, 10, 10, {100, 60, 1110, 850}},
      {"bottom-left corner", BORDER_BOTTOMLEFT, 10, 10, {110, 50, 1100, 860}},
      {"left edge ignores dy", BORDER_LEFT, -5, 99, {95, 50, 1100, 850}},
      {"top edge ignores dx", BORDER_TOP, 99, 300, {100, 250, 1100, 850}},
      {"bottom edge in past the minimum", BORDER_BOTTOM, 0, -900, {100, 50, 1100, 650}},
      {"no zone", BORDER_NONE, 10, 10, {100, 50, 1100, 850}},
  };
  for (const Case& c : cases) {
    CRect r = BorderDragRect(start, c.zone, c.dx, c.dy);
    EXPECT_EQ(r.left, c.want.left) << c.name;
    EXPECT_EQ(r.top, c.want.top) << c.name;
    EXPECT_EQ(r.right, c.want.right) << c.name;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
  }
}

TEST(StartupAnimation, GlideStepsAndOpacities) {
  EXPECT_EQ(GlideStep(610, 400), -10);   // (400 - 5 - 610) / 20 = -10.75
  EXPECT_EQ(GlideStep(-100, 0), 4);      // 95 / 20
  EXPECT_EQ(GlideStep(0, 0), 0);         // -5 / 20 truncates to 0
  // Falls by 2.5 a step with halves rounded up: 97.5 gives 98, 92.5 gives 93.
  const int logo[] = {100, 98, 95, 93, 90};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(GlideLogoOpacity(k), logo[k]) << k;
  EXPECT_EQ(GlideLogoOpacity(20), 50);
  EXPECT_EQ(GlideFrameOpacity(20), 100);
  EXPECT_EQ(CentreOffset(800, 800), 0);
  EXPECT_EQ(CentreOffset(640, 800), -80);
}
