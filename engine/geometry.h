// The geometry of the whole program: the size and rectangle types, the one
// rounding rule, and the two aspect-keeping fits used for outputs,
// thumbnails and previews.
#pragma once

struct CSize {
  int cx = 0;
  int cy = 0;
  CSize() = default;
  CSize(int x, int y) : cx(x), cy(y) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
};

// A rectangle by its edges; right and bottom lie just outside it.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  // The rectangle at (x, y) of that width and height.
  static CRect FromSize(int x, int y, int nWidth, int nHeight) {
    return CRect(x, y, x + nWidth, y + nHeight);
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

// x + 0.5 with the fraction dropped (halves round up), the rounding of every
// position and size in the program. Values beyond the int range (and NaN,
// to INT_MAX) are clamped to it, since converting them would be undefined.
int RoundHalfUp(double x);

// RoundHalfUp(a * b / c), the quotient in double precision. the quotient in double precision plus 0.5, truncated
// (halves round up). Results beyond the int range are clamped to it.
int RoundedProportion(int a, int b, int c);

// The largest size of the same aspect ratio that fits inside nWidth x nHeight;
// each side at least 1. A size with a zero side is left unchanged.
void InscribeSize(CSize& size, int nWidth, int nHeight);

// The smallest size of the same aspect ratio that covers nWidth x nHeight;
// each side at least 1. A size with a zero side is left unchanged.
void OutscribeSize(CSize& size, int nWidth, int nHeight);
