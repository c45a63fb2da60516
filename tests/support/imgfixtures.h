// Pictures made at test time for the image tests.
#pragma once

#include <cstdint>
#include <string>

#include "img.h"
#include "tempdir.h"

// A picture with smooth gradients, fine texture and sharp edges, roughly
// what a photo gives a resampler and an encoder.
void MakePhotoLike(CImg& img, int nWidth, int nHeight, uint32_t nSeed = 1);

// A picture of one colour.
void MakeFlat(CImg& img, int nWidth, int nHeight, uint8_t b, uint8_t g, uint8_t r);

// Writes img as a JPEG file at that quality (fails the test on error).
void WriteJpeg(const CImg& img, const std::string& strPath, int nQuality = 90);

// Mean absolute difference of two pictures of one size, per channel value.
double MeanAbsDiff(const CImg& a, const CImg& b);

// Runs a shell command line; true when it exits with 0.
bool RunCommand(const std::string& strCommand);

// A phone's portrait photo as phones store it: 1080 x 1920 upright, with a
// red 100 x 100 square at its top-left corner, stored sideways (1920 x 1080
// pixels) and tagged with orientation 6 (made with ImageMagick and
// exiftool). False when the tools failed.
bool WritePhonePortrait(const std::string& strPath);

// Whether the picture's top-left corner (at 10, 10) is red and its other
// corners are not: the portrait above, upright.
bool RedAtTopLeftOnly(const CImg& img);

// Points TMPDIR at a private folder while it lives (the engine puts its
// working files there), so a test can count what a resize leaves behind.
class PrivateTmpDir {
 public:
  PrivateTmpDir();
  ~PrivateTmpDir();
  PrivateTmpDir(const PrivateTmpDir&) = delete;
  PrivateTmpDir& operator=(const PrivateTmpDir&) = delete;
  // The folder, ending with '/'.
  const std::string& path() const { return m_dir.path(); }
  // Regular files in it now.
  size_t RegularFiles() const;

 private:
  TempDir m_dir;
  std::string m_strOld;
  bool m_bHadOld = false;
};
