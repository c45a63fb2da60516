// The BMP reader (the program's pictures) and the image operations run on
// whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzzutil.h"
#include "img.h"
#include "resize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImg::SetMemoryBudget(12'000'000);
  CImg img;
  if (img.LoadFromMemory(data, size) != 0) return 0;
  const int w = img.GetWidth(), h = img.GetHeight();
  FUZZ_CHECK(w > 0 && h > 0 && img.GetBits() != nullptr);
  // The rectangle starts outside the picture, yet the copy must have its full size: the width is w
  // / 2 + 5 + 3, so a 40 x 30 picture gives 28 x 21.
  std::unique_ptr<CImg> part = img.CopyRect(CRect(-3, -2, w / 2 + 5, h / 2 + 4));
  FUZZ_CHECK(part && part->GetWidth() == w / 2 + 8 && part->GetHeight() == h / 2 + 6);
  FUZZ_CHECK(img.Rotate90(static_cast<int>(size % 2)));
  // A quarter turn in either direction swaps the sides.
  FUZZ_CHECK(img.GetWidth() == h && img.GetHeight() == w);
  FUZZ_CHECK(img.Resample(CSize(9, 7), static_cast<int>(size % 4)));
  return 0;
}
