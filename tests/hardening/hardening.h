// Shared pieces of the hardening tests: a private temporary folder for the
// engine's working files, real JPEG files, and quillmon-batch run as a program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command.h"
#include "imgfixtures.h"
#include "resize.h"
#include "tempdir.h"

// Runs quillmon-batch with the arguments (already quoted as the shell needs),
// prefixed by a shell snippet (e.g. "ulimit -f 8;"); out holds its standard
// output and error together.
CommandRun RunQuillmonBatch(const std::string& args, const std::string& prefix = std::string());

// The text in single quotes for the shell.
std::string Q(const std::string& s);

// Names of the entries of a folder (not recursive), sorted.
std::vector<std::string> ListFolder(const std::string& folder);

// True when the file decodes as a JPEG of that size.
bool IsJpegOfSize(const std::string& path, int nWidth, int nHeight);

// Number of open file descriptors of this process.
size_t OpenDescriptors();

// Each test gets a private TMPDIR (where ResizeFile puts its working files),
// a folder for sources and outputs, and small settings.
class HardeningTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A real 160 x 120 JPEG of that name under m_dir.
  std::string Photo(const std::string& name, uint32_t nSeed = 1);
  // Regular files left in the private TMPDIR.
  size_t TempFiles() const { return m_tmp.RegularFiles(); }

  PrivateTmpDir m_tmp;
  TempDir m_dir;
  CResizeSettings m_settings;
};

// Writes a JPEG of that size row by row (a smooth gradient), without ever
// holding the picture: big test pictures cost no memory. bArithmetic chooses
// arithmetic coding instead of Huffman.
void WriteStreamedJpeg(const std::string& path, int nWidth, int nHeight, bool bArithmetic = false);
