/*
 * Copies CImg pixels into wxWidgets images and bitmaps, and sets up surfaces and frames for
 * painting. The whole-picture calls pass through the rectangle version of MakeImage, which holds
 * the bounds check and the copy, and the bitmaps are built from its result. Failure is reported by
 * an invalid object or by false, so callers test the result before drawing.
 */
#include "imgbitmap.h"

wxImage MakeImage(const CImg& img) {
  if (img.IsNull()) return wxImage();
  return MakeImage(img, wxRect(0, 0, img.GetWidth(), img.GetHeight()));
}

wxImage MakeImage(const CImg& img, const wxRect& part) {
  // GetRight() is x + width - 1, the last column inside. In a picture 100 wide, x 60 with width 40
  // gives 99 and passes; width 41 gives 100 and is refused.
  if (img.IsNull() || part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0 ||
      part.GetRight() >= img.GetWidth() || part.GetBottom() >= img.GetHeight()) {
    return wxImage();
  }
  // false leaves the new pixels uncleared, which is fine because the loop overwrites every one.
  wxImage image(part.width, part.height, false);
  if (!image.IsOk()) return wxImage();
  unsigned char* pDst = image.GetData();
  for (int y = 0; y < part.height; ++y) {
    const uint8_t* pSrc = img.GetRow(part.y + y) + static_cast<size_t>(part.x) * 3;
    for (int x = 0; x < part.width; ++x, pSrc += 3, pDst += 3) {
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

wxBitmap MakeBitmap(const CImg& img, const wxRect& part) {
  wxImage image = MakeImage(img, part);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

bool CreateMemoryDC(wxDC* pTarget, std::unique_ptr<wxMemoryDC>& pMemDC,
                    std::unique_ptr<wxBitmap>& pBitmap, int cx, int cy, const wxColour& crFill) {
  if (cx <= 0 || cy <= 0) return false;
  // The bitmap takes the target's colour format, not the memory DC's.
  auto pBmp = pTarget ? std::make_unique<wxBitmap>(cx, cy, *pTarget)
                      : std::make_unique<wxBitmap>(cx, cy);
  if (!pBmp->IsOk()) return false;
  auto pDC = std::make_unique<wxMemoryDC>(*pBmp);
  if (!pDC->IsOk()) return false;
  if (crFill.IsOk()) {
    pDC->SetBackground(wxBrush(crFill));
    pDC->Clear();
  }
  // The caller's pointers change only after everything has succeeded. The DC goes first: if the
  // caller passes in an older pair, the old DC is destroyed while the bitmap selected into it
  // still exists.
  pMemDC = std::move(pDC);
  pBitmap = std::move(pBmp);
  return true;
}

void DrawFrameRect(wxDC& dc, const wxRect& rc, int n) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(0, 255, 0)));
  dc.DrawRectangle(rc.x, rc.y, n, rc.height);
  // With x 10, width 100 and n 3, GetRight() is 109 and the bar starts at 107, covering 107 to
  // 109, so it stays inside rc.
  dc.DrawRectangle(rc.GetRight() + 1 - n, rc.y, n, rc.height);
  dc.DrawRectangle(rc.x, rc.y, rc.width, n);
  dc.DrawRectangle(rc.x, rc.GetBottom() + 1 - n, rc.width, n);
  dc.SetBrush(wxNullBrush);
  dc.SetPen(wxNullPen);
}
