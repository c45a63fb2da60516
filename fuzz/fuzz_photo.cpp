// Photos in the other formats and with photo information: PNG, WebP, TIFF and
// HEIC/HEIF decoding, the EXIF orientation, embedded colour profiles and the
// photo information written into the output, through a thumbnail load and a
// resize that keeps everything.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzutil.h"
#include "img.h"
#include "photoinfo.h"
#include "resize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImg::SetMemoryBudget(12'000'000);
  // The orientation reader sees every JPEG's EXIF block.
  const int n = ReadExifOrientation(data, size);
  FUZZ_CHECK(n >= 1 && n <= 8);
  const std::string path = InputAsFile(data, size);
  {
    CImg thumb;
    CSize box(64, 64);
    if (thumb.LoadFile(path, box, true) == 0)
      FUZZ_CHECK(thumb.GetWidth() <= 64 && thumb.GetHeight() <= 64);
  }
  CResize resize;
  resize.m_nWidth = 16 + static_cast<int>(size % 5) * 17;
  resize.m_nHeight = 16 + static_cast<int>(size % 3) * 13;
  resize.m_nMetadata = static_cast<int>(size % 3);
  resize.m_bNoEnlarge = static_cast<int>(size / 3 % 2);
  resize.m_nFileSizeKB = size % 4 == 0 ? 2 : 0;
  if (resize.ResizeFile(path)) {
    struct stat st {};
    FUZZ_CHECK(stat(resize.GetOutputFile().c_str(), &st) == 0 && st.st_size > 0);
    if (resize.m_nFileSizeKB)
      FUZZ_CHECK(st.st_size < static_cast<off_t>(resize.m_nFileSizeKB) * 1024);
  } else {
    FUZZ_CHECK(!resize.m_strError.empty());
  }
  return 0;
}
