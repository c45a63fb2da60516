/*
 * Makes thumbnails by loading each picture into a square box whose side is THUMB_BOX times a scale
 * shared by all threads, hence atomic.
 */
#include "imgthumb.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_nThumbPixelScale{1};

class CDecodeThumbMaker : public CThumbMaker {
 public:
  int MakeThumb(const std::string& strPath, CImg& thumb, CSize& sizeSource) const override {
    const int nBox = THUMB_BOX * g_nThumbPixelScale.load();
    sizeSource = CSize(nBox, nBox);
    if (thumb.LoadFile(strPath, sizeSource, true) != 0) {
      const int nKind = thumb.GetLastErrorKind();
      // LOAD_OK would read as success to the caller, so a failure without a kind becomes
      // LOAD_BROKEN.
      return nKind == LOAD_OK ? LOAD_BROKEN : nKind;
    }
    return LOAD_OK;
  }
};

}  // namespace

void SetThumbPixelScale(int nScale) { g_nThumbPixelScale = std::clamp(nScale, 1, 4); }

const CThumbMaker& DecodeThumbMaker() {
  static const CDecodeThumbMaker maker;
  return maker;
}
