#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "resize.h"

namespace {

// Weights are 1.14 fixed point; each output pixel's weights add up to exactly
// 1 << kBits, so a constant picture stays constant.
constexpr int kBits = 14;
constexpr int kOne = 1 << kBits;

double BicubicKernel(double x) {
  // Keys' interpolating cubic with a = -0.75: on photographs it comes closer
  // to a Lanczos-3 reduction than Catmull-Rom's a = -0.5 (measured with
  // bench/imgcompare), at the cost of slightly more ringing.
  constexpr double a = -0.75;
  x = std::fabs(x);
  if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
  if (x < 2.0) return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
  return 0.0;
}

double TriangleKernel(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

struct Kernel {
  double (*fn)(double);
  double support;
  bool bPrefilter;
};

// The kernel for an interpolation setting; nullptr for point sampling.
const Kernel* KernelFor(int nInterpolation) {
  static const Kernel kBicubic = {BicubicKernel, 2.0, true};
  static const Kernel kBilinear = {TriangleKernel, 1.0, true};
  static const Kernel kPlain = {TriangleKernel, 1.0, false};
  switch (nInterpolation) {
    case INTERP_BICUBIC: return &kBicubic;
    case INTERP_BILINEAR: return &kBilinear;
    case INTERP_NEAREST: return nullptr;
    default: return &kPlain;
  }
}

// Contributions of input pixels to each output pixel along one axis.
struct Axis {
  int nOut = 0;
  int nTaps = 0;               // weights stored per output pixel
  std::vector<int> start;      // first input pixel
  std::vector<int> count;      // input pixels used
  std::vector<int16_t> w;      // nOut * nTaps
};

bool BuildAxis(int nIn, int nOut, int nInterpolation, Axis& axis) {
  const double scale = static_cast<double>(nIn) / nOut;
  const Kernel* k = KernelFor(nInterpolation);
  axis.nOut = nOut;
  try {
    axis.start.assign(nOut, 0);
    axis.count.assign(nOut, 1);
    if (!k) {
      axis.nTaps = 1;
      axis.w.assign(nOut, static_cast<int16_t>(kOne));
      for (int i = 0; i < nOut; ++i) {
        int x = static_cast<int>((i + 0.5) * scale);
        axis.start[i] = std::min(x, nIn - 1);
      }
      return true;
    }
    // A reduction widens the kernel by the factor (prefilter), so that every
    // input pixel contributes and nothing aliases.
    const double filterScale = (k->bPrefilter && scale > 1.0) ? scale : 1.0;
    const double support = k->support * filterScale;
    axis.nTaps = static_cast<int>(std::ceil(support)) * 2 + 1;
    if (axis.nTaps > nIn) axis.nTaps = nIn;
    axis.w.assign(static_cast<size_t>(nOut) * axis.nTaps, 0);
    std::vector<double> wd(axis.nTaps + 2);
    for (int i = 0; i < nOut; ++i) {
      const double center = (i + 0.5) * scale;
      int xmin = std::max(0, static_cast<int>(std::floor(center - support + 0.5)));
      int xmax = std::min(nIn, static_cast<int>(std::floor(center + support + 0.5)));
      if (xmax - xmin > axis.nTaps) {
        // Rounding may add a pixel at either end whose weight is 0 anyway.
        if (center - xmin > xmax - center) ++xmin; else --xmax;
      }
      if (xmax <= xmin) {  // a sliver at the edge: take the nearest pixel
        xmin = std::min(std::max(0, static_cast<int>(center)), nIn - 1);
        xmax = xmin + 1;
      }
      double sum = 0.0;
      for (int x = xmin; x < xmax; ++x) {
        wd[x - xmin] = k->fn((x + 0.5 - center) / filterScale);
        sum += wd[x - xmin];
      }
      // Taps cut off at the picture's edge are left out and the rest
      // renormalised, so edges neither darken nor shift.
      if (sum == 0.0) {
        xmin = std::min(std::max(0, static_cast<int>(center)), nIn - 1);
        xmax = xmin + 1;
        wd[0] = sum = 1.0;
      }
      int16_t* pw = &axis.w[static_cast<size_t>(i) * axis.nTaps];
      int total = 0, biggest = 0;
      for (int x = 0; x < xmax - xmin; ++x) {
        pw[x] = static_cast<int16_t>(std::lround(wd[x] / sum * kOne));
        total += pw[x];
        if (pw[x] > pw[biggest]) biggest = x;
      }
      pw[biggest] = static_cast<int16_t>(pw[biggest] + (kOne - total));
      axis.start[i] = xmin;
      axis.count[i] = xmax - xmin;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The first pass keeps kExtra fraction bits for the second one, so rounding
// happens once, at the end.
constexpr int kExtra = 6;
constexpr int kMid = 255 << kExtra;

// Scales a first-pass sum (weights times 8-bit values) to the middle form.
inline uint16_t ClampMid(int v) {
  v = (v + (1 << (kBits - kExtra - 1))) >> (kBits - kExtra);
  return static_cast<uint16_t>(v < 0 ? 0 : (v > kMid ? kMid : v));
}

// Scales a second-pass sum (weights times middle values) to 8 bits; the sum
// starts at kRound.
constexpr int kRound = 1 << (kBits + kExtra - 1);
inline uint8_t Clamp8(int v) {
  v >>= kBits + kExtra;
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One row along x: 8-bit input to middle form, or middle form to 8 bits.
template <typename Src, typename Dst>
void HorizontalRow(const Axis& ax, int nOutW, const Src* src, Dst* dst) {
  constexpr bool bFirst = sizeof(Src) == 1;
  const int taps = ax.nTaps;
  for (int i = 0; i < nOutW; ++i, dst += 3) {
    const int16_t* w = &ax.w[static_cast<size_t>(i) * taps];
    const Src* p = src + 3 * ax.start[i];
    int b = bFirst ? 0 : kRound, g = b, r = b;
    for (int k = 0, n = ax.count[i]; k < n; ++k, p += 3) {
      b += w[k] * p[0];
      g += w[k] * p[1];
      r += w[k] * p[2];
    }
    if constexpr (bFirst) {
      dst[0] = ClampMid(b);
      dst[1] = ClampMid(g);
      dst[2] = ClampMid(r);
    } else {
      dst[0] = Clamp8(b);
      dst[1] = Clamp8(g);
      dst[2] = Clamp8(r);
    }
  }
}

// The column filter's inner loops, built for AVX2 as well as the baseline
// instruction set; the loader picks the one the processor runs. Under
// ThreadSanitizer only the baseline is built: the loader runs the picking
// code before the sanitizer has started, and its instrumentation crashes.
#if defined(__SANITIZE_THREAD__)
#define SNAPFIT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SNAPFIT_THREAD_SANITIZER 1
#endif
#endif
#ifdef SNAPFIT_THREAD_SANITIZER
#define SNAPFIT_AVX2_CLONES
#else
#define SNAPFIT_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
template <typename Src>
inline void AccumulateRowT(int32_t* a, const Src* row, int32_t w, size_t n) {
  for (size_t x = 0; x < n; ++x) a[x] += w * row[x];
}
SNAPFIT_AVX2_CLONES void AccumulateRow(int32_t* a, const uint8_t* row, int32_t w, size_t n) {
  AccumulateRowT(a, row, w, n);
}
SNAPFIT_AVX2_CLONES void AccumulateRow(int32_t* a, const uint16_t* row, int32_t w, size_t n) {
  AccumulateRowT(a, row, w, n);
}
SNAPFIT_AVX2_CLONES void StoreMid(const int32_t* a, uint16_t* out, size_t n) {
  for (size_t x = 0; x < n; ++x) out[x] = ClampMid(a[x]);
}
SNAPFIT_AVX2_CLONES void Store8(const int32_t* a, uint8_t* out, size_t n) {
  for (size_t x = 0; x < n; ++x) out[x] = Clamp8(a[x]);
}

}  // namespace

// Two orders of the passes: a reduction in height filters columns first (on
// the few output rows the horizontal pass is then run), an enlargement
// filters rows first. Either way only the rows the column filter spans are
// kept, in a ring indexed by input row.
struct CRowResampler::Impl {
  int nInW = 0, nInH = 0, nOutW = 0, nOutH = 0;
  Axis ax, ay;
  bool bColumnsFirst = false;
  uint8_t* pOutTop = nullptr;
  ptrdiff_t nOutPitch = 0;
  int nNextIn = 0;    // next input row expected
  int nNextOut = 0;   // next output row to write
  int nRing = 0;      // rows kept
  size_t nRingRow = 0;                // values per kept row
  std::vector<uint8_t> ring8;         // input rows (columns first)
  std::vector<uint16_t> ring16;       // rows after the horizontal pass
  std::vector<int32_t> acc;
  std::vector<uint16_t> mid;          // one row after the column pass

  template <typename Src>
  void Columns(int j, const Src* ring, int32_t init) {
    const int16_t* w = &ay.w[static_cast<size_t>(j) * ay.nTaps];
    int32_t* a = acc.data();
    const size_t n = nRingRow;
    std::fill(a, a + n, init);
    for (int k = 0; k < ay.count[j]; ++k) {
      AccumulateRow(a, ring + static_cast<size_t>((ay.start[j] + k) % nRing) * n, w[k], n);
    }
  }

  void Emit(int j) {
    uint8_t* out = pOutTop + j * nOutPitch;
    if (bColumnsFirst) {
      Columns(j, ring8.data(), 0);
      StoreMid(acc.data(), mid.data(), nRingRow);
      HorizontalRow(ax, nOutW, mid.data(), out);
    } else {
      Columns(j, ring16.data(), kRound);
      Store8(acc.data(), out, nRingRow);
    }
  }

  void Take(int y, const uint8_t* row) {
    if (bColumnsFirst) {
      uint8_t* slot = &ring8[static_cast<size_t>(y % nRing) * nRingRow];
      if (slot != row) std::memcpy(slot, row, nRingRow);
    } else {
      HorizontalRow(ax, nOutW, row, &ring16[static_cast<size_t>(y % nRing) * nRingRow]);
    }
  }
};

CRowResampler::CRowResampler() = default;
CRowResampler::~CRowResampler() = default;

bool CRowResampler::Init(int nInW, int nInH, int nOutW, int nOutH, int nInterpolation,
                         uint8_t* pOutTop, ptrdiff_t nOutPitch) {
  m_p.reset();
  if (nInW <= 0 || nInH <= 0 || nOutW <= 0 || nOutH <= 0 || !pOutTop) return false;
  std::unique_ptr<Impl> p(new (std::nothrow) Impl);
  if (!p) return false;
  p->nInW = nInW;
  p->nInH = nInH;
  p->nOutW = nOutW;
  p->nOutH = nOutH;
  p->pOutTop = pOutTop;
  p->nOutPitch = nOutPitch;
  if (!BuildAxis(nInW, nOutW, nInterpolation, p->ax) ||
      !BuildAxis(nInH, nOutH, nInterpolation, p->ay))
    return false;
  int ring = 1;
  for (int j = 0; j < nOutH; ++j) ring = std::max(ring, p->ay.count[j]);
  p->nRing = ring;
  p->bColumnsFirst = nOutH < nInH;
  p->nRingRow = static_cast<size_t>(p->bColumnsFirst ? nInW : nOutW) * 3;
  try {
    if (p->bColumnsFirst) {
      p->ring8.resize(static_cast<size_t>(ring) * p->nRingRow);
      p->mid.resize(p->nRingRow);
    } else {
      p->ring16.resize(static_cast<size_t>(ring) * p->nRingRow);
    }
    p->acc.resize(p->nRingRow);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_p = std::move(p);
  return true;
}

bool CRowResampler::RowNeeded(int y) const {
  return m_p && m_p->nNextOut < m_p->nOutH && y >= m_p->ay.start[m_p->nNextOut];
}

uint8_t* CRowResampler::GetRowBuffer() {
  Impl& d = *m_p;
  if (!d.bColumnsFirst) return nullptr;
  return &d.ring8[static_cast<size_t>(d.nNextIn % d.nRing) * d.nRingRow];
}

void CRowResampler::PushRow(const uint8_t* pRow) {
  Impl& d = *m_p;
  const int y = d.nNextIn++;
  if (y >= d.nInH || d.nNextOut >= d.nOutH) return;
  if (!RowNeeded(y)) return;
  if (pRow) d.Take(y, pRow);
  while (d.nNextOut < d.nOutH && d.ay.start[d.nNextOut] + d.ay.count[d.nNextOut] - 1 <= y) {
    d.Emit(d.nNextOut);
    ++d.nNextOut;
  }
}

bool CRowResampler::Done() const { return m_p && m_p->nNextOut >= m_p->nOutH; }

bool ResampleBGR(const uint8_t* pSrcTop, ptrdiff_t nSrcPitch, int nInW, int nInH, uint8_t* pDstTop,
                 ptrdiff_t nDstPitch, int nOutW, int nOutH, int nInterpolation) {
  CRowResampler r;
  if (!r.Init(nInW, nInH, nOutW, nOutH, nInterpolation, pDstTop, nDstPitch)) return false;
  for (int y = 0; y < nInH && !r.Done(); ++y)
    r.PushRow(r.RowNeeded(y) ? pSrcTop + y * nSrcPitch : nullptr);
  return r.Done();
}
