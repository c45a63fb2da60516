/*
 * Holds the window-free calculations behind the settings dialogs. Presets and toggle groups
 * translate between stored values and control marks in both directions, and the validation answers
 * with a code instead of changing anything. The navigator functions form a loop: a pan position
 * gives a frame, a drag moves that frame, and the moved frame gives the new pan position. They
 * keep no state between calls, so callers pass in whatever was current.
 */
#include "settingsform.h"

const SizePreset kSizePresets[14] = {
    {IDC_SIZE_160X120, 160, 120},     {IDC_SIZE_320X240, 320, 240},
    {IDC_SIZE_640X480, 640, 480},     {IDC_SIZE_800X600, 800, 600},
    {IDC_SIZE_1024X768, 1024, 768},   {IDC_SIZE_1280X1024, 1280, 1024},
    {IDC_SIZE_1600X1200, 1600, 1200}, {IDC_SIZE_32X32, 32, 32},
    {IDC_SIZE_64X64, 64, 64},         {IDC_SIZE_128X128, 128, 128},
    {IDC_SIZE_256X256, 256, 256},     {IDC_SIZE_512X512, 512, 512},
    {IDC_SIZE_1024X1024, 1024, 1024}, {IDC_SIZE_2048X2048, 2048, 2048},
};

int MatchSizePreset(const CResizeSettings& r) {
  // With portrait on, a record of 1200 x 1600 is compared as 1600 x 1200 and finds that preset,
  // while 1600 x 1200 is compared as 1200 x 1600 and counts as custom.
  int first = r.m_bPortrait ? r.m_nHeight : r.m_nWidth;
  int second = r.m_bPortrait ? r.m_nWidth : r.m_nHeight;
  for (const SizePreset& p : kSizePresets) {
    if (p.nWidth == first && p.nHeight == second) return p.nRadioId;
  }
  return IDC_SIZE_CUSTOM;
}

const SizePreset* FindSizePreset(int nRadioId) {
  for (const SizePreset& p : kSizePresets) {
    if (p.nRadioId == nRadioId) return &p;
  }
  return nullptr;
}

int ValidateSettings(bool bCustomSize, int nWidth, int nHeight, bool bFileSizeMode,
                     int nFileSizeKB) {
  auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  // The size is checked first, so when both are out of range the size is reported. Both bounds are
  // inclusive.
  if (bCustomSize && !(inRange(nWidth, 16, 4096) && inRange(nHeight, 16, 4096)))
    return SETTINGS_BAD_SIZE;
  if (bFileSizeMode && !inRange(nFileSizeKB, 1, 8192)) return SETTINGS_BAD_FILESIZE;
  return SETTINGS_VALID;
}

int ValidateSettings(const CResizeSettings& settings, bool bCustomSize, bool bFileSizeMode) {
  return ValidateSettings(bCustomSize, settings.m_nWidth, settings.m_nHeight, bFileSizeMode,
                          settings.m_nFileSizeKB);
}

void NormaliseSettings(CResizeSettings& settings, bool bFileSizeMode) {
  if (!bFileSizeMode) settings.m_nFileSizeKB = 0;
}

ToggleGroup ToggleGroupFromValue(int nValue, int nThirdValue) {
  ToggleGroup g;
  g.bOn = nValue != 0;
  g.bFirst = nValue == 1;
  g.bThird = nThirdValue != 0 && nValue == nThirdValue;
  // Takes every other non-zero value: a stored 7 marks the second radio, and ToggleGroupValue then
  // returns 2 for it.
  g.bSecond = g.bOn && !g.bFirst && !g.bThird;
  return g;
}

int ToggleGroupValue(ToggleGroup& g, int nThirdValue) {
  if (!g.bOn) return 0;
  if (g.bFirst) return 1;
  if (g.bSecond) return 2;
  // Reached with the third radio marked or with none; setting the mark makes the group show the
  // value returned.
  if (nThirdValue != 0) {
    g.bThird = true;
    return nThirdValue;
  }
  g.bFirst = true;
  return 1;
}

CRect NavigatorFrame(const CRect& rcImage, CSize sizeResult, CSize ptPan, CSize sizeShown) {
  const int fw = rcImage.Width(), fh = rcImage.Height();
  if (sizeResult.cx <= 0 || sizeResult.cy <= 0) return rcImage;
  CRect f;
  f.left = RoundHalfUp(static_cast<double>(ptPan.cx) * fw / sizeResult.cx);
  f.top = RoundHalfUp(static_cast<double>(ptPan.cy) * fh / sizeResult.cy);
  // The width is rounded apart from the left edge, so panning does not make the frame grow or
  // shrink by a pixel. With an image 200 wide, a result of 1000, pan 250 and 500 shown, left is 50
  // and right 150, before the image's own offset is added.
  f.right = f.left + RoundHalfUp(static_cast<double>(sizeShown.cx) / sizeResult.cx * fw);
  f.bottom = f.top + RoundHalfUp(static_cast<double>(sizeShown.cy) / sizeResult.cy * fh);
  f.left += rcImage.left;
  f.right += rcImage.left;
  f.top += rcImage.top;
  f.bottom += rcImage.top;
  return f;
}

CRect DragNavigatorFrame(const CRect& rcStart, int dx, int dy, const CRect& rcImage) {
  CRect f = rcStart;
  const int w = f.Width(), h = f.Height();
  f.left += dx;
  f.top += dy;
  if (f.left < rcImage.left) f.left = rcImage.left;
  if (f.top < rcImage.top) f.top = rcImage.top;
  // The right and bottom limits come last and win: a frame 120 wide in an image from 0 to 100 ends
  // with left at -20.
  if (f.left + w > rcImage.right) f.left = rcImage.right - w;
  if (f.top + h > rcImage.bottom) f.top = rcImage.bottom - h;
  f.right = f.left + w;
  f.bottom = f.top + h;
  return f;
}

// Reverses the scaling of NavigatorFrame: a frame 50 pixels into an image 200 wide, for a result
// of 1000, gives pan 250. An empty image gives 0, 0, which avoids dividing by zero.
CSize PanFromNavigatorFrame(const CRect& rcFrame, const CRect& rcImage, CSize sizeResult) {
  if (rcImage.Width() <= 0 || rcImage.Height() <= 0) return CSize(0, 0);
  return CSize(RoundHalfUp(static_cast<double>(sizeResult.cx) / rcImage.Width() *
                           (rcFrame.left - rcImage.left)),
               RoundHalfUp(static_cast<double>(sizeResult.cy) / rcImage.Height() *
                           (rcFrame.top - rcImage.top)));
}
