// imgcompare SOURCE OUTPUT...
// For each OUTPUT (a JPEG made from SOURCE by some resizer) prints its SSIM
// against a reference: SOURCE decoded at full size and scaled to OUTPUT's
// size with a Lanczos-3 filter in double precision. SSIM is computed on luma
// over 8 x 8 windows moved by 4 pixels. A line per output: "SSIM PATH";
// "-1 PATH" when an output cannot be read.
//
// imgcompare --pair A B    SSIM of two pictures of one size (after scaling B
//                          to A's size with Lanczos-3 when they differ).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "img.h"

namespace {

struct Plane {
  int w = 0, h = 0;
  std::vector<double> v;  // 3 channels interleaved, BGR
};

Plane FromImg(const CImg& img) {
  Plane p;
  p.w = img.GetWidth();
  p.h = img.GetHeight();
  p.v.resize(static_cast<size_t>(p.w) * p.h * 3);
  for (int y = 0; y < p.h; ++y) {
    const uint8_t* r = img.GetRow(y);
    for (int x = 0; x < p.w * 3; ++x) p.v[static_cast<size_t>(y) * p.w * 3 + x] = r[x];
  }
  return p;
}

double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-12) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = M_PI * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// One axis of a prefiltered Lanczos-3 scaling; stride/step address the axis.
void ScaleAxis(const std::vector<double>& in, int nIn, int nOut, int nLines, bool bHorizontal,
               int nOtherLen, std::vector<double>& out) {
  const double scale = static_cast<double>(nIn) / nOut;
  const double fs = scale > 1.0 ? scale : 1.0;
  const double support = 3.0 * fs;
  out.assign(static_cast<size_t>(nOut) * nLines * 3, 0.0);
  for (int i = 0; i < nOut; ++i) {
    const double c = (i + 0.5) * scale;
    int lo = static_cast<int>(std::floor(c - support + 0.5));
    int hi = static_cast<int>(std::floor(c + support + 0.5));
    if (lo < 0) lo = 0;
    if (hi > nIn) hi = nIn;
    std::vector<double> w(hi - lo);
    double sum = 0;
    for (int k = lo; k < hi; ++k) sum += w[k - lo] = Lanczos3((k + 0.5 - c) / fs);
    for (double& x : w) x /= sum;
    for (int l = 0; l < nLines; ++l) {
      double acc[3] = {0, 0, 0};
      for (int k = lo; k < hi; ++k) {
        const size_t at = bHorizontal ? (static_cast<size_t>(l) * nIn + k) * 3
                                      : (static_cast<size_t>(k) * nOtherLen + l) * 3;
        for (int ch = 0; ch < 3; ++ch) acc[ch] += w[k - lo] * in[at + ch];
      }
      const size_t to = bHorizontal ? (static_cast<size_t>(l) * nOut + i) * 3
                                    : (static_cast<size_t>(i) * nOtherLen + l) * 3;
      for (int ch = 0; ch < 3; ++ch) out[to + ch] = acc[ch];
    }
  }
}

Plane LanczosScale(const Plane& src, int w, int h) {
  std::vector<double> tmp, out;
  ScaleAxis(src.v, src.w, w, src.h, true, 0, tmp);
  ScaleAxis(tmp, src.h, h, w, false, w, out);
  Plane p;
  p.w = w;
  p.h = h;
  p.v = std::move(out);
  for (double& x : p.v) x = x < 0 ? 0 : (x > 255 ? 255 : std::round(x));
  return p;
}

std::vector<double> Luma(const Plane& p) {
  std::vector<double> y(static_cast<size_t>(p.w) * p.h);
  for (size_t i = 0; i < y.size(); ++i)
    y[i] = 0.114 * p.v[i * 3] + 0.587 * p.v[i * 3 + 1] + 0.299 * p.v[i * 3 + 2];
  return y;
}

double Ssim(const Plane& a, const Plane& b) {
  const std::vector<double> ya = Luma(a), yb = Luma(b);
  const double c1 = 6.5025, c2 = 58.5225;  // (0.01 * 255)^2, (0.03 * 255)^2
  double total = 0;
  long n = 0;
  const int win = 8, step = 4;
  for (int y = 0; y + win <= a.h; y += step)
    for (int x = 0; x + win <= a.w; x += step) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (int j = 0; j < win; ++j)
        for (int i = 0; i < win; ++i) {
          const double p = ya[static_cast<size_t>(y + j) * a.w + x + i];
          const double q = yb[static_cast<size_t>(y + j) * a.w + x + i];
          sa += p;
          sb += q;
          saa += p * p;
          sbb += q * q;
          sab += p * q;
        }
      const double m = win * win;
      const double ma = sa / m, mb = sb / m;
      const double va = saa / m - ma * ma, vb = sbb / m - mb * mb, cov = sab / m - ma * mb;
      total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      ++n;
    }
  return n ? total / n : 1.0;
}

bool Load(const char* path, Plane& p) {
  CImg img;
  CSize size(0, 0);
  if (img.LoadFile(path, size, false) != 0) return false;
  p = FromImg(img);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--pair") == 0) {
    Plane a, b;
    if (!Load(argv[2], a) || !Load(argv[3], b)) return 1;
    if (a.w != b.w || a.h != b.h) b = LanczosScale(b, a.w, a.h);
    std::printf("%.5f\n", Ssim(a, b));
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: imgcompare SOURCE OUTPUT... | --pair A B\n");
    return 2;
  }
  Plane src;
  if (!Load(argv[1], src)) {
    std::fprintf(stderr, "imgcompare: cannot read %s\n", argv[1]);
    return 1;
  }
  std::map<std::pair<int, int>, Plane> refs;
  for (int i = 2; i < argc; ++i) {
    Plane out;
    if (!Load(argv[i], out)) {
      std::printf("-1 %s\n", argv[i]);
      continue;
    }
    auto key = std::make_pair(out.w, out.h);
    auto it = refs.find(key);
    if (it == refs.end()) it = refs.emplace(key, LanczosScale(src, out.w, out.h)).first;
    std::printf("%.5f %s\n", Ssim(it->second, out), argv[i]);
  }
  return 0;
}
