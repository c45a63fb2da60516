// The BMP reader for the program's own pictures: Windows bitmaps with a
// BITMAPINFOHEADER (or a later, longer header), uncompressed 1, 4, 8, 24 or
// 32 bits per pixel, or RLE8. Every offset and size is checked against the
// data before it is used.
#include <cstring>

#include "codec.h"
#include "img.h"

namespace {

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string& strError, const char* pszWhy) {
  strError = pszWhy;
  return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* pData, size_t cbData, uint64_t nBudget, CImg& img,
               std::string& strError) {
  if (cbData < 14 + 40 || pData[0] != 'B' || pData[1] != 'M')
    return Fail(strError, "not a BMP picture");
  const uint8_t* info = pData + 14;
  const uint32_t headerSize = U32(info);
  if (headerSize < 40 || 14 + static_cast<uint64_t>(headerSize) > cbData)
    return Fail(strError, "unsupported BMP header");
  const int32_t width = static_cast<int32_t>(U32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(U32(info + 8));
  const int bpp = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  const uint32_t bitsOffset = U32(pData + 10);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
    return Fail(strError, "BMP has no pixels");
  const bool bTopDown = rawHeight < 0;
  const int height = bTopDown ? -rawHeight : rawHeight;
  if (static_cast<uint64_t>(width) * height * 3 > nBudget)
    return Fail(strError, "BMP is larger than the pixel limit");
  const bool bRle8 = compression == 1 && bpp == 8;
  if (!(compression == 0 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)) &&
      !bRle8)
    return Fail(strError, "unsupported BMP format");
  if (bitsOffset >= cbData) return Fail(strError, "BMP pixel data missing");

  uint8_t palette[256][3] = {};
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    if (colorsUsed == 0 || colorsUsed > maxColors) colorsUsed = maxColors;
    const uint64_t palOffset = 14 + static_cast<uint64_t>(headerSize);
    if (palOffset + colorsUsed * 4ull > bitsOffset) return Fail(strError, "BMP palette truncated");
    for (uint32_t i = 0; i < colorsUsed; ++i)
      std::memcpy(palette[i], pData + palOffset + i * 4, 3);
  }

  CImg out;
  if (!out.Create(width, height)) return Fail(strError, "out of memory");
  // Rows are stored bottom-up unless the height is negative.
  auto destRow = [&](int fileRow) { return out.GetRow(bTopDown ? fileRow : height - 1 - fileRow); };
  const uint8_t* bits = pData + bitsOffset;
  const size_t cbBits = cbData - bitsOffset;

  if (!bRle8) {
    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    if (stride * height > cbBits) return Fail(strError, "BMP pixel data truncated");
    for (int r = 0; r < height; ++r) {
      const uint8_t* s = bits + stride * r;
      uint8_t* d = destRow(r);
      for (int x = 0; x < width; ++x, d += 3) {
        switch (bpp) {
          case 24: std::memcpy(d, s + 3 * x, 3); break;
          case 32: std::memcpy(d, s + 4 * x, 3); break;
          case 8: std::memcpy(d, palette[s[x]], 3); break;
          case 4: std::memcpy(d, palette[(s[x / 2] >> (x % 2 ? 0 : 4)) & 15], 3); break;
          default: std::memcpy(d, palette[(s[x / 8] >> (7 - x % 8)) & 1], 3); break;
        }
      }
    }
  } else {
    // RLE8: pixels the codes skip stay at palette colour 0.
    for (int r = 0; r < height; ++r) {
      uint8_t* d = destRow(r);
      for (int x = 0; x < width; ++x) std::memcpy(d + 3 * x, palette[0], 3);
    }
    size_t i = 0;
    int x = 0, r = 0;
    while (r < height) {
      if (i + 2 > cbBits) return Fail(strError, "BMP RLE data truncated");
      const int n = bits[i], v = bits[i + 1];
      i += 2;
      if (n > 0) {  // a run of n pixels of colour v
        for (int k = 0; k < n && x < width; ++k, ++x) std::memcpy(destRow(r) + 3 * x, palette[v], 3);
      } else if (v == 0) {  // end of line
        x = 0;
        ++r;
      } else if (v == 1) {  // end of picture
        break;
      } else if (v == 2) {  // move right and down
        if (i + 2 > cbBits) return Fail(strError, "BMP RLE data truncated");
        x += bits[i];
        r += bits[i + 1];
        i += 2;
      } else {  // v literal pixels, padded to an even count of bytes
        if (i + v + (v & 1) > cbBits) return Fail(strError, "BMP RLE data truncated");
        for (int k = 0; k < v; ++k, ++x)
          if (x < width && r < height) std::memcpy(destRow(r) + 3 * x, palette[bits[i + k]], 3);
        i += v + (v & 1);
      }
    }
  }
  out.MoveTo(img);
  return true;
}
