// Sizes and the two aspect-keeping fits used for outputs, thumbnails and
// previews.
#pragma once

struct CSize {
  int cx = 0;
  int cy = 0;
  CSize() = default;
  CSize(int x, int y) : cx(x), cy(y) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
};

// R(a * b / c): the quotient in double precision plus 0.5, truncated
// (halves round up). Results beyond the int range are clamped to it.
int RoundedProportion(int a, int b, int c);

// The largest size of the same aspect ratio that fits inside nWidth x nHeight;
// each side at least 1. A size with a zero side is left unchanged.
void InscribeSize(CSize& size, int nWidth, int nHeight);

// The smallest size of the same aspect ratio that covers nWidth x nHeight;
// each side at least 1. A size with a zero side is left unchanged.
void OutscribeSize(CSize& size, int nWidth, int nHeight);
