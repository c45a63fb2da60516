#include "img.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "codec.h"
#include "newfile.h"
#include "pathfuncs.h"
#include "resample.h"
#include "resize.h"
#include "resource.h"

namespace {

std::atomic<uint64_t> g_nMaxPixels{100'000'000};
std::atomic<bool> g_bShrinkOnLoad{true};

// The engine's encoders, in the order FindEncoderClsid walks them: JPEG is
// the only format the engine writes.
struct CodecEntry {
  const char* pszMime;
  CLSID clsid;
};
const CodecEntry kEncoders[] = {
    {"image/jpeg", {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
};

}  // namespace

bool CLSID::operator==(const CLSID& o) const {
  return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 &&
         std::memcmp(Data4, o.Data4, sizeof Data4) == 0;
}

int FindEncoderClsid(const char* pszMime, CLSID* pClsid) {
  if (!pszMime) return -1;
  for (size_t i = 0; i < sizeof kEncoders / sizeof kEncoders[0]; ++i) {
    if (std::strcmp(kEncoders[i].pszMime, pszMime) == 0) {
      if (pClsid) *pClsid = kEncoders[i].clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CImg::SetMaxPixels(uint64_t nPixels) { g_nMaxPixels = nPixels; }
uint64_t CImg::GetMaxPixels() { return g_nMaxPixels; }
void CImg::SetShrinkOnLoad(bool bOn) { g_bShrinkOnLoad = bOn; }

bool CImg::Create(int nWidth, int nHeight, bool bTopDown) {
  if (nWidth <= 0 || nHeight <= 0 ||
      static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight) > g_nMaxPixels)
    return false;
  const size_t pitch = Pitch24(nWidth);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[pitch * nHeight]);
  if (!data) return false;
  m_pData = std::move(data);
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  if (bTopDown) {
    m_pTop = m_pData.get();
    m_nPitch = static_cast<int>(pitch);
  } else {
    m_pTop = m_pData.get() + pitch * (nHeight - 1);
    m_nPitch = -static_cast<int>(pitch);
  }
  return true;
}

void CImg::Destroy() {
  m_pData.reset();
  m_pTop = nullptr;
  m_nWidth = m_nHeight = m_nPitch = 0;
}

void CImg::MoveTo(CImg& other) {
  other.m_pData = std::move(m_pData);
  other.m_pTop = m_pTop;
  other.m_nWidth = m_nWidth;
  other.m_nHeight = m_nHeight;
  other.m_nPitch = m_nPitch;
  Destroy();
}

int CImg::LoadFile(const std::string& strPath, CSize& size, bool bFit) {
  const CSize wanted = size;
  auto target = [&](CSize src) {
    if (wanted.cx == 0 || wanted.cy == 0) return src;
    CSize out = wanted;
    if (bFit) {
      out = src;
      InscribeSize(out, wanted.cx, wanted.cy);
    }
    return out;
  };
  return LoadFileScaled(strPath, target, INTERP_BICUBIC, size);
}

int CImg::LoadFileScaled(const std::string& strPath, const std::function<CSize(CSize)>& fnTarget,
                         int nInterpolation, CSize& sizeSource) {
  m_strError.clear();
  Destroy();
  CJpegDecoder dec;
  if (!dec.OpenFile(strPath, g_nMaxPixels)) {
    m_strError = dec.GetError();
    return -1;
  }
  const CSize src(dec.GetWidth(), dec.GetHeight());
  const CSize out = fnTarget(src);
  if (out.cx <= 0 || out.cy <= 0 ||
      static_cast<uint64_t>(out.cx) * static_cast<uint64_t>(out.cy) > g_nMaxPixels) {
    m_strError = "target size out of range";
    return -1;
  }
  // Shrink-on-load leaves at least twice the target for the resampler, so the
  // kernel still sees the detail it filters (CJpegDecoder::ShrinkOnLoad);
  // point sampling and the plain mode would change their look, so they
  // always get the full picture.
  const bool bPrefiltered = nInterpolation == INTERP_BICUBIC || nInterpolation == INTERP_BILINEAR;
  if (g_bShrinkOnLoad && out != src && bPrefiltered && out.cx * 2 <= src.cx && out.cy * 2 <= src.cy)
    dec.ShrinkOnLoad(out.cx, out.cy);
  int nScaledW = 0, nScaledH = 0;
  dec.GetScaledSize(nScaledW, nScaledH);
  if (bPrefiltered && out.cx * 2 <= nScaledW && out.cy * 2 <= nScaledH) dec.UseFastUpsampling();
  if (!dec.Start()) {
    m_strError = dec.GetError();
    return -1;
  }
  const int w = dec.GetOutputWidth(), h = dec.GetOutputHeight();
  CImg img;
  if (!img.Create(out.cx, out.cy, true)) {
    m_strError = "out of memory";
    return -1;
  }
  if (out.cx == w && out.cy == h) {
    for (int y = 0; y < h; ++y) {
      if (!dec.ReadRow(img.GetRow(y))) {
        m_strError = dec.GetError();
        return -1;
      }
    }
  } else {
    CRowResampler rs;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(w) * 3]);
    if (!row || !rs.Init(w, h, out.cx, out.cy, nInterpolation, img.GetBits(), img.GetPitch())) {
      m_strError = "out of memory";
      return -1;
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* dst = rs.GetRowBuffer();
      if (!dst) dst = row.get();
      if (!dec.ReadRow(dst)) {
        m_strError = dec.GetError();
        return -1;
      }
      rs.PushRow(dst);
    }
  }
  if (!dec.Finish()) {
    m_strError = dec.GetError();
    return -1;
  }
  img.MoveTo(*this);
  sizeSource = src;
  return 0;
}

int CImg::LoadFromMemory(const void* pData, size_t cbData) {
  m_strError.clear();
  const auto* p = static_cast<const uint8_t*>(pData);
  if (!p || cbData < 2) {
    m_strError = "no picture data";
    return -1;
  }
  CImg img;
  if (p[0] == 'B' && p[1] == 'M') {
    if (!DecodeBmp(p, cbData, g_nMaxPixels, img, m_strError)) return -1;
  } else {
    CJpegDecoder dec;
    if (!dec.OpenMemory(p, cbData, g_nMaxPixels) || !dec.Start()) {
      m_strError = dec.GetError();
      return -1;
    }
    if (!img.Create(dec.GetOutputWidth(), dec.GetOutputHeight(), true)) {
      m_strError = "out of memory";
      return -1;
    }
    for (int y = 0; y < img.GetHeight(); ++y) {
      if (!dec.ReadRow(img.GetRow(y))) {
        m_strError = dec.GetError();
        return -1;
      }
    }
    if (!dec.Finish()) {
      m_strError = dec.GetError();
      return -1;
    }
  }
  Destroy();
  img.MoveTo(*this);
  return 0;
}

void CImg::LoadFromResource(const platform::ResourceTable& table, int nId) {
  const platform::EmbeddedResource* res = platform::FindResource(table, nId);
  if (!res) {
    m_strError = "no such picture";
    return;
  }
  LoadFromMemory(res->pData, res->cbSize);
}

bool CImg::ConvertTo24Bit() { return !IsNull(); }
bool CImg::ConvertToDIBSection() { return !IsNull(); }

std::unique_ptr<CImg> CImg::CopyRect(const CRect& rect) const {
  if (rect.Width() <= 0 || rect.Height() <= 0) return nullptr;
  std::unique_ptr<CImg> out(new (std::nothrow) CImg);
  if (!out || !out->Create(rect.Width(), rect.Height())) return nullptr;
  for (int y = 0; y < out->GetHeight(); ++y) {
    uint8_t* d = out->GetRow(y);
    std::memset(d, 0, static_cast<size_t>(out->GetWidth()) * 3);
    const int sy = rect.top + y;
    if (sy < 0 || sy >= m_nHeight) continue;
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, m_nWidth);
    if (x1 > x0) std::memcpy(d + 3 * (x0 - rect.left), GetRow(sy) + 3 * x0, 3 * (x1 - x0));
  }
  return out;
}

bool CImg::Resample(CSize size, int nInterpolation) {
  if (IsNull() || size.cx <= 0 || size.cy <= 0) return false;
  CImg out;
  if (!out.Create(size.cx, size.cy, true)) return false;
  if (!ResampleBGR(GetBits(), GetPitch(), m_nWidth, m_nHeight, out.GetBits(), out.GetPitch(),
                   size.cx, size.cy, nInterpolation))
    return false;
  out.MoveTo(*this);
  return true;
}

bool CImg::Rotate90(int nDirection) {
  if (IsNull()) return false;
  const int w = m_nWidth, h = m_nHeight;
  CImg out;
  if (!out.Create(h, w)) return false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = GetRow(y);
    if (nDirection == 0) {
      // Clockwise: source (x, y) goes to column h-1-y, row x.
      uint8_t* d = out.GetBits() + 3 * (h - 1 - y);
      for (int x = 0; x < w; ++x, s += 3, d += out.GetPitch()) std::memcpy(d, s, 3);
    } else {
      // Counter-clockwise: source (x, y) goes to column y, row w-1-x.
      uint8_t* d = out.GetRow(w - 1) + 3 * y;
      for (int x = 0; x < w; ++x, s += 3, d -= out.GetPitch()) std::memcpy(d, s, 3);
    }
  }
  out.MoveTo(*this);
  return true;
}

bool CImg::EncodeJpeg(int nQuality, std::vector<uint8_t>& out) const {
  m_strError.clear();
  if (IsNull()) {
    m_strError = "nothing to encode";
    return false;
  }
  return EncodeJpegBGR(GetBits(), GetPitch(), m_nWidth, m_nHeight, nQuality, out, m_strError);
}

int CImg::SaveJpeg(const std::string& strPath, int nQuality) const {
  CLSID clsid;
  if (FindEncoderClsid("image/jpeg", &clsid) < 0) return 0;
  std::vector<uint8_t> data;
  if (EncodeJpeg(nQuality, data)) {
    if (int err = ReplaceFile(strPath, data.data(), data.size()))
      m_strError = std::string("cannot write: ") + std::strerror(err);
  }
  return GetPathType(strPath) != PATH_NONE;
}
