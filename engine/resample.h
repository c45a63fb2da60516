// The resampler: separable two-pass convolution of 24-bit BGR rows.
// Weights are computed once per axis. The high-quality bicubic and bilinear
// kernels are prefiltered (their support widens with the reduction factor);
// nearest neighbour is point sampling; INTERP_NONE (and any unknown setting)
// is plain bilinear without prefilter, the usual default of a graphics layer.
// Input rows are pushed one at a time, top to bottom, so a decoder can feed
// scanlines straight in without keeping the whole source picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CRowResampler {
 public:
  CRowResampler();
  ~CRowResampler();
  CRowResampler(const CRowResampler&) = delete;
  CRowResampler& operator=(const CRowResampler&) = delete;

  // Prepares a scaling of nInW x nInH to nOutW x nOutH; output row y is
  // written at pOutTop + y * nOutPitch (3 bytes per pixel). False when a
  // size is not positive or memory runs out.
  bool Init(int nInW, int nInH, int nOutW, int nOutH, int nInterpolation, uint8_t* pOutTop,
            ptrdiff_t nOutPitch);
  // Whether input row y (the next one) contributes to any output row; a
  // caller may skip the pixels of a row that does not, but still pushes it.
  bool RowNeeded(int y) const;
  // Where the next input row may be decoded in place (saving a copy), or
  // nullptr; pass that pointer to PushRow afterwards.
  uint8_t* GetRowBuffer();
  // Takes the next input row (nInW pixels, BGR) and writes every output row
  // that is complete with it. pRow may be nullptr for a row not needed.
  void PushRow(const uint8_t* pRow);
  // True when every output row has been written.
  bool Done() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_p;
};

// Scales a whole picture (rows addressed by top pointer and signed pitch).
bool ResampleBGR(const uint8_t* pSrcTop, ptrdiff_t nSrcPitch, int nInW, int nInH, uint8_t* pDstTop,
                 ptrdiff_t nDstPitch, int nOutW, int nOutH, int nInterpolation);
