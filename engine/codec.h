// JPEG and BMP codecs behind CImg. The JPEG decoder reads scanlines in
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

class CImg;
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

  // Opens a file, or bytes that must outlive the decoder, and reads the
  // header. False when it cannot be read, is no JPEG, or claims more pixels
  // than nMaxPixels.
  bool OpenFile(const std::string& strPath, uint64_t nMaxPixels);
  bool OpenMemory(const uint8_t* pData, size_t cbData, uint64_t nMaxPixels);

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
// 4:2:0, optimised Huffman tables, no metadata.
bool EncodeJpegBGR(const uint8_t* pTop, ptrdiff_t nPitch, int nWidth, int nHeight, int nQuality,
                   std::vector<uint8_t>& out, std::string& strError);

// Decodes a BMP file image (uncompressed 1, 4, 8, 24 or 32 bits, or RLE8)
// into img. False with a reason when it is malformed or too large.
bool DecodeBmp(const uint8_t* pData, size_t cbData, uint64_t nMaxPixels, CImg& img,
               std::string& strError);
