// CImgThumb: one entry of the image list, a JPEG file with the size of its
// picture and a thumbnail made once when the entry was added.
#pragma once

#include <memory>
#include <string>

#include "img.h"

// Side of the square box every thumbnail fits in.
constexpr int THUMB_BOX = 96;

class CImgThumb {
 public:
  CImgThumb() = default;
  CImgThumb(const CImgThumb&) = delete;
  CImgThumb& operator=(const CImgThumb&) = delete;
  virtual ~CImgThumb() = default;

  std::string m_strPath;          // the source file, exactly as it was added
  std::unique_ptr<CImg> m_pThumb;  // fits inside THUMB_BOX by THUMB_BOX
  int m_nSrcWidth = 0;
  int m_nSrcHeight = 0;
};
