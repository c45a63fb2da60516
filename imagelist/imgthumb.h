// CImgThumb: one entry of the image list, a picture file with the size of its
// picture and a thumbnail made once when the entry was added. The thumbnail
// is the engine's image buffer; windows turn it into a bitmap to draw it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "img.h"

// Side of the square box every thumbnail fits in.
constexpr int THUMB_BOX = 96;

class CImgThumb {
 public:
  CImgThumb() = default;
  CImgThumb(std::string strPath, std::unique_ptr<CImg> pThumb, CSize sizeSource)
      : m_strPath(std::move(strPath)),
        m_pThumb(std::move(pThumb)),
        m_nSrcWidth(sizeSource.cx),
        m_nSrcHeight(sizeSource.cy) {}
  CImgThumb(const CImgThumb&) = delete;
  CImgThumb& operator=(const CImgThumb&) = delete;
  virtual ~CImgThumb() = default;

  std::string m_strPath;          // the source file, exactly as it was added
  // The folder that was dropped (or given on the command line) the file was
  // found in, a leading part of m_strPath; "" when the file itself was
  // added. Saving with the sub-folders kept writes below it.
  std::string m_strRoot;
  // Fits inside THUMB_BOX by THUMB_BOX window units (more pixels on a
  // scaled screen).
  std::unique_ptr<CImg> m_pThumb;
  int m_nSrcWidth = 0;
  int m_nSrcHeight = 0;
};

// Makes the thumbnail of a picture file: the side effect of adding an entry,
// behind an interface so that tests of the list's rules can make their own.
// MakeThumb may be called from several threads at once.
class CThumbMaker {
 public:
  virtual ~CThumbMaker() = default;
  // Fills thumb (inside THUMB_BOX by THUMB_BOX) and sizeSource (the
  // picture's own size): LOAD_OK, or why the file could not be read (LOAD_*).
  virtual int MakeThumb(const std::string& strPath, CImg& thumb, CSize& sizeSource) const = 0;
};

// The real one: decodes the file with the engine (scaled while decoding) and
// fits it inside the box with bicubic interpolation. On a screen with
// several pixels per window unit the box is that many times larger
// (SetThumbPixelScale), so the thumbnail is drawn sharp at THUMB_BOX units.
const CThumbMaker& DecodeThumbMaker();

// Screen pixels per window unit for the thumbnails DecodeThumbMaker makes
// from now on (1 to 4); 1 at first.
void SetThumbPixelScale(int nScale);
