#include "resize.h"

#include <utility>

void CResize::CopySettingsFrom(const CResize& other) {
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_bPortrait = other.m_bPortrait;
  m_nFileSizeKB = other.m_nFileSizeKB;
  m_nQuality = other.m_nQuality;
  m_nAspectMode = other.m_nAspectMode;
  m_nInterpolation = other.m_nInterpolation;
  m_nRotation = other.m_nRotation;
}

bool CResize::SameSettings(const CResize& other) const {
  return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight &&
         m_bPortrait == other.m_bPortrait && m_nFileSizeKB == other.m_nFileSizeKB &&
         m_nQuality == other.m_nQuality && m_nAspectMode == other.m_nAspectMode &&
         m_nInterpolation == other.m_nInterpolation && m_nRotation == other.m_nRotation;
}

int CResize::ComputeTarget(int nSrcWidth, int nSrcHeight, CSize& sizeOut) const {
  int nTargetW = m_nWidth;
  int nTargetH = m_nHeight;
  // Portrait only turns a landscape target; a square or tall one stays.
  if (m_bPortrait && nTargetW > nTargetH) std::swap(nTargetW, nTargetH);

  if (m_nAspectMode == ASPECT_STRETCH) {
    sizeOut = CSize(nTargetW, nTargetH);
    return ROTATE_OFF;
  }

  // Turn the source when its orientation differs from the target's; a square
  // target has no orientation unless portrait is on.
  bool bRotate = false;
  if (m_nRotation != ROTATE_OFF && nSrcWidth != nSrcHeight) {
    bRotate = (nSrcWidth > nSrcHeight && nTargetW < nTargetH) ||
              (nSrcWidth < nSrcHeight && nTargetW > nTargetH) ||
              (m_bPortrait && nSrcWidth > nSrcHeight);
  }
  int nRotation = ROTATE_OFF;
  CSize size(nSrcWidth, nSrcHeight);
  if (bRotate) {
    nRotation = m_nRotation == ROTATE_CLOCKWISE ? ROTATE_CLOCKWISE : ROTATE_COUNTERCLOCKWISE;
    size = CSize(nSrcHeight, nSrcWidth);
  }

  if (m_nAspectMode == ASPECT_INSCRIBE)
    InscribeSize(size, nTargetW, nTargetH);
  else
    OutscribeSize(size, nTargetW, nTargetH);
  sizeOut = size;
  return nRotation;
}
