// Trial encodings for the size search. Colour conversion, 4:2:0 chroma
// subsampling and the forward DCT do not depend on the quality, so they are
// done once (in floating point, as libjpeg's float DCT path does); each trial
// then only quantises the stored coefficients and lets libjpeg entropy-code
// them (jpeg_write_coefficients, optimised Huffman tables).
#include "jpegtrial.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <jpeglib.h>

#include "codec.h"

namespace {

// The AAN forward DCT of libjpeg's jfdctflt.c on the eight columns of a
// block at once (the inner loops run across columns, so they vectorise).
void DctColumns(float* d) {
  for (int i = 0; i < 8; ++i) {
    float* p0 = d + i;
    const float tmp0 = p0[0] + p0[56], tmp7 = p0[0] - p0[56];
    const float tmp1 = p0[8] + p0[48], tmp6 = p0[8] - p0[48];
    const float tmp2 = p0[16] + p0[40], tmp5 = p0[16] - p0[40];
    const float tmp3 = p0[24] + p0[32], tmp4 = p0[24] - p0[32];

    float tmp10 = tmp0 + tmp3;
    const float tmp13 = tmp0 - tmp3;
    float tmp11 = tmp1 + tmp2;
    float tmp12 = tmp1 - tmp2;
    p0[0] = tmp10 + tmp11;
    p0[32] = tmp10 - tmp11;
    const float z1 = (tmp12 + tmp13) * 0.707106781f;
    p0[16] = tmp13 + z1;
    p0[48] = tmp13 - z1;

    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const float z5 = (tmp10 - tmp12) * 0.382683433f;
    const float z2 = 0.541196100f * tmp10 + z5;
    const float z4 = 1.306562965f * tmp12 + z5;
    const float z3 = tmp11 * 0.707106781f;
    const float z11 = tmp7 + z3;
    const float z13 = tmp7 - z3;
    p0[40] = z13 + z2;
    p0[24] = z13 - z2;
    p0[8] = z11 + z4;
    p0[56] = z11 - z4;
  }
}

void Transpose(float* d) {
  for (int r = 0; r < 8; ++r)
    for (int c = r + 1; c < 8; ++c) std::swap(d[r * 8 + c], d[c * 8 + r]);
}

// Both passes; the result is transposed twice, so it ends in natural order.
void ForwardDct(float* d) {
  DctColumns(d);
  Transpose(d);
  DctColumns(d);
  Transpose(d);
}

const double kAanScale[8] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                             1.0, 0.785694958, 0.541196100, 0.275899379};

}  // namespace

CJpegTrialEncoder::CJpegTrialEncoder() = default;
CJpegTrialEncoder::~CJpegTrialEncoder() = default;

bool CJpegTrialEncoder::Prepare(const uint8_t* pTop, ptrdiff_t nPitch, int nWidth, int nHeight,
                                bool bGrey) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nComponents = bGrey ? 1 : 3;
  if (!pTop || nWidth <= 0 || nHeight <= 0 || nWidth > JPEG_MAX_DIMENSION ||
      nHeight > JPEG_MAX_DIMENSION)
    return false;
  // Luma blocks cover whole 16 x 16 MCUs; chroma has half the resolution.
  const int mcuW = (nWidth + 15) / 16, mcuH = (nHeight + 15) / 16;
  m_comp[0].nBlocksW = mcuW * 2;
  m_comp[0].nBlocksH = mcuH * 2;
  for (int c = 1; c < 3; ++c) {
    m_comp[c].nBlocksW = mcuW;
    m_comp[c].nBlocksH = mcuH;
  }
  try {
    for (int c = 0; c < 3; ++c)
      m_comp[c].coef.resize(c < m_nComponents ? static_cast<size_t>(m_comp[c].nBlocksW) *
                                                    m_comp[c].nBlocksH * 64
                                              : 0);
  } catch (const std::bad_alloc&) {
    return false;
  }

  // One row of MCUs at a time (16 picture rows), edges replicated out to
  // whole MCUs, samples centred on 0; only the coefficients are kept.
  const int pw = mcuW * 16;
  std::vector<float> y, cb, cr, rowCb, rowCr, prevCb, prevCr;
  try {
    y.resize(static_cast<size_t>(pw) * 16);
    cb.resize(static_cast<size_t>(pw / 2) * 8);
    cr.resize(cb.size());
    rowCb.resize(pw);
    rowCr.resize(pw);
    prevCb.resize(pw);
    prevCr.resize(pw);
  } catch (const std::bad_alloc&) {
    return false;
  }
  float block[64];
  for (int my = 0; my < mcuH; ++my) {
    for (int yy = 0; yy < 16; ++yy) {
      const int sy = my * 16 + yy < nHeight ? my * 16 + yy : nHeight - 1;
      const uint8_t* src = pTop + static_cast<ptrdiff_t>(sy) * nPitch;
      float* dy = &y[static_cast<size_t>(yy) * pw];
      for (int x = 0; x < nWidth; ++x) {
        const uint8_t* p = src + 3 * x;
        const float b = p[0], g = p[1], r = p[2];
        dy[x] = 0.29900f * r + 0.58700f * g + 0.11400f * b - 128.0f;
        rowCb[x] = -0.16874f * r - 0.33126f * g + 0.50000f * b;
        rowCr[x] = 0.50000f * r - 0.41869f * g - 0.08131f * b;
      }
      for (int x = nWidth; x < pw; ++x) {
        dy[x] = dy[nWidth - 1];
        rowCb[x] = rowCb[nWidth - 1];
        rowCr[x] = rowCr[nWidth - 1];
      }
      if (yy & 1) {
        float* dcb = &cb[static_cast<size_t>(yy / 2) * (pw / 2)];
        float* dcr = &cr[static_cast<size_t>(yy / 2) * (pw / 2)];
        for (int x = 0; x < pw / 2; ++x) {
          dcb[x] = 0.25f * (prevCb[2 * x] + prevCb[2 * x + 1] + rowCb[2 * x] + rowCb[2 * x + 1]);
          dcr[x] = 0.25f * (prevCr[2 * x] + prevCr[2 * x + 1] + rowCr[2 * x] + rowCr[2 * x + 1]);
        }
      } else {
        prevCb.swap(rowCb);
        prevCr.swap(rowCr);
      }
    }
    const std::vector<float>* strips[3] = {&y, &cb, &cr};
    for (int c = 0; c < m_nComponents; ++c) {
      Component& comp = m_comp[c];
      const int stride = comp.nBlocksW * 8;
      const int rows = c == 0 ? 2 : 1;
      for (int r = 0; r < rows; ++r)
        for (int bx = 0; bx < comp.nBlocksW; ++bx) {
          for (int k = 0; k < 8; ++k)
            std::memcpy(block + k * 8,
                        strips[c]->data() + static_cast<size_t>(r * 8 + k) * stride + bx * 8,
                        8 * sizeof(float));
          ForwardDct(block);
          const size_t at = (static_cast<size_t>(my * rows + r) * comp.nBlocksW + bx) * 64;
          std::memcpy(&comp.coef[at], block, sizeof block);
        }
    }
  }
  m_bPrepared = true;
  return true;
}

void CJpegTrialEncoder::Quantise(jpeg_compress_struct& c, int nQuality) const {
  c.image_width = static_cast<JDIMENSION>(m_nWidth);
  c.image_height = static_cast<JDIMENSION>(m_nHeight);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);  // YCbCr, 2x2 luma, 1x1 chroma
  // One grey channel, one block per MCU: the luma blocks laid out for 2x2
  // MCUs are a superset of what it needs.
  if (m_nComponents == 1) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  jpeg_set_quality(&c, nQuality, TRUE);
  c.optimize_coding = TRUE;

  jvirt_barray_ptr arrays[3];
  for (int ci = 0; ci < m_nComponents; ++ci) {
    arrays[ci] = (*c.mem->request_virt_barray)(
        reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, TRUE,
        static_cast<JDIMENSION>(m_comp[ci].nBlocksW), static_cast<JDIMENSION>(m_comp[ci].nBlocksH),
        static_cast<JDIMENSION>(c.comp_info[ci].v_samp_factor));
  }
  jpeg_write_coefficients(&c, arrays);
  for (int ci = 0; ci < m_nComponents; ++ci) {
    const jpeg_component_info& comp = c.comp_info[ci];
    const JQUANT_TBL* q = c.quant_tbl_ptrs[comp.quant_tbl_no];
    float divisor[64];
    for (int i = 0; i < 64; ++i)
      divisor[i] = static_cast<float>(
          1.0 / (q->quantval[i] * kAanScale[i / 8] * kAanScale[i % 8] * 8.0));
    const Component& src = m_comp[ci];
    for (int by = 0; by < src.nBlocksH; by += comp.v_samp_factor) {
      JBLOCKARRAY rows = (*c.mem->access_virt_barray)(
          reinterpret_cast<j_common_ptr>(&c), arrays[ci], static_cast<JDIMENSION>(by),
          static_cast<JDIMENSION>(comp.v_samp_factor), TRUE);
      for (int r = 0; r < comp.v_samp_factor && by + r < src.nBlocksH; ++r) {
        for (int bx = 0; bx < src.nBlocksW; ++bx) {
          const float* in = &src.coef[(static_cast<size_t>(by + r) * src.nBlocksW + bx) * 64];
          JCOEF* out = rows[r][bx];
          // Round to nearest, halves away from zero (libjpeg's float quantiser).
          for (int i = 0; i < 64; ++i)
            out[i] = static_cast<JCOEF>(static_cast<int>(in[i] * divisor[i] + 16384.5f) - 16384);
        }
      }
    }
  }
  jpeg_finish_compress(&c);
}

bool CJpegTrialEncoder::Encode(int nQuality, std::vector<uint8_t>& out, std::string& strError) const {
  if (!m_bPrepared) {
    strError = "nothing to encode";
    return false;
  }
  if (nQuality < 1) nQuality = 1;
  if (nQuality > 100) nQuality = 100;
  return CompressToMemory([&](jpeg_compress_struct& c) { Quantise(c, nQuality); }, out, strError);
}
