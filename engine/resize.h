// The resize settings record: eight integers that drive every resize, and the
// path of the temporary file the record's last resize wrote.
#pragma once

#include <string>

#include "geometry.h"

enum {
  ASPECT_STRETCH = 0,
  ASPECT_INSCRIBE = 1,
  ASPECT_OUTSCRIBE = 2,
};

enum {
  INTERP_BICUBIC = 0,
  INTERP_BILINEAR = 1,
  INTERP_NEAREST = 2,
  INTERP_NONE = 3,
};

enum {
  ROTATE_OFF = 0,
  ROTATE_CLOCKWISE = 1,
  ROTATE_COUNTERCLOCKWISE = 2,
};

class CResize {
 public:
  CResize() = default;
  // A record is never copied whole: m_strOutputFile belongs to the object
  // that made the file. Copy the settings with CopySettingsFrom().
  CResize(const CResize&) = delete;
  CResize& operator=(const CResize&) = delete;

  // Copies the eight settings, in order, and nothing else.
  void CopySettingsFrom(const CResize& other);
  // True when the eight settings are equal.
  bool SameSettings(const CResize& other) const;

  // Decides, for a source of nSrcWidth x nSrcHeight, whether it is first
  // turned by 90 degrees (ROTATE_OFF, ROTATE_CLOCKWISE or
  // ROTATE_COUNTERCLOCKWISE is returned) and the output size.
  int ComputeTarget(int nSrcWidth, int nSrcHeight, CSize& sizeOut) const;

  int m_nWidth = 320;
  int m_nHeight = 240;
  int m_bPortrait = 0;
  int m_nFileSizeKB = 0;  // 0: no limit, m_nQuality applies
  int m_nQuality = 80;
  int m_nAspectMode = ASPECT_INSCRIBE;
  int m_nInterpolation = INTERP_BICUBIC;
  int m_nRotation = ROTATE_CLOCKWISE;
  std::string m_strOutputFile;
};
