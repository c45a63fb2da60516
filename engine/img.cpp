/*
 * Loads, scales and turns a 24-bit BGR picture, building each result in a separate CImg and
 * handing its buffer over with MoveTo, so a failed step leaves no half-made picture behind.
 * LoadFile passes through LoadFileScaled, which classifies failures, to LoadPicture, which detects
 * the format. JPEG rows are streamed through the resampler; the other formats are decoded from
 * memory first and scaled afterwards. Colour conversion and turning follow on the small picture.
 * The budget and the shrink switch are shared by all pictures, and Create sets the top pointer and
 * signed pitch that all row access relies on.
 */
#include "img.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "atomicfile.h"
#include "codec.h"
#include "colour.h"
#include "newfile.h"
#include "pathfuncs.h"
#include "resample.h"
#include "resize.h"
#include "resource.h"

namespace {

// Atomic because it is shared by all pictures and may be set while one is loading. Create reads it
// afresh, so a change counts from the next buffer on.
std::atomic<uint64_t> g_nBudget{uint64_t(1) << 30};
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

void CImg::SetMemoryBudget(uint64_t nBytes) { g_nBudget = nBytes; }
uint64_t CImg::GetMemoryBudget() { return g_nBudget; }
void CImg::SetShrinkOnLoad(bool bOn) { g_bShrinkOnLoad = bOn; }

// The old picture goes only after the new buffer exists, so both take memory for a moment.
// Bottom-up storage points m_pTop at the last row in memory and makes the pitch negative: 5x3
// pixels have a pitch of 16, the top row at byte 32 and row 2 at byte 0.
bool CImg::Create(int nWidth, int nHeight, bool bTopDown) {
  if (nWidth <= 0 || nHeight <= 0 ||
      Pitch24(nWidth) * static_cast<uint64_t>(nHeight) > g_nBudget)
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

// The top pointer stays valid because the buffer changes owner without moving. Error text and kind
// stay with each object. Never pass the picture itself: the final Destroy would free it.
void CImg::MoveTo(CImg& other) {
  other.m_pData = std::move(m_pData);
  other.m_pTop = m_pTop;
  other.m_nWidth = m_nWidth;
  other.m_nHeight = m_nHeight;
  other.m_nPitch = m_nPitch;
  Destroy();
}

int CImg::LoadFile(const std::string& strPath, CSize& size, bool bFit) {
  // A copy, because size is also the output for the source's size. The answer is the source size
  // itself when either wanted side is 0, which means no scaling.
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

namespace {

// Reads the whole of an open file into data (at most nLimit bytes); an
// errno value, or 0.
int ReadWholeFile(int fd, uint64_t nLimit, std::vector<uint8_t>& data, std::string& strError) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    strError = std::string("cannot read: ") + std::strerror(errno);
    return -1;
  }
  if (static_cast<uint64_t>(st.st_size) > nLimit) {
    strError = "file of " + std::to_string(st.st_size >> 20) +
               " MB is larger than the memory budget";
    return -1;
  }
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    strError = "out of memory";
    return -1;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      strError = std::string("cannot read: ") + std::strerror(errno);
      return -1;
    }
    // The file became shorter after fstat; what was read is kept and data is cut to it below,
    // leaving the decoder to judge it.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return 0;
}

bool SwapsSides(int nOrientation) { return nOrientation >= 5 && nOrientation <= 8; }
// Its own inverse, so the same call turns a stored size into an upright one and back.
CSize Swapped(CSize s) { return CSize(s.cy, s.cx); }

}  // namespace

int CImg::LoadFileScaled(const std::string& strPath, const std::function<CSize(CSize)>& fnTarget,
                         int nInterpolation, CSize& sizeSource, CPhotoInfo* pInfo) {
  m_nErrorKind = LOAD_OK;
  const int rc = LoadPicture(strPath, fnTarget, nInterpolation, sizeSource, pInfo);
  if (rc != 0 && m_nErrorKind == LOAD_OK) {
    // LoadPicture sets the kind itself only when the file cannot be opened or is no picture. The
    // rest is told apart by the error text, so a budget message without the words "memory budget"
    // would be reported as LOAD_BROKEN.
    m_nErrorKind = m_strError.find("memory budget") != std::string::npos ? LOAD_TOO_LARGE
                                                                          : LOAD_BROKEN;
  }
  return rc;
}

int CImg::LoadPicture(const std::string& strPath, const std::function<CSize(CSize)>& fnTarget,
                      int nInterpolation, CSize& sizeSource, CPhotoInfo* pInfo) {
  m_strError.clear();
  Destroy();
  // Only a regular file is read: a FIFO would block the open or the read for
  // ever, and a device such as /dev/zero never ends.
  errno = 0;
  platform::CUniqueFd file = platform::OpenRegularFile(strPath);
  if (!file.IsValid()) {
    m_strError = errno == 0 ? std::string("not a regular file")
                            : std::string("cannot open: ") + std::strerror(errno);
    m_nErrorKind = LOAD_CANNOT_OPEN;
    return -1;
  }
  uint8_t head[16] = {};
  ssize_t nHead;
  // pread leaves the file position alone, so detecting the format does not disturb the descriptor
  // that the JPEG decoder takes over.
  do nHead = pread(file.Get(), head, sizeof head, 0);
  while (nHead < 0 && errno == EINTR);
  const int nFormat = SniffPictureFormat(head, nHead > 0 ? static_cast<size_t>(nHead) : 0);
  CPhotoInfo info;
  const uint64_t nBudget = g_nBudget;
  const bool bPrefiltered = nInterpolation == INTERP_BICUBIC || nInterpolation == INTERP_BILINEAR;
  CImg img;
  CSize src;
  // The embedded colour profile's conversion to sRGB, applied to the shrunk
  // picture: the cost follows the output's pixels, not the source's.
  std::shared_ptr<const CColourTransform> transform;

  if (nFormat != PICTURE_JPEG) {
    std::vector<uint8_t> data;
    int rc = -1;
    // BMP is recognised but refused for files; only LoadFromMemory decodes it.
    if (nFormat == PICTURE_UNKNOWN || nFormat == PICTURE_BMP) {
      m_strError = nHead <= 0 ? "empty file" : "not a picture: no JPEG, PNG, WebP, TIFF or HEIF data";
      m_nErrorKind = LOAD_NOT_A_PICTURE;
    } else {
      rc = ReadWholeFile(file.Get(), nBudget, data, m_strError);
    }
    file.Reset();
    if (rc != 0) return -1;
    CSize out, stored;
    bool bTargetBad = false;
    // Called with the stored size once the header is read (and the
    // orientation known): decides the output, and how small the codec may
    // decode (twice the output, as for JPEG's shrink-on-load).
    auto fnDecodeSize = [&](CSize s) -> CSize {
      stored = s;
      out = fnTarget(SwapsSides(info.nOrientation) ? Swapped(s) : s);
      if (out.cx <= 0 || out.cy <= 0) {
        bTargetBad = true;
        return s;
      }
      const CSize decOut = SwapsSides(info.nOrientation) ? Swapped(out) : out;
      if (!g_bShrinkOnLoad || !bPrefiltered) return s;
      // Worked in stored orientation: for 4000x3000 stored with orientation 6, fnTarget sees
      // 3000x4000; if it answers 600x800, decOut is 800x600 and the codec may go down to
      // 1600x1200. The minimum keeps it from being asked to enlarge.
      return CSize(std::min(s.cx, decOut.cx * 2), std::min(s.cy, decOut.cy * 2));
    };
    if (!DecodeOtherPicture(nFormat, data.data(), data.size(), nBudget, fnDecodeSize, img, info,
                            transform, m_strError))
      return -1;
    // The callback cannot report failure, so it leaves a flag and lets the decoding go on; a
    // stored width still at 0 means it was never given a size.
    if (bTargetBad || stored.cx <= 0) {
      m_strError = "target size out of range";
      return -1;
    }
    src = SwapsSides(info.nOrientation) ? Swapped(stored) : stored;
    const CSize decOut = SwapsSides(info.nOrientation) ? Swapped(out) : out;
    // Create would refuse this size as well, but its failure is reported below as a lack of
    // memory.
    if (static_cast<uint64_t>(Pitch24(decOut.cx)) * static_cast<uint64_t>(decOut.cy) > nBudget) {
      m_strError = "target size out of range";
      return -1;
    }
    if (decOut != CSize(img.GetWidth(), img.GetHeight())) {
      // The source's pixels are no longer needed once the output is made.
      CImg scaled;
      if (!scaled.Create(decOut.cx, decOut.cy, true) ||
          !ResampleBGR(img.GetBits(), img.GetPitch(), img.GetWidth(), img.GetHeight(),
                       scaled.GetBits(), scaled.GetPitch(), decOut.cx, decOut.cy, nInterpolation)) {
        m_strError = "out of memory";
        return -1;
      }
      scaled.MoveTo(img);
    }
  } else {
    CJpegDecoder dec;
    if (!dec.OpenDescriptor(std::move(file), nBudget)) {
      m_strError = dec.GetError();
      return -1;
    }
    dec.TakePhotoInfo(info);
    const CSize stored(dec.GetWidth(), dec.GetHeight());
    src = SwapsSides(info.nOrientation) ? Swapped(stored) : stored;
    const CSize out = fnTarget(src);
    if (out.cx <= 0 || out.cy <= 0 ||
        static_cast<uint64_t>(Pitch24(out.cx)) * static_cast<uint64_t>(out.cy) > nBudget) {
      m_strError = "target size out of range";
      return -1;
    }
    // The picture is decoded as stored and turned upright once it is small.
    const CSize decOut = SwapsSides(info.nOrientation) ? Swapped(out) : out;
    // Shrink-on-load leaves at least twice the target for the resampler, so
    // the kernel still sees the detail it filters (CJpegDecoder::ShrinkOnLoad);
    // point sampling and the plain mode would change their look, so they
    // always get the full picture.
    if (g_bShrinkOnLoad && decOut != stored && bPrefiltered && decOut.cx * 2 <= stored.cx &&
        decOut.cy * 2 <= stored.cy)
      dec.ShrinkOnLoad(decOut.cx, decOut.cy);
    int nScaledW = 0, nScaledH = 0;
    dec.GetScaledSize(nScaledW, nScaledH);
    // Tested against the size after any shrinking, because that is what the resampler will
    // receive. The faster upsampling is chosen only when at least a halving in both directions
    // still follows.
    if (bPrefiltered && decOut.cx * 2 <= nScaledW && decOut.cy * 2 <= nScaledH)
      dec.UseFastUpsampling();
    // A grey profile keeps the picture grey; any other gives sRGB colours.
    transform = dec.UseEmbeddedProfile();
    // The choices of scale, upsampling and profile are made before Start, and the output size that
    // drives the row loops is read after it.
    if (!dec.Start()) {
      m_strError = dec.GetError();
      return -1;
    }
    const int w = dec.GetOutputWidth(), h = dec.GetOutputHeight();
    if (!img.Create(decOut.cx, decOut.cy, true)) {
      m_strError = "out of memory";
      return -1;
    }
    if (decOut.cx == w && decOut.cy == h) {
      for (int y = 0; y < h; ++y) {
        if (!dec.ReadRow(img.GetRow(y))) {
          m_strError = dec.GetError();
          return -1;
        }
      }
    } else {
      CRowResampler rs;
      std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(w) * 3]);
      if (!row ||
          !rs.Init(w, h, decOut.cx, decOut.cy, nInterpolation, img.GetBits(), img.GetPitch())) {
        m_strError = "out of memory";
        return -1;
      }
      for (int y = 0; y < h; ++y) {
        uint8_t* dst = rs.GetRowBuffer();
        // The resampler may offer its own buffer, which saves a copy; when it gives none, the
        // spare row is used. Either way PushRow must follow each row read.
        if (!dst) dst = row.get();
        if (!dec.ReadRow(dst)) {
          m_strError = dec.GetError();
          return -1;
        }
        rs.PushRow(dst);
      }
    }
    // A failure here still discards the picture, although every row has been read: img is local
    // and has not reached this object yet.
    if (!dec.Finish()) {
      m_strError = dec.GetError();
      return -1;
    }
  }
  if (transform) {
    // Source and destination are the same row, so the conversion has to work in place.
    for (int y = 0; y < img.GetHeight(); ++y)
      transform->Apply(img.GetRow(y), img.GetRow(y), img.GetWidth());
  }
  if (info.nOrientation != 1 && !img.ApplyOrientation(info.nOrientation)) {
    m_strError = "out of memory";
    return -1;
  }
  // Only here does the result reach the object and the outputs. Every earlier return leaves the
  // buffer empty, since Destroy ran at the start, and sizeSource and pInfo untouched.
  img.MoveTo(*this);
  sizeSource = src;
  if (pInfo) *pInfo = std::move(info);
  return 0;
}

// Unlike the file loader, this keeps the old picture until the new one is complete, so a failure
// leaves it in place. The picture is decoded at full size as stored: neither the orientation nor
// the colour profile is applied. Data starting with "BM" goes to the BMP decoder, everything else
// to the JPEG decoder.
int CImg::LoadFromMemory(const void* pData, size_t cbData) {
  m_strError.clear();
  const auto* p = static_cast<const uint8_t*>(pData);
  if (!p || cbData < 2) {
    m_strError = "no picture data";
    return -1;
  }
  CImg img;
  if (p[0] == 'B' && p[1] == 'M') {
    if (!DecodeBmp(p, cbData, g_nBudget, img, m_strError)) return -1;
  } else {
    CJpegDecoder dec;
    if (!dec.OpenMemory(p, cbData, g_nBudget) || !dec.Start()) {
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
    // Clips the columns to this picture; the row was blackened first, so whatever is not copied
    // stays black. With left -2 and right 3 on a picture 10 wide, columns 0 to 2 are copied to the
    // third pixel of the row onwards. An empty picture gives an all-black copy.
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
  // Clockwise is EXIF orientation 6's turn, counter-clockwise 8's; the
  // result is bottom-up, as the buffers of the turns always were.
  return Reorient(nDirection == 0 ? 6 : 8, false);
}

bool CImg::ApplyOrientation(int nOrientation) { return Reorient(nOrientation, true); }

bool CImg::Reorient(int nOrientation, bool bTopDown) {
  if (IsNull()) return false;
  // Nothing to do counts as success, and the buffer then keeps its storage order whatever bTopDown
  // says.
  if (nOrientation < 2 || nOrientation > 8) return true;
  const int w = m_nWidth, h = m_nHeight;
  CImg out;
  if (!out.Create(SwapsSides(nOrientation) ? h : w, SwapsSides(nOrientation) ? w : h, bTopDown))
    return false;
  // Source pixel (x, y) goes to column ax*x + bx*y + cx, row ay*x + by*y + cy
  // of the upright picture; the loops then only step pointers.
  struct Map {
    int ax, bx, cx, ay, by, cy;
  };
  Map m{};
  switch (nOrientation) {
    case 2: m = {-1, 0, w - 1, 0, 1, 0}; break;          // mirrored
    case 3: m = {-1, 0, w - 1, 0, -1, h - 1}; break;     // upside down
    case 4: m = {1, 0, 0, 0, -1, h - 1}; break;          // mirrored upside down
    case 5: m = {0, 1, 0, 1, 0, 0}; break;               // transposed
    case 6: m = {0, -1, h - 1, 1, 0, 0}; break;          // needs a clockwise turn
    case 7: m = {0, -1, h - 1, -1, 0, w - 1}; break;     // transversed
    default: m = {0, 1, 0, -1, 0, w - 1}; break;         // 8: needs a counter-clockwise turn
  }
  const ptrdiff_t pitch = out.GetPitch();
  // The step in memory for one source pixel to the right. For orientation 6 on a 4x3 picture, (0,
  // 0) lands in column 2 of row 0 and (1, 0) one row below, so the step is one pitch. The signed
  // type matters: Rotate90 builds a bottom-up result, whose pitch is negative.
  const ptrdiff_t stepX = 3 * m.ax + pitch * m.ay;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = GetRow(y);
    uint8_t* d = out.GetRow(m.by * y + m.cy) + 3 * (m.bx * y + m.cx);
    for (int x = 0; x < w; ++x, s += 3, d += stepX) std::memcpy(d, s, 3);
  }
  out.MoveTo(*this);
  return true;
}

bool CImg::EncodeJpeg(int nQuality, std::vector<uint8_t>& out, bool bGrey) const {
  m_strError.clear();
  if (IsNull()) {
    m_strError = "nothing to encode";
    return false;
  }
  return EncodeJpegBGR(GetBits(), GetPitch(), m_nWidth, m_nHeight, nQuality, out, m_strError,
                       bGrey);
}

int CImg::SaveJpeg(const std::string& strPath, int nQuality) const {
  CLSID clsid;
  if (FindEncoderClsid("image/jpeg", &clsid) < 0) return 0;
  std::vector<uint8_t> data;
  if (EncodeJpeg(nQuality, data)) {
    if (int err = ReplaceFile(strPath, data.data(), data.size()))
      m_strError = std::string("cannot write: ") + std::strerror(err);
  }
  // Answers only whether the path exists, so a file left from before also gives non-zero after a
  // failed encode or write. GetLastError() tells whether those steps worked.
  return GetPathType(strPath) != PATH_NONE;
}
