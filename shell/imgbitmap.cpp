/*
 * Copies a picture pixel by pixel into a wxImage, from which the bitmap is made; a failure at
 * either step yields an invalid object.
 */
#include "imgbitmap.h"

wxImage MakeImage(const CImg& img) {
  if (img.IsNull()) return wxImage();
  const int w = img.GetWidth();
  const int h = img.GetHeight();
  // Not cleared first, since the loops below write every pixel.
  wxImage image(w, h, false);
  if (!image.IsOk()) return wxImage();
  unsigned char* pDst = image.GetData();
  for (int y = 0; y < h; ++y) {
    const uint8_t* pSrc = img.GetRow(y);
    for (int x = 0; x < w; ++x, pSrc += 3, pDst += 3) {
      // BGR in the buffer, RGB in the image.
      pDst[0] = pSrc[2];
      pDst[1] = pSrc[1];
      pDst[2] = pSrc[0];
    }
  }
  return image;
}

wxBitmap MakeBitmap(const CImg& img) {
  wxImage image = MakeImage(img);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
