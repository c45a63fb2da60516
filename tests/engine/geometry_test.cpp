/*
 * Checks the size arithmetic behind fitting a picture into a box, from the single rounding step up
 * to the choice of output size and turn. InscribeSize and OutscribeSize change a CSize in place,
 * to lie within a box or to cover it; ComputeTarget combines such a fit with the portrait, aspect
 * and rotation settings. Fitting cases sit in tables, and a failure prints the name of its row.
 */
#include "geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "resize.h"

namespace {

struct FitCase {
  const char* name;
  CSize source;
  int width, height;
  CSize inscribed, outscribed;
};

// One side takes the box's length and the other is scaled and rounded: 3000x2000 into 640x480
// gives 2000 * 640 / 3000 = 426.67, so 427 inscribed, and 3000 * 480 / 2000 = 720 outscribed. A
// side that would round to 0 becomes 1, as with 10 * 32 / 10000 = 0.032. A source with a zero side
// has no ratio and stays as it is.
TEST(AspectFit, InscribeAndOutscribe) {
  const FitCase cases[] = {
      {"3000x2000 into 640x480", {3000, 2000}, 640, 480, {640, 427}, {720, 480}},
      {"2000x3000 into 640x480", {2000, 3000}, 640, 480, {320, 480}, {640, 960}},
      {"same shape", {1600, 1200}, 640, 480, {640, 480}, {640, 480}},
      {"enlarged", {100, 50}, 640, 480, {640, 320}, {960, 480}},
      {"half rounds up (240.5)", {1000, 481}, 500, 500, {500, 241}, {1040, 500}},
      {"thin strip raised to 1", {10000, 10}, 32, 32, {32, 1}, {32000, 32}},
      {"tall strip raised to 1", {10, 10000}, 32, 32, {1, 32}, {32, 32000}},
      {"zero width unchanged", {0, 480}, 640, 480, {0, 480}, {0, 480}},
      {"zero height unchanged", {640, 0}, 640, 480, {640, 0}, {640, 0}},
      {"thumbnail box", {4352, 2448}, 96, 96, {96, 54}, {171, 96}},
  };
  for (const FitCase& c : cases) {
    // Both functions overwrite their argument, so each needs its own copy of the source.
    CSize in = c.source, out = c.source;
    InscribeSize(in, c.width, c.height);
    OutscribeSize(out, c.width, c.height);
    EXPECT_EQ(in, c.inscribed) << c.name << ": inscribed " << in.cx << "x" << in.cy;
    EXPECT_EQ(out, c.outscribed) << c.name << ": outscribed " << out.cx << "x" << out.cy;
  }
}

// A source 1 high must grow to height 2147483647, so its width would be 2147483647 squared. That
// has to stop at the int limit, not wrap round.
TEST(AspectFit, AbsurdSizesDoNotOverflow) {
  CSize size(2147483647, 1);
  OutscribeSize(size, 4096, 2147483647);
  EXPECT_EQ(size.cx, 2147483647);
  EXPECT_EQ(size.cy, 2147483647);
}

// The one rounding rule of every layout: halves up, the fraction dropped
// (so towards zero below -0.5), clamped to the int range.
TEST(RoundHalfUp, HalvesUpAndClamped) {
  // The negative rows follow from adding 0.5 and truncating: -1.6 becomes -1.1 and gives -1. NAN
  // compares false with both limits, yet must give INT_MAX, because converting it to int is
  // undefined.
  const struct {
    double x;
    int expected;
  } cases[] = {{2.5, 3},   {2.4999, 2},         {0.0, 0},         {-0.5, 0},
               {-0.7, 0},  {-1.6, -1},          {1e300, INT_MAX}, {-1e300, INT_MIN},
               {NAN, INT_MAX}, {2147483646.4, 2147483646}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.x), c.expected) << c.x;
  // 3 * 1 / 2 is 1.5 and rounds up to 2; the product in the next check exceeds int and is clamped.
  EXPECT_EQ(RoundedProportion(3, 1, 2), 2);
  EXPECT_EQ(RoundedProportion(INT_MAX, INT_MAX, 1), INT_MAX);
}

struct TargetCase {
  const char* name;
  int srcW, srcH;
  int width, height, portrait, aspect, rotation;
  int expectedRotation;
  CSize expected;
};

// The expected size is the one after the turn. With portrait on, the box 640x480 becomes 480x640,
// while 120x160 is already tall and stays. A 3000x2000 source is then turned to 2000x3000 and fits
// as 427x640. Aspect 0 returns the box itself and never turns. In upright mode the box follows the
// source: 1080x1920 uses 1200x1600 and gives 1080 * 1600 / 1920 = 900 by 1600.
TEST(ComputeTarget, RotationAndOutputSize) {
  const TargetCase cases[] = {
      {"both landscape", 3000, 2000, 640, 480, 0, 1, 1, ROTATE_OFF, {640, 427}},
      {"portrait source turned", 2000, 3000, 640, 480, 0, 1, 1, ROTATE_CLOCKWISE, {640, 427}},
      {"rotation off", 2000, 3000, 640, 480, 0, 1, 0, ROTATE_OFF, {320, 480}},
      {"outscribe", 3000, 2000, 640, 480, 0, 2, 1, ROTATE_OFF, {720, 480}},
      {"portrait target", 3000, 2000, 640, 480, 1, 1, 1, ROTATE_CLOCKWISE, {427, 640}},
      {"square target, portrait off", 3000, 2000, 512, 512, 0, 1, 1, ROTATE_OFF, {512, 341}},
      {"square target, portrait on", 3000, 2000, 512, 512, 1, 1, 2, ROTATE_COUNTERCLOCKWISE,
       {341, 512}},
      {"square source never turned", 2000, 2000, 640, 480, 1, 1, 1, ROTATE_OFF, {480, 480}},
      {"stretch never turns", 3000, 2000, 640, 480, 1, 0, 1, ROTATE_OFF, {480, 640}},
      {"stretch exact", 3000, 2000, 640, 480, 0, 0, 1, ROTATE_OFF, {640, 480}},
      {"small source enlarged", 100, 50, 640, 480, 0, 1, 1, ROTATE_OFF, {640, 320}},
      {"thin strip", 10000, 10, 32, 32, 0, 1, 1, ROTATE_OFF, {32, 1}},
      {"tall custom target stays", 1200, 1600, 120, 160, 1, 1, 1, ROTATE_OFF, {120, 160}},
      {"other rotation value is counter-clockwise", 2000, 3000, 640, 480, 0, 1, 7,
       ROTATE_COUNTERCLOCKWISE, {640, 427}},
      {"other aspect value is outscribe", 3000, 2000, 640, 480, 0, 9, 1, ROTATE_OFF, {720, 480}},
      {"any non-zero portrait is on", 3000, 2000, 640, 480, 5, 1, 1, ROTATE_CLOCKWISE,
       {427, 640}},
      // Upright: the rectangle turns to the photo, the photo never turns.
      {"upright phone portrait", 1080, 1920, 1600, 1200, 0, 1, ROTATE_UPRIGHT, ROTATE_OFF, {900, 1600}},
      {"upright phone screenshot", 1170, 2532, 1600, 1200, 0, 1, ROTATE_UPRIGHT, ROTATE_OFF, {739, 1600}},
      {"upright portrait, 4:3", 1200, 1600, 1600, 1200, 0, 1, ROTATE_UPRIGHT, ROTATE_OFF, {1200, 1600}},
      {"upright landscape into a portrait target", 3000, 2000, 640, 480, 1, 1, ROTATE_UPRIGHT, ROTATE_OFF,
       {640, 427}},
      {"upright landscape stays", 3000, 2000, 640, 480, 0, 1, ROTATE_UPRIGHT, ROTATE_OFF, {640, 427}},
      {"upright, cover", 2000, 3000, 640, 480, 0, 2, ROTATE_UPRIGHT, ROTATE_OFF, {480, 720}},
      {"upright, square target", 2000, 3000, 512, 512, 0, 1, ROTATE_UPRIGHT, ROTATE_OFF, {341, 512}},
      {"upright, stretch", 2000, 3000, 640, 480, 0, 0, ROTATE_UPRIGHT, ROTATE_OFF, {640, 480}},
      // A stored width or height of 0 (or below) still gives a picture: each
      // side of the fitted size is at least 1.
      {"width 0, inscribe", 3000, 2000, 0, 240, 0, 1, 1, ROTATE_CLOCKWISE, {1, 1}},
      {"width 0, outscribe", 3000, 2000, 0, 240, 0, 2, 0, ROTATE_OFF, {360, 240}},
      {"both 0", 3000, 2000, 0, 0, 0, 1, 0, ROTATE_OFF, {1, 1}},
      {"negative width", 3000, 2000, -5, 240, 0, 1, 0, ROTATE_OFF, {1, 1}},
      {"width 0, stretch", 3000, 2000, 0, 240, 0, 0, 1, ROTATE_OFF, {1, 240}},
  };
  for (const TargetCase& c : cases) {
    CResizeSettings r;
    r.m_nWidth = c.width;
    r.m_nHeight = c.height;
    r.m_bPortrait = c.portrait;
    r.m_nAspectMode = c.aspect;
    r.m_nRotation = c.rotation;
    CSize out;
    EXPECT_EQ(r.ComputeTarget(c.srcW, c.srcH, out), c.expectedRotation) << c.name;
    EXPECT_EQ(out, c.expected) << c.name << ": " << out.cx << "x" << out.cy;
  }
}

}  // namespace
