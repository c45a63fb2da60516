#include "imgthumb.h"

namespace {

class CDecodeThumbMaker : public CThumbMaker {
 public:
  int MakeThumb(const std::string& strPath, CImg& thumb, CSize& sizeSource) const override {
    sizeSource = CSize(THUMB_BOX, THUMB_BOX);
    if (thumb.LoadFile(strPath, sizeSource, true) != 0) {
      const int nKind = thumb.GetLastErrorKind();
      return nKind == LOAD_OK ? LOAD_BROKEN : nKind;
    }
    return LOAD_OK;
  }
};

}  // namespace

const CThumbMaker& DecodeThumbMaker() {
  static const CDecodeThumbMaker maker;
  return maker;
}
