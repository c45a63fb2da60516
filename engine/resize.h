// The resize settings (eight integers that drive every resize, and the
// options this program added), a plain value; and the resizer of one file,
// which owns the temporary JPEG its last resize wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"
#include "newfile.h"
#include "photoinfo.h"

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
  // The photo stays upright and the target rectangle is turned to its
  // orientation instead. Outside the range of RESIZE.DAT's rotation byte, so
  // no value an older file holds reads as it (any other non-zero value turns
  // counter-clockwise); the file keeps it in a flag byte of its own.
  ROTATE_UPRIGHT = 0x100,
};

// What fresh settings start with (the 1600 x 1200 preset, photos kept
// upright). A RESIZE.DAT too short to hold a field keeps the defaults of the
// versions that wrote such files (320 x 240, clockwise), so that a stored
// file means what it meant.
constexpr int RESIZE_DEFAULT_WIDTH = 1600;
constexpr int RESIZE_DEFAULT_HEIGHT = 1200;
constexpr int RESIZE_DEFAULT_ROTATION = ROTATE_UPRIGHT;

// Outcomes of the size search.
enum {
  SEARCH_FOUND = 0,      // a fitting quality was found
  SEARCH_FAILED = 1,     // an encoding failed or came out empty
  SEARCH_EXHAUSTED = 2,  // not even quality 1 fits
};

// The search for the highest JPEG quality whose encoding is smaller than
// nLimitKB * 1024 bytes: passes with steps 33, 16, 8, 4, 2, 1 from quality
// 100. fnTrial(t) encodes at quality min(t, 100) (t exceeds 100 after 100
// fitted) and answers the size in bytes, or -1 when the encoding failed.
// On SEARCH_FOUND nQuality is the found quality, which is also the quality of
// the last trial.
int SearchQualityForSize(int nLimitKB, const std::function<int64_t(int nTrial)>& fnTrial,
                         int& nQuality);

// The longest side of a JPEG.
constexpr int RESIZE_MAX_SIDE = 65500;

// Whether ResizeFile can make an output of that size: each side at most
// RESIZE_MAX_SIDE, and the memory it takes (the picture, a turned copy and,
// with a size limit, the size search's coefficients) within the memory budget
// (CImg::GetMemoryBudget). The dialogs allow at most 4096 x 4096, but a
// settings file from elsewhere, or covering a rectangle with a long panorama,
// can ask for far more; such a resize fails with a reason before it takes
// the memory.
bool OutputFitsBudget(CSize size, bool bSizeLimit);

// The settings of a resize: copied, compared and stored whole (RESIZE.DAT).
struct CResizeSettings {
  bool operator==(const CResizeSettings& other) const;
  bool operator!=(const CResizeSettings& other) const { return !(*this == other); }

  // The two options of the further settings: "Keep date and camera
  // information" (on: METADATA_BASIC, or METADATA_ALL when a settings file
  // asked for everything; off: METADATA_NONE) and "Only shrink, never
  // enlarge".
  bool GetKeepPhotoInfo() const { return m_nMetadata != METADATA_NONE; }
  void SetKeepPhotoInfo(bool bKeep) {
    if (bKeep != GetKeepPhotoInfo()) m_nMetadata = bKeep ? METADATA_BASIC : METADATA_NONE;
  }
  bool GetNoEnlarge() const { return m_bNoEnlarge != 0; }
  void SetNoEnlarge(bool bOn) { m_bNoEnlarge = bOn ? 1 : 0; }

  // Decides, for an upright source of nSrcWidth x nSrcHeight, whether it is
  // first turned by 90 degrees (ROTATE_OFF, ROTATE_CLOCKWISE or
  // ROTATE_COUNTERCLOCKWISE is returned) and the output size. With
  // ROTATE_UPRIGHT the source is never turned: where it would be, the target
  // rectangle is turned instead. With the never-enlarge option a source
  // already inside the target keeps its size (in stretch mode each side is at
  // most the source's). Each side of the output is at least 1, whatever the
  // target (a stored width of 0 included).
  int ComputeTarget(int nSrcWidth, int nSrcHeight, CSize& sizeOut) const;

  int m_nWidth = RESIZE_DEFAULT_WIDTH;
  int m_nHeight = RESIZE_DEFAULT_HEIGHT;
  int m_bPortrait = 0;
  int m_nFileSizeKB = 0;  // 0: no limit, m_nQuality applies
  int m_nQuality = 80;
  int m_nAspectMode = ASPECT_INSCRIBE;
  int m_nInterpolation = INTERP_BICUBIC;
  int m_nRotation = RESIZE_DEFAULT_ROTATION;
  // Stored in RESIZE.DAT's reserved bytes, where an old file has 0: the
  // defaults are 0.
  int m_nMetadata = METADATA_BASIC;  // METADATA_*; other values act as METADATA_NONE
  int m_bNoEnlarge = 0;              // never enlarge a source already inside the target
  // Not used by the resize of one file: a batch run writes each output under
  // the source's folder relative to the folder it was added with.
  int m_bKeepFolders = 0;
};

// Resizes files with its settings and keeps what the last resize did,
// including the temporary file it wrote, which it deletes unless taken.
class CResize : public CResizeSettings {
 public:
  CResize() = default;
  explicit CResize(const CResizeSettings& settings) : CResizeSettings(settings) {}

  const CResizeSettings& GetSettings() const { return *this; }

  // Resizes one picture (any format CImg reads) into a new temporary JPEG:
  // decode upright and in sRGB, turn, scale, encode (grey for a grey source)
  // at m_nQuality or, with a size limit, at the highest quality that stays
  // under it, counting the photo information kept by m_nMetadata, which goes
  // into the file with orientation 1 (and is left out when not even quality
  // 1 fits with it). True when the file exists and meets the settings. The
  // file of an earlier resize not taken is deleted first; after false no
  // file remains, and m_strError says why. An output that OutputFitsBudget
  // refuses fails before any pixel memory.
  // pEncoded, when given, receives the bytes written, so a caller that
  // copies the file on need not read it back.
  bool ResizeFile(const std::string& strSource, std::vector<uint8_t>* pEncoded = nullptr);

  // The temporary JPEG of the last successful resize (empty: none).
  const std::string& GetOutputFile() const { return m_output.GetPath(); }
  // Hands that file over; the object then owns none.
  CTempFile TakeOutputFile() { return std::move(m_output); }

  // Not settings: what the last ResizeFile did.
  std::string m_strError;  // why it failed
  int m_nQualityUsed = 0;  // the quality of the file it wrote
  CSize m_sizeOutput;      // the pixel size of that file
  // Called for each trial of the size search with the trial value and the
  // encoded size (for tests and diagnostics).
  std::function<void(int nTrial, int64_t nBytes)> m_fnTrialObserver;
  // Asked once the source's size is known, once it is decoded and before
  // each trial encoding: true gives up (a preview that a newer one
  // superseded). The resize then fails with "cancelled" and leaves no file.
  std::function<bool()> m_fnCancelled;

 private:
  CTempFile m_output;
};
