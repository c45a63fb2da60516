// The codecs behind CImg: JPEG, BMP, and PNG, WebP, TIFF and HEIC/HEIF
// (formats.cpp). The JPEG decoder reads scanlines in
// order (optionally shrunk by libjpeg-turbo's DCT scaling) so that callers
// can scale while decoding; every failure returns false with a reason and
// never ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "uniquefd.h"

class CImg;
class CColourTransform;
struct CPhotoInfo;
struct jpeg_compress_struct;

// Runs a libjpeg compression into memory: fnCompress receives the object
// with its error handling and memory destination set and does the rest, up
// to jpeg_finish_compress. A libjpeg error jumps out of it (so it must own
// nothing that needs destroying) and gives false with the message.
bool CompressToMemory(const std::function<void(jpeg_compress_struct&)>& fnCompress,
                      std::vector<uint8_t>& out, std::string& strError);

class CJpegDecoder {
 public:
  CJpegDecoder();
  ~CJpegDecoder();
  CJpegDecoder(const CJpegDecoder&) = delete;
  CJpegDecoder& operator=(const CJpegDecoder&) = delete;

  // Opens a file (or an open descriptor, which the decoder then owns), or
  // bytes that must outlive the decoder, and reads the header. False when it
  // cannot be read, is no JPEG, or decoding it would take more memory than
  // nBudget bytes (the picture at full size, 3 bytes a pixel, plus the
  // coefficients a progressive file keeps).
  bool OpenFile(const std::string& strPath, uint64_t nBudget);
  bool OpenDescriptor(platform::CUniqueFd fd, uint64_t nBudget);
  bool OpenMemory(const uint8_t* pData, size_t cbData, uint64_t nBudget);

  // After opening: the orientation, whether the picture is grey, and the
  // EXIF block (moved out) of the file.
  void TakePhotoInfo(CPhotoInfo& info);
  // The conversion of the file's embedded colour profile to sRGB, when it
  // has a usable one (nullptr otherwise); before Start(). Ink (CMYK) rows are
  // converted by the decoder itself, as nothing else reads them; for RGB and
  // grey pictures the caller applies it, best after shrinking.
  std::shared_ptr<const CColourTransform> UseEmbeddedProfile();

  // The picture's size in the file.
  int GetWidth() const;
  int GetHeight() const;

  // Decodes at 1/2, 1/4 or 1/8 of the size (DCT scaling), the smallest that
  // leaves 2, 3 or 4 times the target size; otherwise at full size. Before
  // Start().
  void ShrinkOnLoad(int nTargetW, int nTargetH);

  // The size the decoder will put out with the chosen scale. Before Start().
  void GetScaledSize(int& nWidth, int& nHeight);
  // Chroma upsampling by replication instead of interpolation: faster, and
  // invisible when a reduction by 2 or more follows. Before Start().
  void UseFastUpsampling();

  // Begins decoding; the output size is known afterwards.
  bool Start();
  int GetOutputWidth() const;
  int GetOutputHeight() const;
  // Decodes the next row as 24-bit BGR (3 * output width bytes).
  bool ReadRow(uint8_t* pRow);
  // Checks the end of the data after the last row.
  bool Finish();

  const std::string& GetError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_p;
};

// Encodes 24-bit BGR rows (top pointer, signed pitch) as a baseline JPEG,
// 4:2:0 (or one grey channel with bGrey), optimised Huffman tables, no
// metadata.
bool EncodeJpegBGR(const uint8_t* pTop, ptrdiff_t nPitch, int nWidth, int nHeight, int nQuality,
                   std::vector<uint8_t>& out, std::string& strError, bool bGrey = false);

// Picture formats the engine reads.
enum {
  PICTURE_UNKNOWN = 0,
  PICTURE_JPEG,
  PICTURE_PNG,
  PICTURE_WEBP,
  PICTURE_TIFF,
  PICTURE_HEIF,
  PICTURE_BMP,
};
// The format by the first bytes of a file (at least 12 are looked at).
int SniffPictureFormat(const uint8_t* pHead, size_t cbHead);

// Decodes a PNG, WebP, TIFF or HEIC/HEIF file held in memory into img (24-bit
// BGR, transparency laid on white, 16-bit samples to 8, the first frame),
// fills info and sets transform to the conversion of its embedded colour
// profile to sRGB (nullptr when none); the orientation and the conversion
// are left to the caller, which applies them after shrinking. fnDecodeSize receives the
// stored size and answers the smallest size worth decoding, which a codec
// that can shrink while decoding uses. False with a reason when the file is
// broken or would take more than nBudget bytes.
bool DecodeOtherPicture(int nFormat, const uint8_t* pData, size_t cbData, uint64_t nBudget,
                        const std::function<CSize(CSize)>& fnDecodeSize, CImg& img,
                        CPhotoInfo& info, std::shared_ptr<const CColourTransform>& transform,
                        std::string& strError);

// Decodes a BMP file image (uncompressed 1, 4, 8, 24 or 32 bits, or RLE8)
// into img. False with a reason when it is malformed or too large.
bool DecodeBmp(const uint8_t* pData, size_t cbData, uint64_t nBudget, CImg& img,
               std::string& strError);
