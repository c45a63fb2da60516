// The image buffer: one 24-bit BGR picture (rows padded to 4 bytes, a
// top-row pointer and a signed pitch, as a device-independent bitmap has),
// owned by the object. Decodes photo files (JPEG, PNG, WebP, TIFF, HEIC/HEIF;
// upright and in sRGB) and the program's BMP pictures, converts, crops,
// scales, rotates and encodes JPEG. No GUI library is used;
// windows draw the buffer through GetBits(), GetPitch(), width and height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "photoinfo.h"

namespace platform {
struct ResourceTable;
}

// A class identifier of an image codec.
struct CLSID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  bool operator==(const CLSID& o) const;
};

// The index of the first encoder of the engine's codec table whose MIME type
// equals pszMime exactly (case-sensitive), with its class identifier in
// *pClsid; -1 when there is none.
int FindEncoderClsid(const char* pszMime, CLSID* pClsid);

// Why a picture file could not be loaded, for messages in the user's
// language (GetLastError() has the details, in English).
enum {
  LOAD_OK = 0,
  LOAD_CANNOT_OPEN,    // missing, unreadable, or not a regular file
  LOAD_NOT_A_PICTURE,  // no JPEG, PNG, WebP, TIFF or HEIF data
  LOAD_TOO_LARGE,      // decoding it would exceed the memory budget
  LOAD_BROKEN,         // a picture format, but damaged or of a kind not supported
};

class CImg {
 public:
  CImg() = default;
  ~CImg() = default;
  CImg(const CImg&) = delete;
  CImg& operator=(const CImg&) = delete;

  // The memory one picture may take, in bytes: a loader refuses a header
  // whose decoding would need more (the picture at full size, 3 bytes a
  // pixel, plus what the codec keeps), and no buffer larger is made, before
  // any pixel memory is taken. Shared by all buffers; the default is 1 GiB.
  static void SetMemoryBudget(uint64_t nBytes);
  static uint64_t GetMemoryBudget();
  // Whether scaled loads may decode at 1/2, 1/4 or 1/8 (on by default; off
  // gives the slower full-decode path, for comparisons).
  static void SetShrinkOnLoad(bool bOn);

  bool IsNull() const { return !m_pData; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  // 24 for a picture, 0 when empty.
  int GetBPP() const { return m_pData ? 24 : 0; }
  // The first byte of the top row; row y starts at GetBits() + y * GetPitch().
  uint8_t* GetBits() { return m_pTop; }
  const uint8_t* GetBits() const { return m_pTop; }
  // Bytes from one row to the next one down; negative for bottom-up storage.
  int GetPitch() const { return m_nPitch; }
  uint8_t* GetRow(int y) { return m_pTop + static_cast<ptrdiff_t>(y) * m_nPitch; }
  const uint8_t* GetRow(int y) const { return m_pTop + static_cast<ptrdiff_t>(y) * m_nPitch; }

  // Replaces the picture with a new one of that size, stored bottom-up
  // unless bTopDown, pixels undefined. False (picture unchanged) when the
  // size is not positive, above the pixel limit, or memory runs out.
  bool Create(int nWidth, int nHeight, bool bTopDown = false);
  void Destroy();
  // Gives this picture to other (which loses its own) and leaves this empty.
  void MoveTo(CImg& other);

  // Decodes a picture file (JPEG, PNG, WebP, TIFF, HEIC/HEIF; by its
  // content, whatever its name) on an empty buffer, turned upright by its
  // EXIF orientation and converted to sRGB by its colour profile: 0 on
  // success, -1 on failure
  // (buffer empty, reason in GetLastError()). With size 0 in either
  // direction the buffer holds the full picture; otherwise the picture is
  // scaled to size (to the size inscribed in it when bFit) with bicubic
  // interpolation, unless that is its own size. On success size is set to
  // the picture's size in the file.
  int LoadFile(const std::string& strPath, CSize& size, bool bFit);
  // Decodes a picture file as LoadFile does and scales it while decoding:
  // fnTarget receives the upright picture's size and answers the buffer's
  // size. The prefiltered modes decode JPEGs at 1/2, 1/4 or 1/8 (DCT
  // scaling) when that still leaves 2, 3 or 4 times the target. 0 / -1 as
  // LoadFile; sizeSource gets the upright picture's size, pInfo (when given)
  // what the file says about the photo.
  int LoadFileScaled(const std::string& strPath, const std::function<CSize(CSize)>& fnTarget,
                     int nInterpolation, CSize& sizeSource, CPhotoInfo* pInfo = nullptr);
  // Decodes a JPEG or BMP held in memory: 0 / -1 as above.
  int LoadFromMemory(const void* pData, size_t cbData);
  // Decodes the embedded picture with that number; the buffer stays empty
  // when there is none or it cannot be decoded.
  void LoadFromResource(const platform::ResourceTable& table, int nId);

  // Every picture here already is a 24-bit device-independent bitmap, so
  // these only report whether there is one.
  bool ConvertTo24Bit();
  bool ConvertToDIBSection();

  // A new buffer with the rectangle's pixels (parts outside this picture are
  // black); nullptr when the rectangle is empty or memory runs out.
  std::unique_ptr<CImg> CopyRect(const CRect& rect) const;

  // Scales to size with an interpolation setting (INTERP_*). False, picture
  // unchanged, on an empty buffer, a size that is not positive, or no memory.
  bool Resample(CSize size, int nInterpolation);

  // Turns the picture by 90 degrees: 0 clockwise, 1 counter-clockwise.
  bool Rotate90(int nDirection);
  // Turns and mirrors a picture stored with that EXIF orientation (1..8) so
  // that it stands upright; 1 and unknown values leave it as it is.
  bool ApplyOrientation(int nOrientation);

  // Writes the picture as a JPEG file at that quality (replacing a file of
  // that name); non-zero when something exists at the path afterwards.
  int SaveJpeg(const std::string& strPath, int nQuality) const;
  // The same encoding into memory (one grey channel with bGrey); false on an
  // empty buffer or a failure.
  bool EncodeJpeg(int nQuality, std::vector<uint8_t>& out, bool bGrey = false) const;

  // Why the last load or encode failed ("" after a success).
  const std::string& GetLastError() const { return m_strError; }
  // The kind of the last load's failure (LOAD_*), LOAD_OK after a success.
  int GetLastErrorKind() const { return m_nErrorKind; }

 private:
  // Turns and mirrors by an EXIF orientation into a new buffer, top-down or
  // bottom-up (ApplyOrientation and Rotate90 both go through here).
  bool Reorient(int nOrientation, bool bTopDown);

  std::unique_ptr<uint8_t[]> m_pData;
  uint8_t* m_pTop = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nPitch = 0;
  int m_nErrorKind = LOAD_OK;
  mutable std::string m_strError;

  int LoadPicture(const std::string& strPath, const std::function<CSize(CSize)>& fnTarget,
                  int nInterpolation, CSize& sizeSource, CPhotoInfo* pInfo);
};

// True when the name's extension is one of a picture the engine reads (.jpg,
// .jpeg, .jpe, .jfif, .png, .webp, .tif, .tiff, .heic, .heif, .hif), in any
// letter case. Which files of a drop or a folder are taken.
bool IsPictureFileName(const std::string& strPath);

// Row stride of a 24-bit picture of that width, padded to 4 bytes.
inline size_t Pitch24(int nWidth) { return (static_cast<size_t>(nWidth) * 3 + 3) & ~size_t(3); }
