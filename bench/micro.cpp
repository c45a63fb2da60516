// Micro-benchmarks of the engine's hot paths on synthetic photo-like
// pictures: the resampler per interpolation setting, and the size search.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "img.h"
#include "jpegtrial.h"
#include "resize.h"

namespace {

// Fills img with the same pixels on every call of one size, since the noise generator starts from
// a fixed seed; runs therefore stay comparable. x counts bytes, not pixels, so the three channels
// of a pixel differ slightly.
void MakePicture(CImg& img, int w, int h) {
  img.Create(w, h);
  uint32_t s = 12345;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = img.GetRow(y);
    for (int x = 0; x < w * 3; ++x) {
      s = s * 1664525u + 1013904223u;
      // The sum stays between 38 (128 - 90) and 233 (128 + 90 + 15), so the cast to a byte never
      // wraps. The noise comes from the high bits of s because the low bits of such a generator
      // repeat after short periods.
      p[x] = static_cast<uint8_t>(128 + 90 * std::sin(x * 0.01 + y * 0.02) + ((s >> 24) & 15));
    }
  }
}

void BM_Resample(benchmark::State& state) {
  CImg src;
  MakePicture(src, 3000, 2000);
  const int interp = static_cast<int>(state.range(0));
  const int w = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // Resample changes the picture it is called on, so each pass needs a fresh full-size copy; the
    // cost of that copy is part of the measured time.
    auto copy = src.CopyRect(CRect(0, 0, 3000, 2000));
    copy->Resample(CSize(w, w * 2 / 3), interp);
    benchmark::DoNotOptimize(copy->GetBits());
  }
  // Counts source pixels, so the reported rate is input pixels per second and can be compared
  // between the 1600 and 640 targets.
  state.SetItemsProcessed(state.iterations() * 3000 * 2000);
}
BENCHMARK(BM_Resample)
    ->ArgsProduct({{INTERP_BICUBIC, INTERP_BILINEAR, INTERP_NEAREST, INTERP_NONE}, {1600, 640}})
    ->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  CImg img;
  MakePicture(img, 1600, 1067);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    img.EncodeJpeg(80, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

// One trial of the size search: quantise and entropy-code prepared coefficients.
void BM_TrialEncode(benchmark::State& state) {
  CImg img;
  MakePicture(img, 1600, 1067);
  CJpegTrialEncoder enc;
  // Done once, outside the loop: the timing covers only Encode working from the coefficients
  // prepared here.
  enc.Prepare(img.GetBits(), img.GetPitch(), img.GetWidth(), img.GetHeight());
  std::vector<uint8_t> out;
  std::string err;
  for (auto _ : state) {
    enc.Encode(80, out, err);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TrialEncode)->Unit(benchmark::kMillisecond);

// The counterpart of BM_TrialEncode: the encoder is built inside the loop, so no pass can profit
// from state left by the one before, and its construction and destruction are timed too.
void BM_TrialPrepare(benchmark::State& state) {
  CImg img;
  MakePicture(img, 1600, 1067);
  for (auto _ : state) {
    CJpegTrialEncoder enc;
    enc.Prepare(img.GetBits(), img.GetPitch(), img.GetWidth(), img.GetHeight());
  }
}
BENCHMARK(BM_TrialPrepare)->Unit(benchmark::kMillisecond);

// The whole resize of one 3000 x 2000 JPEG into 1600 x 1200 under a limit.
void BM_ResizeFileSizeSearch(benchmark::State& state) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/snapfit-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("mkdtemp");
    return;
  }
  const std::string src = std::string(dir) + "/src.jpg";
  CImg img;
  MakePicture(img, 3000, 2000);
  img.SaveJpeg(src, 92);
  CResize r;
  r.m_nWidth = 1600;
  r.m_nHeight = 1200;
  r.m_nFileSizeKB = static_cast<int>(state.range(0));
  int trials = 0;
  r.m_fnTrialObserver = [&](int, int64_t) { ++trials; };
  for (auto _ : state) {
    r.ResizeFile(src);  // the next resize deletes the file of this one
  }
  // trials adds up over all passes of the loop; kAvgIterations divides it by their number, giving
  // trials per resize.
  state.counters["trials"] = benchmark::Counter(trials, benchmark::Counter::kAvgIterations);
  unlink(src.c_str());
  rmdir(dir);
}
BENCHMARK(BM_ResizeFileSizeSearch)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
