/*
 * Helpers for tests that work on real files: they run the batch program through a shell, make JPEG
 * inputs, and examine what is left afterwards. Paths are quoted with Q before they go into a
 * command, and results are inspected by listing a folder or decoding a file.
 */
#include "hardening.h"

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "img.h"
#include "imgfixtures.h"

CommandRun RunQuillmonBatch(const std::string& args, const std::string& prefix) {
  return RunCommandLine(prefix + " '" + QUILLMON_BATCH + "' " + args + " 2>&1");
}

std::string Q(const std::string& s) { return "'" + s + "'"; }

// A folder that cannot be opened gives an empty list, just as an empty one does. The names are
// sorted because readdir returns them in no fixed order.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsJpegOfSize(const std::string& path, int nWidth, int nHeight) {
  CImg img;
  CSize size(0, 0);
  return img.LoadFile(path, size, false) == 0 && img.GetWidth() == nWidth &&
         img.GetHeight() == nHeight;
}

// The count includes the descriptor opendir holds while listing, so compare two counts rather than
// reading one as exact.
size_t OpenDescriptors() { return ListFolder("/proc/self/fd").size(); }

// The target has the 4:3 shape of the 160 x 120 test photos, so inscribing them fills it exactly.
void HardeningTest::SetUp() {
  m_settings.m_nWidth = 64;
  m_settings.m_nHeight = 48;
  m_settings.m_nQuality = 70;
}

std::string HardeningTest::Photo(const std::string& name, uint32_t nSeed) {
  CImg img;
  MakePhotoLike(img, 160, 120, nSeed);
  WriteJpeg(img, m_dir / name);
  return m_dir / name;
}

void WriteStreamedJpeg(const std::string& path, int nWidth, int nHeight, bool bArithmetic) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failure returns from this function only; the calling test runs on.
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(nWidth);
  c.image_height = static_cast<JDIMENSION>(nHeight);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  // Must follow jpeg_set_defaults, which resets this field.
  c.arith_code = bArithmetic ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(nWidth) * 3);
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < nWidth; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(x * 255 / nWidth);
      row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / nHeight);
      row[3 * x + 2] = 128;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  // Writes out what is still buffered, so it has to come before fclose.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}
