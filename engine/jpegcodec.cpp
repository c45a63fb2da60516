// JPEG decoding and encoding on libjpeg-turbo's jpeglib.h interface.
// libjpeg reports fatal errors through error_exit, whose default ends the
// process; here it jumps back to the call with the message instead. Every
// function that calls into libjpeg sets its own jump point and touches only
// objects owned by Impl, so nothing with a destructor is skipped.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

#include "atomicfile.h"
#include "codec.h"
#include "colour.h"
#include "photoinfo.h"

namespace {

struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char szMessage[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  ErrorMgr* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->szMessage);
  std::longjmp(err->jump, 1);
}

// Warnings that mean the picture is incomplete or garbled fail the file, as a
// truncated or corrupt file must not pass for a good one; harmless ones
// (extra bytes between markers, unusual JFIF versions) are ignored.
void EmitMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      ErrorExit(cinfo);
    default:
      break;
  }
}

void OutputMessage(j_common_ptr) {}

void InitErrors(ErrorMgr& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.szMessage[0] = '\0';
}

// A progressive file can hold any number of scans, each a full pass over the
// coefficients; a crafted one would keep the decoder busy for hours.
constexpr int kMaxScans = 1000;

void ProgressMonitor(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
      ErrorMgr* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
      std::snprintf(err->szMessage, sizeof err->szMessage, "JPEG has more than %d scans",
                    kMaxScans);
      std::longjmp(err->jump, 1);
    }
  }
}

inline uint8_t Mul255(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// The metadata segments that are used, kept while the header is read: the
// first EXIF block and the colour profile's chunks, up to a profile of
// kMaxProfileBytes. Every other APP1 and APP2 segment is skipped unread, so
// what a file's metadata costs is bounded whatever it holds.
constexpr size_t kMaxProfileBytes = 4u << 20;

struct MarkerStore {
  std::vector<uint8_t> exif;                   // after "Exif\0\0"
  std::vector<std::vector<uint8_t>> iccChunks;  // by sequence number - 1
  int nIccChunks = 0;                           // the count the chunks give
  size_t cbIcc = 0;
  bool bIccBad = false;

  size_t Kept() const { return exif.size() + cbIcc; }
};

int NextByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* src = cinfo->src;
  if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
  --src->bytes_in_buffer;
  return *src->next_input_byte++;
}

// Copies cb bytes of the segment into out (or skips them when out is null).
void ReadBytes(j_decompress_ptr cinfo, uint8_t* out, size_t cb) {
  jpeg_source_mgr* src = cinfo->src;
  while (cb > 0) {
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
    const size_t n = std::min(cb, src->bytes_in_buffer);
    if (out) {
      std::memcpy(out, src->next_input_byte, n);
      out += n;
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
    cb -= n;
  }
}

// The segment's length after its two length bytes.
size_t SegmentLength(j_decompress_ptr cinfo) {
  const int hi = NextByte(cinfo);
  const int lo = NextByte(cinfo);
  const int len = hi << 8 | lo;
  if (len < 2) ERREXIT(cinfo, JERR_BAD_LENGTH);
  return static_cast<size_t>(len - 2);
}

boolean ReadApp1(j_decompress_ptr cinfo) {
  auto* store = static_cast<MarkerStore*>(cinfo->client_data);
  size_t len = SegmentLength(cinfo);
  uint8_t head[6];
  const size_t cbHead = std::min(len, sizeof head);
  ReadBytes(cinfo, head, cbHead);
  len -= cbHead;
  if (store->exif.empty() && cbHead == 6 && std::memcmp(head, "Exif\0\0", 6) == 0 && len > 0) {
    store->exif.resize(len);
    ReadBytes(cinfo, store->exif.data(), len);
  } else {
    ReadBytes(cinfo, nullptr, len);
  }
  return TRUE;
}

boolean ReadApp2(j_decompress_ptr cinfo) {
  auto* store = static_cast<MarkerStore*>(cinfo->client_data);
  size_t len = SegmentLength(cinfo);
  uint8_t head[14];
  const size_t cbHead = std::min(len, sizeof head);
  ReadBytes(cinfo, head, cbHead);
  len -= cbHead;
  // "ICC_PROFILE\0", the chunk's number (from 1) and the count of chunks.
  if (cbHead == 14 && std::memcmp(head, "ICC_PROFILE\0", 12) == 0 && !store->bIccBad) {
    const int seq = head[12], count = head[13];
    if (store->nIccChunks == 0 && count > 0) {
      store->nIccChunks = count;
      store->iccChunks.resize(static_cast<size_t>(count));
    }
    if (seq < 1 || seq > store->nIccChunks || count != store->nIccChunks ||
        !store->iccChunks[static_cast<size_t>(seq - 1)].empty() || len == 0 ||
        store->cbIcc + len > kMaxProfileBytes) {
      // A broken or oversized profile is not used at all.
      store->bIccBad = true;
      store->iccChunks.clear();
      store->cbIcc = 0;
    } else {
      store->iccChunks[static_cast<size_t>(seq - 1)].resize(len);
      ReadBytes(cinfo, store->iccChunks[static_cast<size_t>(seq - 1)].data(), len);
      store->cbIcc += len;
      return TRUE;
    }
  }
  ReadBytes(cinfo, nullptr, len);
  return TRUE;
}

}  // namespace

struct CJpegDecoder::Impl {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  jpeg_progress_mgr progress;
  bool bCreated = false;
  bool bStarted = false;
  bool bCmyk = false;
  bool bInverted = false;
  bool bDcOnly = false;
  FILE* pFile = nullptr;
  std::vector<uint8_t> cmykRow;
  std::shared_ptr<const CColourTransform> transform;
  std::string strError;
  MarkerStore markers;

  Impl() {
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrors(err);
    progress.progress_monitor = ProgressMonitor;
    cinfo.client_data = &markers;
  }
  ~Impl() {
    if (bCreated) jpeg_destroy_decompress(&cinfo);
    if (pFile) std::fclose(pFile);
  }
  bool Fail() {
    strError = err.szMessage[0] ? err.szMessage : "JPEG decoding failed";
    return false;
  }
};

CJpegDecoder::CJpegDecoder() : m_p(new Impl) {}
CJpegDecoder::~CJpegDecoder() = default;

namespace {

bool ReadHeaderChecked(jpeg_decompress_struct& cinfo, ErrorMgr& err, uint64_t nBudget) {
  if (setjmp(err.jump)) return false;
  // The EXIF block (orientation, photo information) and the colour profile.
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 2, ReadApp2);
  jpeg_read_header(&cinfo, TRUE);
  const uint64_t kept = static_cast<const MarkerStore*>(cinfo.client_data)->Kept();
  const uint64_t pixels = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height;
  // A progressive file keeps every coefficient (2 bytes each) until the end.
  uint64_t coefficients = 0;
  if (cinfo.progressive_mode) {
    for (int c = 0; c < cinfo.num_components; ++c)
      coefficients += static_cast<uint64_t>(cinfo.comp_info[c].width_in_blocks + 1) *
                      (cinfo.comp_info[c].height_in_blocks + 1) * 64 * 2;
  }
  const uint64_t need = pixels * 3 + coefficients + kept;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || need > nBudget) {
    std::snprintf(err.szMessage, sizeof err.szMessage,
                  "JPEG of %ux%u pixels needs %llu MB, more than the memory budget of %llu MB",
                  cinfo.image_width, cinfo.image_height,
                  static_cast<unsigned long long>((need + (1 << 20) - 1) >> 20),
                  static_cast<unsigned long long>(nBudget >> 20));
    return false;
  }
  cinfo.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(nBudget, LONG_MAX));
  return true;
}

}  // namespace

bool CJpegDecoder::OpenFile(const std::string& strPath, uint64_t nBudget) {
  // Only a regular file is read: a FIFO would block the open or the read for
  // ever, and a device such as /dev/zero never ends.
  errno = 0;
  platform::CUniqueFd fd = platform::OpenRegularFile(strPath);
  if (!fd.IsValid()) {
    m_p->strError = errno == 0 ? std::string("not a regular file")
                               : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  return OpenDescriptor(std::move(fd), nBudget);
}

bool CJpegDecoder::OpenDescriptor(platform::CUniqueFd fd, uint64_t nBudget) {
  Impl& d = *m_p;
  d.pFile = fdopen(fd.Get(), "rb");
  if (!d.pFile) {
    d.strError = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  fd.Release();  // the stream closes it now
  d.cinfo.err = &d.err.pub;
  jpeg_create_decompress(&d.cinfo);
  d.bCreated = true;
  d.cinfo.progress = &d.progress;
  jpeg_stdio_src(&d.cinfo, d.pFile);
  if (!ReadHeaderChecked(d.cinfo, d.err, nBudget)) return d.Fail();
  return true;
}

bool CJpegDecoder::OpenMemory(const uint8_t* pData, size_t cbData, uint64_t nBudget) {
  Impl& d = *m_p;
  d.cinfo.err = &d.err.pub;
  jpeg_create_decompress(&d.cinfo);
  d.bCreated = true;
  d.cinfo.progress = &d.progress;
  if (cbData == 0) {
    d.strError = "empty JPEG data";
    return false;
  }
  jpeg_mem_src(&d.cinfo, pData, static_cast<unsigned long>(cbData));
  if (!ReadHeaderChecked(d.cinfo, d.err, nBudget)) return d.Fail();
  return true;
}

void CJpegDecoder::TakePhotoInfo(CPhotoInfo& info) {
  const jpeg_decompress_struct& c = m_p->cinfo;
  info.bGrey = c.jpeg_color_space == JCS_GRAYSCALE;
  info.nOrientation = 1;
  info.exif = m_p->markers.exif;
  if (!info.exif.empty()) info.nOrientation = ReadExifOrientation(info.exif.data(), info.exif.size());
}

namespace {

// The profile from its chunks in order; empty when there is none or a chunk
// is missing.
std::vector<uint8_t> AssembleProfile(const MarkerStore& store) {
  std::vector<uint8_t> profile;
  if (store.bIccBad || store.iccChunks.empty()) return profile;
  for (const auto& chunk : store.iccChunks)
    if (chunk.empty()) return profile;
  profile.reserve(store.cbIcc);
  for (const auto& chunk : store.iccChunks) profile.insert(profile.end(), chunk.begin(), chunk.end());
  return profile;
}

}  // namespace

std::shared_ptr<const CColourTransform> CJpegDecoder::UseEmbeddedProfile() {
  Impl& d = *m_p;
  // Most photos have no profile; only then is anything more done.
  const std::vector<uint8_t> profile = AssembleProfile(d.markers);
  if (profile.empty()) return nullptr;
  CColourTransform::Input kind = CColourTransform::INPUT_BGR;
  if (d.cinfo.jpeg_color_space == JCS_GRAYSCALE)
    kind = CColourTransform::INPUT_GREY_IN_BGR;
  else if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK)
    kind = d.cinfo.saw_Adobe_marker ? CColourTransform::INPUT_CMYK_INVERTED
                                    : CColourTransform::INPUT_CMYK;
  auto transform = CColourTransform::ForProfile(profile.data(), profile.size(), kind);
  const bool bInk = kind == CColourTransform::INPUT_CMYK || kind == CColourTransform::INPUT_CMYK_INVERTED;
  if (bInk) {
    d.transform = transform;
    return nullptr;
  }
  return transform;
}

int CJpegDecoder::GetWidth() const { return static_cast<int>(m_p->cinfo.image_width); }
int CJpegDecoder::GetHeight() const { return static_cast<int>(m_p->cinfo.image_height); }

void CJpegDecoder::ShrinkOnLoad(int nTargetW, int nTargetH) {
  jpeg_decompress_struct& c = m_p->cinfo;
  // Only 1/2, 1/4 and 1/8 pay: other DCT scales decode no faster than full
  // size. The reduced inverse DCTs blur a little, and the more the smaller
  // the scale, so each keeps a margin over the target for the resampler: at
  // least twice it at 1/2, three times at 1/4 and four times at 1/8 (with
  // twice at every scale, some photos fell below SSIM 0.995 against the
  // full decode; see bench/run.sh).
  static const struct {
    unsigned denom;
    double margin;
  } kScales[] = {{8, 4.0}, {4, 3.0}, {2, 2.0}};
  for (const auto& s : kScales) {
    const long w = (static_cast<long>(c.image_width) + s.denom - 1) / s.denom;
    const long h = (static_cast<long>(c.image_height) + s.denom - 1) / s.denom;
    if (w >= nTargetW * s.margin && h >= nTargetH * s.margin) {
      c.scale_num = 1;
      c.scale_denom = s.denom;
      return;
    }
  }
  c.scale_num = 1;
  c.scale_denom = 1;
}

void CJpegDecoder::GetScaledSize(int& nWidth, int& nHeight) {
  jpeg_decompress_struct& c = m_p->cinfo;
  // The same rounding as jpeg_calc_output_dimensions: up.
  nWidth = static_cast<int>((c.image_width * c.scale_num + c.scale_denom - 1) / c.scale_denom);
  nHeight = static_cast<int>((c.image_height * c.scale_num + c.scale_denom - 1) / c.scale_denom);
}

void CJpegDecoder::UseFastUpsampling() { m_p->cinfo.do_fancy_upsampling = FALSE; }

namespace {

// True when every component's DC coefficients are known to full precision.
bool DcComplete(const jpeg_decompress_struct& cinfo) {
  for (int c = 0; c < cinfo.num_components; ++c)
    if (cinfo.coef_bits[c][0] != 0) return false;
  return true;
}

bool StartChecked(jpeg_decompress_struct& cinfo, ErrorMgr& err, bool& bCmyk, bool& bInverted,
                  bool& bDcOnly) {
  if (setjmp(err.jump)) return false;
  bCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Adobe's CMYK files store the inks inverted (0 = full ink).
  bInverted = bCmyk && cinfo.saw_Adobe_marker;
  cinfo.out_color_space = bCmyk ? JCS_CMYK : JCS_EXT_BGR;
  // At 1/8 each block becomes one pixel made from its DC coefficient alone.
  // A progressive file sends the DC coefficients first, so its many AC scans
  // (most of the decoding work) need not be read at all: the picture is
  // taken as soon as the DC scans are complete.
  bDcOnly = cinfo.progressive_mode && cinfo.scale_num * 8 == cinfo.scale_denom;
  if (!bDcOnly) {
    jpeg_start_decompress(&cinfo);
    return true;
  }
  cinfo.buffered_image = TRUE;
  cinfo.do_block_smoothing = FALSE;
  jpeg_start_decompress(&cinfo);
  while (!DcComplete(cinfo)) {
    const int r = jpeg_consume_input(&cinfo);
    if (r == JPEG_REACHED_EOI) break;
    if (r == JPEG_SUSPENDED) {
      std::snprintf(err.szMessage, sizeof err.szMessage, "Premature end of JPEG file");
      return false;
    }
  }
  if (!DcComplete(cinfo)) {
    std::snprintf(err.szMessage, sizeof err.szMessage, "JPEG ends before its DC scans");
    return false;
  }
  jpeg_start_output(&cinfo, cinfo.input_scan_number);
  return true;
}

bool ReadChecked(jpeg_decompress_struct& cinfo, ErrorMgr& err, uint8_t* pRow) {
  if (setjmp(err.jump)) return false;
  JSAMPROW row = pRow;
  while (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
    // A suspending source never occurs with file or memory input; treat a
    // stall as the end of the data.
    std::snprintf(err.szMessage, sizeof err.szMessage, "Premature end of JPEG file");
    return false;
  }
  return true;
}

bool FinishChecked(jpeg_decompress_struct& cinfo, ErrorMgr& err, bool bDcOnly) {
  if (setjmp(err.jump)) return false;
  if (bDcOnly) {
    // The rest of the file is not needed.
    jpeg_finish_output(&cinfo);
    jpeg_abort_decompress(&cinfo);
  } else {
    jpeg_finish_decompress(&cinfo);
  }
  return true;
}

}  // namespace

bool CJpegDecoder::Start() {
  Impl& d = *m_p;
  if (!StartChecked(d.cinfo, d.err, d.bCmyk, d.bInverted, d.bDcOnly)) return d.Fail();
  d.bStarted = true;
  if (d.bCmyk) {
    try {
      d.cmykRow.resize(static_cast<size_t>(d.cinfo.output_width) * 4);
    } catch (const std::bad_alloc&) {
      d.strError = "out of memory";
      return false;
    }
  }
  return true;
}

int CJpegDecoder::GetOutputWidth() const { return static_cast<int>(m_p->cinfo.output_width); }
int CJpegDecoder::GetOutputHeight() const { return static_cast<int>(m_p->cinfo.output_height); }

bool CJpegDecoder::ReadRow(uint8_t* pRow) {
  Impl& d = *m_p;
  if (!d.bStarted) return false;
  if (!d.bCmyk) return ReadChecked(d.cinfo, d.err, pRow) || d.Fail();
  if (!ReadChecked(d.cinfo, d.err, d.cmykRow.data())) return d.Fail();
  if (d.transform) {
    d.transform->Apply(d.cmykRow.data(), pRow, static_cast<int>(d.cinfo.output_width));
    return true;
  }
  const uint8_t* s = d.cmykRow.data();
  for (unsigned x = 0; x < d.cinfo.output_width; ++x, s += 4, pRow += 3) {
    int c = s[0], m = s[1], y = s[2], k = s[3];
    if (!d.bInverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Now 255 means no ink: each channel is what the ink and the black leave.
    pRow[0] = Mul255(y, k);
    pRow[1] = Mul255(m, k);
    pRow[2] = Mul255(c, k);
  }
  return true;
}

bool CJpegDecoder::Finish() {
  Impl& d = *m_p;
  return FinishChecked(d.cinfo, d.err, d.bDcOnly) || d.Fail();
}

const std::string& CJpegDecoder::GetError() const { return m_p->strError; }

namespace {

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  unsigned char* pOut = nullptr;
  unsigned long cbOut = 0;
};

bool RunCompress(EncodeState& s, const std::function<void(jpeg_compress_struct&)>& fnCompress) {
  if (setjmp(s.err.jump)) return false;
  jpeg_mem_dest(&s.cinfo, &s.pOut, &s.cbOut);
  fnCompress(s.cinfo);
  return true;
}

}  // namespace

bool CompressToMemory(const std::function<void(jpeg_compress_struct&)>& fnCompress,
                      std::vector<uint8_t>& out, std::string& strError) {
  EncodeState s;
  std::memset(&s.cinfo, 0, sizeof s.cinfo);
  InitErrors(s.err);
  s.cinfo.err = &s.err.pub;
  jpeg_create_compress(&s.cinfo);
  bool ok = RunCompress(s, fnCompress);
  if (ok) {
    try {
      out.assign(s.pOut, s.pOut + s.cbOut);
    } catch (const std::bad_alloc&) {
      std::snprintf(s.err.szMessage, sizeof s.err.szMessage, "out of memory");
      ok = false;
    }
  }
  if (!ok) strError = s.err.szMessage[0] ? s.err.szMessage : "JPEG encoding failed";
  jpeg_destroy_compress(&s.cinfo);
  std::free(s.pOut);
  return ok;
}

bool EncodeJpegBGR(const uint8_t* pTop, ptrdiff_t nPitch, int nWidth, int nHeight, int nQuality,
                   std::vector<uint8_t>& out, std::string& strError, bool bGrey) {
  if (!pTop || nWidth <= 0 || nHeight <= 0 || nWidth > JPEG_MAX_DIMENSION ||
      nHeight > JPEG_MAX_DIMENSION) {
    strError = "nothing to encode";
    return false;
  }
  if (nQuality < 1) nQuality = 1;
  if (nQuality > 100) nQuality = 100;
  return CompressToMemory(
      [&](jpeg_compress_struct& c) {
        c.image_width = static_cast<JDIMENSION>(nWidth);
        c.image_height = static_cast<JDIMENSION>(nHeight);
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&c);
        if (bGrey) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
        jpeg_set_quality(&c, nQuality, TRUE);
        c.optimize_coding = TRUE;
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
          JSAMPROW row = const_cast<uint8_t*>(pTop + static_cast<ptrdiff_t>(c.next_scanline) * nPitch);
          jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
      },
      out, strError);
}
