// The JPEG loader with decode-and-resize: the input is decoded from memory,
// scaled while loading (shrink-on-load, the DC-only path of progressive
// files) and resized as a batch entry would be, with settings that vary with
// the input's length so that real files stay valid seeds.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzutil.h"
#include "img.h"
#include "resize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImg::SetMemoryBudget(12'000'000);
  {
    CImg img;
    if (img.LoadFromMemory(data, size) == 0) {
      FUZZ_CHECK(img.GetWidth() > 0 && img.GetHeight() > 0);
      img.Resample(CSize(17, 13), INTERP_BICUBIC);
    }
  }
  const std::string path = InputAsFile(data, size);
  {
    CImg thumb;
    CSize box(96, 96);
    if (thumb.LoadFile(path, box, true) == 0)
      FUZZ_CHECK(thumb.GetWidth() <= 96 && thumb.GetHeight() <= 96);
  }
  CResize resize;
  resize.m_nWidth = 16 + static_cast<int>(size % 7) * 23;
  resize.m_nHeight = 16 + static_cast<int>(size % 5) * 19;
  resize.m_bPortrait = static_cast<int>(size / 7 % 2);
  resize.m_nAspectMode = static_cast<int>(size % 3);
  resize.m_nInterpolation = static_cast<int>(size / 3 % 4);
  resize.m_nRotation = static_cast<int>(size / 11 % 3);
  resize.m_nFileSizeKB = size % 4 == 0 ? 1 + static_cast<int>(size % 3) : 0;
  if (resize.ResizeFile(path)) {
    struct stat st {};
    FUZZ_CHECK(stat(resize.GetOutputFile().c_str(), &st) == 0 && st.st_size > 0);
    FUZZ_CHECK(resize.m_sizeOutput.cx > 0 && resize.m_sizeOutput.cy > 0);
    if (resize.m_nFileSizeKB)
      FUZZ_CHECK(st.st_size < static_cast<off_t>(resize.m_nFileSizeKB) * 1024);
  } else {
    FUZZ_CHECK(!resize.m_strError.empty());
  }
  return 0;
}
