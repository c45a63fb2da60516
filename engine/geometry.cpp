#include "geometry.h"

#include <climits>
#include <cstdint>

int RoundHalfUp(double x) {
  const double q = x + 0.5;
  // Settings files are read without checks, so absurd sizes can arrive here.
  if (!(q < static_cast<double>(INT_MAX))) return INT_MAX;
  if (!(q > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(q);
}

int RoundedProportion(int a, int b, int c) {
  return RoundHalfUp(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c));
}

namespace {

// True when the source is relatively wider than the target. The products are
// exact in 64 bits for every int.
bool IsRelativelyWider(const CSize& src, int nWidth, int nHeight) {
  return static_cast<int64_t>(src.cx) * nHeight > static_cast<int64_t>(src.cy) * nWidth;
}

void RaiseToOne(CSize& size) {
  if (size.cx < 1) size.cx = 1;
  if (size.cy < 1) size.cy = 1;
}

}  // namespace

void InscribeSize(CSize& size, int nWidth, int nHeight) {
  if (size.cx == 0 || size.cy == 0) return;
  if (IsRelativelyWider(size, nWidth, nHeight))
    size = CSize(nWidth, RoundedProportion(size.cy, nWidth, size.cx));
  else
    size = CSize(RoundedProportion(size.cx, nHeight, size.cy), nHeight);
  RaiseToOne(size);
}

void OutscribeSize(CSize& size, int nWidth, int nHeight) {
  if (size.cx == 0 || size.cy == 0) return;
  if (IsRelativelyWider(size, nWidth, nHeight))
    size = CSize(RoundedProportion(size.cx, nHeight, size.cy), nHeight);
  else
    size = CSize(nWidth, RoundedProportion(size.cy, nWidth, size.cx));
  RaiseToOne(size);
}
