/*
 * Builds test pictures in memory or with command-line tools, compares them, and redirects TMPDIR
 * for a while. The generators write rows directly as three bytes per pixel in the order blue,
 * green, red, and the checks read them the same way. The same size and seed give the same noise on
 * every run.
 */
#include "imgfixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

void MakePhotoLike(CImg& img, int nWidth, int nHeight, uint32_t nSeed) {
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(img.Create(nWidth, nHeight));
  uint32_t state = nSeed * 2654435761u + 1;
  for (int y = 0; y < nHeight; ++y) {
    uint8_t* p = img.GetRow(y);
    for (int x = 0; x < nWidth; ++x, p += 3) {
      state = state * 1664525u + 1013904223u;
      // The top byte of the generator is used because its low bits repeat after short periods. The
      // noise runs from -12 to 11.
      const int noise = static_cast<int>((state >> 24) % 24) - 12;
      const double fx = static_cast<double>(x) / nWidth, fy = static_cast<double>(y) / nHeight;
      int b = static_cast<int>(60 + 120 * fx + 40 * std::sin(fy * 9.0));
      int g = static_cast<int>(90 + 100 * fy + 30 * std::cos(fx * 13.0));
      int r = static_cast<int>(200 - 150 * fx * fy);
      // A few sharp-edged blocks.
      if (((x * 7 / nWidth) + (y * 5 / nHeight)) % 3 == 0) {
        b /= 2;
        r = 255 - r / 3;
      }
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
      p[0] = clamp(b + noise);
      p[1] = clamp(g + noise);
      p[2] = clamp(r + noise);
    }
  }
}

void MakeFlat(CImg& img, int nWidth, int nHeight, uint8_t b, uint8_t g, uint8_t r) {
  ASSERT_TRUE(img.Create(nWidth, nHeight));
  for (int y = 0; y < nHeight; ++y) {
    uint8_t* p = img.GetRow(y);
    for (int x = 0; x < nWidth; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
}

void WriteJpeg(const CImg& img, const std::string& strPath, int nQuality) {
  ASSERT_NE(img.SaveJpeg(strPath, nQuality), 0) << img.GetLastError();
}

double MeanAbsDiff(const CImg& a, const CImg& b) {
  // A real difference is at most 255, so 1e9 makes every "close enough" check fail for pictures of
  // unequal size.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return 1e9;
  double sum = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    const uint8_t* p = a.GetRow(y);
    const uint8_t* q = b.GetRow(y);
    // Just the width times 3 colour bytes are compared, so padding at the end of a row has no
    // influence.
    for (int x = 0; x < a.GetWidth() * 3; ++x) sum += std::abs(p[x] - q[x]);
  }
  return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

bool RunCommand(const std::string& strCommand) { return std::system(strCommand.c_str()) == 0; }

bool WritePhonePortrait(const std::string& strPath) {
  const std::string q = "'" + strPath + "'";
  // Turning by 270 degrees clockwise moves the red square to the bottom left of the stored pixels.
  // Orientation 6 asks for another 90 degrees, which completes the circle. With -n, exiftool takes
  // the 6 as a number, not as a description.
  return RunCommand("convert -size 1080x1920 gradient:white-royalblue -fill 'rgb(255,0,0)' -draw "
                    "'rectangle 0,0 99,99' -rotate 270 -quality 90 " + q +
                    " && exiftool -q -overwrite_original -n -Orientation=6 " + q);
}

bool RedAtTopLeftOnly(const CImg& img) {
  const int w = img.GetWidth(), h = img.GetHeight();
  if (w < 20 || h < 20) return false;
  // The limits leave room for the colour shifts of JPEG compression, and sampling 10 pixels inside
  // avoids the blurred edges.
  auto red = [&img](int x, int y) {
    const uint8_t* p = img.GetRow(y) + 3 * x;  // blue, green, red
    return p[2] > 200 && p[1] < 60 && p[0] < 60;
  };
  return red(10, 10) && !red(w - 10, 10) && !red(10, h - 10) && !red(w - 10, h - 10);
}

PrivateTmpDir::PrivateTmpDir() {
  const char* old = std::getenv("TMPDIR");
  m_bHadOld = old != nullptr;
  if (old) m_strOld = old;
  // m_dir already exists here, so it lies under the previous TMPDIR. The old value was copied
  // first because setenv may invalidate what getenv returned.
  setenv("TMPDIR", m_dir.path().c_str(), 1);
}

PrivateTmpDir::~PrivateTmpDir() {
  // An unset variable differs from an empty one, hence the flag. The variable is restored before
  // the member m_dir removes its folder.
  if (m_bHadOld)
    setenv("TMPDIR", m_strOld.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

size_t PrivateTmpDir::RegularFiles() const {
  size_t n = 0;
  // Only the folder's top level is counted, not files in subfolders.
  for (const auto& e : std::filesystem::directory_iterator(m_dir.path())) n += e.is_regular_file();
  return n;
}
