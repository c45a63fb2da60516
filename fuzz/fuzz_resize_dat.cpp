// RESIZE.DAT from elsewhere: the loader, the description text in both
// languages, the file form's round trip, and a resize of a small picture
// with whatever the file says: it either fails with a reason or makes a
// picture within the engine's output limit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzzutil.h"
#include "img.h"
#include "resize.h"
#include "settingsfile.h"

namespace {

// A 40 x 30 JPEG written once per process.
const std::string& SmallPicture() {
  static const std::string path = [] {
    CImg img;
    FUZZ_CHECK(img.Create(40, 30, true));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) img.GetRow(y)[x] = static_cast<uint8_t>(x * 2 + y * 3);
    std::vector<uint8_t> bytes;
    FUZZ_CHECK(img.EncodeJpeg(90, bytes));
    const std::string p = ScratchFolder() + "small.jpg";
    FILE* f = std::fopen(p.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<CResizeSettings> loaded = LoadResizeSettings(InputAsFile(data, size));
  FUZZ_CHECK(loaded.has_value());
  FormatSettingsText(*loaded, 1041);
  FormatSettingsText(*loaded, 1033);

  uint8_t bytes[RESIZE_FILE_SIZE];
  EncodeResizeSettings(*loaded, bytes);
  CResizeSettings again;
  DecodeResizeSettings(bytes, sizeof bytes, again);
  FUZZ_CHECK(again == *loaded);

  CSize out;
  loaded->ComputeTarget(4000, 3000, out);
  loaded->ComputeTarget(3000, 4000, out);

  // An output above the engine's limit must be refused (cheaply, before any
  // pixel memory); small ones are made; big legal ones are skipped, as they
  // only cost time.
  CResize resize(*loaded);
  CSize small;
  resize.ComputeTarget(40, 30, small);
  const int64_t pixels = static_cast<int64_t>(small.cx) * small.cy;
  const bool bFits = OutputFitsBudget(small, resize.m_nFileSizeKB != 0);
  // (A side of 0 is resized too, its size worked out from the other.)
  if (pixels > 256 * 256 && bFits) return 0;
  if (resize.ResizeFile(SmallPicture())) {
    FUZZ_CHECK(bFits);
    FUZZ_CHECK(resize.m_sizeOutput == small);
  } else {
    FUZZ_CHECK(!resize.m_strError.empty());
  }
  return 0;
}
