// One picture encoded as JPEG at many qualities, for the size search: the
// work that does not depend on the quality (colour conversion, 4:2:0
// subsampling, forward DCT) is done once by Prepare; Encode then quantises
// and entropy-codes. Baseline, optimised Huffman tables, no metadata.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct jpeg_compress_struct;

class CJpegTrialEncoder {
 public:
  CJpegTrialEncoder();
  ~CJpegTrialEncoder();
  CJpegTrialEncoder(const CJpegTrialEncoder&) = delete;
  CJpegTrialEncoder& operator=(const CJpegTrialEncoder&) = delete;

  // Takes 24-bit BGR rows (top pointer, signed pitch); with bGrey only the
  // luma is kept and the JPEGs have one channel. False when the size is out
  // of JPEG's range or memory runs out.
  bool Prepare(const uint8_t* pTop, ptrdiff_t nPitch, int nWidth, int nHeight, bool bGrey = false);
  // The JPEG at that quality (1..100).
  bool Encode(int nQuality, std::vector<uint8_t>& out, std::string& strError) const;

 private:
  struct Component {
    int nBlocksW = 0;
    int nBlocksH = 0;
    std::vector<float> coef;  // 64 per block, natural order, rows of blocks
  };
  // Sets up the compression, quantises the coefficients for nQuality and
  // lets libjpeg write them.
  void Quantise(jpeg_compress_struct& c, int nQuality) const;

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nComponents = 3;
  bool m_bPrepared = false;
  Component m_comp[3];
};
