// The picture formats other than JPEG: PNG (libpng), WebP (libwebp), TIFF
// (libtiff) and HEIC/HEIF (libheif). Each is decoded whole into a 24-bit BGR
// buffer, transparency laid on white, after its header has been checked
// against the memory budget; the colour profile, the EXIF block and the
// orientation are taken along.
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <new>

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include "codec.h"
#include "colour.h"
#include "heiflayout.h"
#include "img.h"
#include "pathfuncs.h"
#include "photoinfo.h"

namespace {

// Blends one channel value c of opacity a over white, rounded to nearest: the 127 is half the
// divisor 255. With c = 0 and a = 128 it gives (0 + 32385 + 127) / 255 = 127. At a = 255 the
// result is c and at a = 0 it is 255, so the cast to a byte loses nothing. It expects colours not
// yet multiplied by alpha; DecodeTiff gets multiplied ones and adds the white itself.
inline uint8_t OnWhite(int c, int a) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); }

// Returns true, with the reason in strError, when the picture must be refused. The decoders call
// it before they allocate any pixels, and go on to cast the sides to int, which the limit of 65535
// a side makes harmless.
bool TooBig(uint64_t nWidth, uint64_t nHeight, uint64_t nBytesPerPixel, uint64_t nBudget,
            const char* pszFormat, std::string& strError) {
  const uint64_t need = nWidth * nHeight * nBytesPerPixel;
  if (nWidth == 0 || nHeight == 0) {
    strError = std::string(pszFormat) + " has no pixels";
    return true;
  }
  if (nWidth > 65535 || nHeight > 65535 || need > nBudget) {
    // The shift drops the fraction of a megabyte, so 1 is added to keep the figure from reading
    // lower than the need: an interlaced PNG of 6000x4000 at 7 bytes a pixel needs 168000000
    // bytes, shown as 160 + 1 = 161 MB.
    strError = std::string(pszFormat) + " of " + std::to_string(nWidth) + "x" +
               std::to_string(nHeight) + " pixels needs " + std::to_string((need >> 20) + 1) +
               " MB, more than the memory budget of " + std::to_string(nBudget >> 20) + " MB";
    return true;
  }
  return false;
}

// The conversion of the profile for the picture's rows (nullptr when it does
// not describe such pixels).
std::shared_ptr<const CColourTransform> ProfileTransform(const std::vector<uint8_t>& profile,
                                                         bool bGrey) {
  // An empty profile means the file carried none, and the null result leaves the pixels as they
  // were decoded.
  if (profile.empty()) return nullptr;
  return CColourTransform::ForProfile(
      profile.data(), profile.size(),
      bGrey ? CColourTransform::INPUT_GREY_IN_BGR : CColourTransform::INPUT_BGR);
}

// ---- PNG ----

struct PngError {
  // Filled by setjmp in DecodePngChecked and valid only while that function runs, since jumping
  // into a function that has returned is undefined.
  jmp_buf jump;
  char szMessage[200];
};

// libpng requires that its error handler does not return. The text is copied, cut to fit, before
// the jump, because msg may point into a stack frame that the jump discards.
[[noreturn]] void PngFail(png_structp png, png_const_charp msg) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(e->szMessage, sizeof e->szMessage, "PNG: %s", msg);
  std::longjmp(e->jump, 1);
}
void PngWarn(png_structp, png_const_charp) {}

struct PngSource {
  const uint8_t* p;
  size_t n;
  size_t at;
};

// Invariant: at never exceeds n, so the subtraction cannot wrap, and comparing len with the rest
// avoids a sum that could overflow. png_error leaves through PngFail, so a short file never
// reaches the copy.
void PngRead(png_structp png, png_bytep out, png_size_t len) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  if (len > s->n - s->at) png_error(png, "file ends early");
  std::memcpy(out, s->p + s->at, len);
  s->at += len;
}

// Owns the libpng structures and the row buffer. It lives in DecodePng, outside the function that
// longjmp returns to, so its destructor runs normally after an error too. png_destroy_read_struct
// accepts pointers that are still null.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> rows;  // RGBA, one row or the whole picture when interlaced
  ~PngState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Does the work that libpng errors can interrupt. A longjmp must not skip destructors, so the
// objects that own memory (st, profile, img, strError) belong to the callers and come in by
// reference; new locals here should stay free of destructors.
bool DecodePngChecked(PngState& st, PngError& err, PngSource& src, uint64_t nBudget,
                      const std::function<CSize(CSize)>& fnDecodeSize, CImg& img, CPhotoInfo& info,
                      std::vector<uint8_t>& profile, std::string& strError) {
  // The first pass returns 0 and goes on; a jump from PngFail comes back here with 1. strError is
  // still empty in that case, which tells DecodePng to take the text from err.
  if (setjmp(err.jump)) return false;
  png_structp png = st.png;
  png_infop pi = st.info;
  png_set_read_fn(png, &src, PngRead);
  png_set_user_limits(png, 65535, 65535);
  // Text chunks are never used, and compressed ones cost time and memory to
  // inflate: they are skipped unread. libpng's own limit on a chunk (8 MB)
  // stays; a photo's profile or EXIF block is well under it.
  static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
  // The 3 counts the names in kText, each four letters and a zero byte. The call has to come
  // before png_read_info, which already handles the chunks in front of the pixels.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
  png_read_info(png, pi);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, pi, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  const bool bInterlaced = interlace != PNG_INTERLACE_NONE;
  // An interlaced picture is held whole as RGBA (4 bytes a pixel) beside the BGR result (3), hence
  // 7; otherwise one row at a time is enough and the result alone is counted.
  if (TooBig(w, h, bInterlaced ? 7 : 3, nBudget, "PNG", strError)) return false;
  // A palette picture has the colour bit set as well, so it counts as coloured even if its entries
  // are all grey.
  info.bGrey = (type & PNG_COLOR_MASK_COLOR) == 0;
#ifdef PNG_eXIf_SUPPORTED
  png_bytep pExif = nullptr;
  png_uint_32 cbExif = 0;
  if (png_get_eXIf_1(png, pi, &cbExif, &pExif) && pExif && cbExif > 8) {
    // The block belongs to libpng and goes away with st, so it is copied. Without a block the
    // orientation is left as the caller set it.
    info.exif.assign(pExif, pExif + cbExif);
    info.nOrientation = ReadExifOrientation(pExif, cbExif);
  }
#endif
  png_charp name = nullptr;
  int compression = 0;
  png_bytep pProfile = nullptr;
  png_uint_32 cbProfile = 0;
  if (png_get_iCCP(png, pi, &name, &compression, &pProfile, &cbProfile) && pProfile)
    profile.assign(pProfile, pProfile + cbProfile);
  // The answer is dropped, since a PNG is decoded at full size here; the call still tells the
  // caller the picture's size once the budget check has passed.
  fnDecodeSize(CSize(static_cast<int>(w), static_cast<int>(h)));

  // These settings bring each PNG kind to one layout of four bytes, B, G, R, A: palettes and low
  // bit depths are expanded, tRNS becomes alpha, 16 bits are scaled to 8, grey is tripled, and an
  // opaque alpha is added where there is none.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Must be asked before png_read_update_info. It gives 7 passes for an interlaced file and 1
  // otherwise.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, pi);
  // The row buffer is sized at 4 bytes a pixel, so any other layout would make png_read_row write
  // past its end or put misread the channels.
  if (png_get_rowbytes(png, pi) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
  if (!img.Create(static_cast<int>(w), static_cast<int>(h), true)) {
    std::snprintf(err.szMessage, sizeof err.szMessage, "out of memory");
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  st.rows.resize(bInterlaced ? rowBytes * h : rowBytes);
  // Writes one BGRA row to the picture as BGR on white. Opaque pixels are copied directly, which
  // gives the same bytes as OnWhite without the division.
  auto put = [&](png_uint_32 y, const uint8_t* s) {
    uint8_t* d = img.GetRow(static_cast<int>(y));
    for (png_uint_32 x = 0; x < w; ++x, s += 4, d += 3) {
      const int a = s[3];
      if (a == 255) {
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
      } else {
        d[0] = OnWhite(s[0], a); d[1] = OnWhite(s[1], a); d[2] = OnWhite(s[2], a);
      }
    }
  };
  if (bInterlaced) {
    // A pass fills in just some of the pixels and leaves the rest of the row as it was, so the
    // same rows must be kept from pass to pass. Blending waits until the last pass is done.
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, &st.rows[rowBytes * y], nullptr);
    for (png_uint_32 y = 0; y < h; ++y) put(y, &st.rows[rowBytes * y]);
  } else {
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, st.rows.data(), nullptr);
      put(y, st.rows.data());
    }
  }
  return true;
}

// Sets up libpng and the objects that must outlive a jump, then leaves the reading to
// DecodePngChecked. The transform is set on success only.
bool DecodePng(const uint8_t* p, size_t n, uint64_t nBudget,
               const std::function<CSize(CSize)>& fnDecodeSize, CImg& img, CPhotoInfo& info,
               std::shared_ptr<const CColourTransform>& transform, std::string& strError) {
  PngError err;
  err.szMessage[0] = '\0';
  PngState st;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, PngFail, PngWarn);
  if (!st.png || !(st.info = png_create_info_struct(st.png))) {
    strError = "out of memory";
    return false;
  }
  PngSource src{p, n, 0};
  std::vector<uint8_t> profile;
  if (!DecodePngChecked(st, err, src, nBudget, fnDecodeSize, img, info, profile, strError)) {
    // A reason already in strError, such as the one from TooBig, is kept; otherwise the text left
    // in err by PngFail or by the failed allocation is used. The half-filled picture is then
    // dropped.
    if (strError.empty()) strError = err.szMessage[0] ? err.szMessage : "PNG cannot be read";
    img.Destroy();
    return false;
  }
  transform = ProfileTransform(profile, info.bGrey);
  return true;
}

// ---- WebP ----

bool DecodeWebp(const uint8_t* p, size_t n, uint64_t nBudget,
                const std::function<CSize(CSize)>& fnDecodeSize, CImg& img, CPhotoInfo& info,
                std::shared_ptr<const CColourTransform>& transform, std::string& strError) {
  WebPData data{p, n};
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) {
    strError = "WebP cannot be read";
    return false;
  }
  // Frees the demuxer on each way out below. The chunks and the frame are views reached through
  // it, so what is needed later is copied or points into the caller's data.
  struct Closer {
    WebPDemuxer* d;
    ~Closer() { WebPDemuxDelete(d); }
  } closer{demux};
  std::vector<uint8_t> profile;
  WebPChunkIterator chunk;
  if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
    profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
    const uint8_t* e = chunk.chunk.bytes;
    size_t ce = chunk.chunk.size;
    // Some writers keep JPEG's "Exif\0\0" in front of the block.
    if (ce > 6 && std::memcmp(e, "Exif\0\0", 6) == 0) {
      e += 6;
      ce -= 6;
    }
    info.exif.assign(e, e + ce);
    info.nOrientation = ReadExifOrientation(e, ce);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  // The first frame of an animation, or the picture.
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux, 1, &frame)) {
    strError = "WebP has no picture";
    return false;
  }
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
  // The fragment is a pointer and a length into the caller's file data, not memory of the
  // iterator, so it stays usable after the release.
  const WebPData fragment = frame.fragment;
  WebPDemuxReleaseIterator(&frame);
  if (WebPGetFeatures(fragment.bytes, fragment.size, &config.input) != VP8_STATUS_OK) {
    strError = "WebP cannot be read";
    return false;
  }
  const int w = config.input.width, h = config.input.height;
  if (TooBig(static_cast<uint64_t>(w), static_cast<uint64_t>(h), 3, nBudget, "WebP", strError))
    return false;
  // The codec scales while decoding (an area average), down to twice the
  // output, which the resampler then takes to the output.
  CSize dec = fnDecodeSize(CSize(w, h));
  // A wanted size that is empty or larger than the picture on either side falls back to full size,
  // so the codec is never asked to enlarge.
  if (dec.cx < 1 || dec.cy < 1 || dec.cx > w || dec.cy > h) dec = CSize(w, h);
  if (dec != CSize(w, h)) {
    // Keep the aspect ratio: scale both sides by the smaller reduction.
    const double f = std::max(static_cast<double>(dec.cx) / w, static_cast<double>(dec.cy) / h);
    // The larger ratio wins, so both sides reach at least the wanted size. For 4000x3000 and a
    // wanted 1000x800 the ratios are 0.25 and 0.2667, giving 1067x800. The minimum of 1 guards
    // very narrow pictures, whose short side could round to 0.
    dec = CSize(std::max(1, RoundHalfUp(w * f)), std::max(1, RoundHalfUp(h * f)));
    config.options.use_scaling = 1;
    config.options.scaled_width = dec.cx;
    config.options.scaled_height = dec.cy;
  }
  std::vector<uint8_t> bgra;
  try {
    bgra.resize(static_cast<size_t>(dec.cx) * dec.cy * 4);
  } catch (const std::bad_alloc&) {
    strError = "out of memory";
    return false;
  }
  config.output.colorspace = MODE_BGRA;
  // The codec writes straight into bgra, so the stride and size must match that buffer exactly.
  // WebPFreeDecBuffer then leaves the pixels alone, and they can still be read after it.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = bgra.data();
  config.output.u.RGBA.stride = dec.cx * 4;
  config.output.u.RGBA.size = bgra.size();
  if (WebPDecode(fragment.bytes, fragment.size, &config) != VP8_STATUS_OK) {
    WebPFreeDecBuffer(&config.output);
    strError = "WebP cannot be decoded";
    return false;
  }
  WebPFreeDecBuffer(&config.output);
  if (!img.Create(dec.cx, dec.cy, true)) {
    strError = "out of memory";
    return false;
  }
  for (int y = 0; y < dec.cy; ++y) {
    const uint8_t* s = &bgra[static_cast<size_t>(y) * dec.cx * 4];
    uint8_t* d = img.GetRow(y);
    for (int x = 0; x < dec.cx; ++x, s += 4, d += 3) {
      const int a = s[3];
      d[0] = OnWhite(s[0], a);
      d[1] = OnWhite(s[1], a);
      d[2] = OnWhite(s[2], a);
    }
  }
  // The rows are passed as coloured in every case, because this decoder does not set bGrey.
  transform = ProfileTransform(profile, false);
  return true;
}

// ---- TIFF ----

struct TiffSource {
  const uint8_t* p;
  toff_t n;
  toff_t at;
};

// Hands over what is left when less than size remains, and 0 at the end; libtiff takes the short
// count as a failed read. TiffSeek keeps at within n, so left cannot wrap.
tsize_t TiffRead(thandle_t h, tdata_t buf, tsize_t size) {
  auto* s = static_cast<TiffSource*>(h);
  if (size < 0) return 0;
  const toff_t left = s->n - s->at;
  const toff_t take = static_cast<toff_t>(size) < left ? static_cast<toff_t>(size) : left;
  std::memcpy(buf, s->p + s->at, take);
  s->at += take;
  return static_cast<tsize_t>(take);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
// Moves the read position, clamped to the end of the data, which is the invariant TiffRead depends
// on.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->n : 0;
  // Offsets are unsigned, so the sum is tested for overflow before it is made; all bits set is the
  // error value libtiff expects from a seek.
  if (off > static_cast<toff_t>(-1) - base) return static_cast<toff_t>(-1);
  s->at = base + off > s->n ? s->n : base + off;
  return s->at;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->n; }
// Refuses memory mapping; the "m" in the open mode asks libtiff not to map either, so the data
// comes through TiffRead.
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

bool DecodeTiff(const uint8_t* p, size_t n, uint64_t nBudget,
                const std::function<CSize(CSize)>& fnDecodeSize, CImg& img, CPhotoInfo& info,
                std::shared_ptr<const CColourTransform>& transform, std::string& strError) {
  static std::once_flag once;
  // libtiff prints problems on stderr by default; the reason goes to the
  // caller instead.
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
  // Declared before the closer so that it is destroyed after it: libtiff keeps this address and
  // may call back until TIFFClose is done.
  TiffSource src{p, n, 0};
  TIFF* tif = TIFFClientOpen("picture", "rm", &src, TiffRead, TiffWrite, TiffSeek, TiffClose,
                             TiffSize, TiffMap, TiffUnmap);
  if (!tif) {
    strError = "TIFF cannot be read";
    return false;
  }
  struct Closer {
    TIFF* t;
    ~Closer() { TIFFClose(t); }
  } closer{tif};
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // The RGBA raster (4 bytes a pixel) and the picture (3).
  if (TooBig(w, h, 7, nBudget, "TIFF", strError)) return false;
  uint16_t orientation = ORIENTATION_TOPLEFT, photometric = 0, spp = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  // Values outside 1 to 8 are treated as 1, upright.
  info.nOrientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  info.bGrey = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
  std::vector<uint8_t> profile;
  uint32_t cbProfile = 0;
  void* pProfile = nullptr;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &cbProfile, &pProfile) && pProfile)
    profile.assign(static_cast<uint8_t*>(pProfile), static_cast<uint8_t*>(pProfile) + cbProfile);
  info.exif = ExifFromTiffFile(p, n);
  // As with PNG, the call reports the size and the answer is not used: libtiff's RGBA reader works
  // at full size.
  fnDecodeSize(CSize(static_cast<int>(w), static_cast<int>(h)));

  // libtiff writes its reason here and expects room for 1024 characters.
  char szWhy[1024] = "";
  if (!TIFFRGBAImageOK(tif, szWhy)) {
    strError = std::string("TIFF: ") + szWhy;
    return false;
  }
  TIFFRGBAImage rgba;
  if (!TIFFRGBAImageBegin(&rgba, tif, 0, szWhy)) {
    strError = std::string("TIFF: ") + szWhy;
    return false;
  }
  // The raster as stored; the orientation is applied with the other formats'.
  rgba.req_orientation = static_cast<uint16_t>(info.nOrientation);
  std::vector<uint32_t> raster;
  try {
    // One 32-bit word a pixel, the 4 of the 7 bytes budgeted above. If this fails, the RGBA reader
    // has to be ended by hand, as the closer covers the file alone.
    raster.resize(static_cast<size_t>(w) * h);
  } catch (const std::bad_alloc&) {
    TIFFRGBAImageEnd(&rgba);
    strError = "out of memory";
    return false;
  }
  const int ok = TIFFRGBAImageGet(&rgba, raster.data(), w, h);
  TIFFRGBAImageEnd(&rgba);
  if (!ok) {
    strError = "TIFF cannot be decoded";
    return false;
  }
  if (!img.Create(static_cast<int>(w), static_cast<int>(h), true)) {
    strError = "out of memory";
    return false;
  }
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t* s = &raster[static_cast<size_t>(y) * w];
    uint8_t* d = img.GetRow(static_cast<int>(y));
    for (uint32_t x = 0; x < w; ++x, d += 3) {
      // Colours come multiplied by alpha: on white, add what alpha leaves.
      const uint32_t px = s[x];
      // The white share is the same for the three channels. A half-clear black with alpha 128 has
      // colours 0, so each becomes 0 + 127 = 127; an opaque pixel adds 0. The limit of 255 keeps a
      // colour larger than its alpha from wrapping round to dark.
      const int white = 255 - static_cast<int>(TIFFGetA(px));
      d[0] = static_cast<uint8_t>(std::min<int>(255, static_cast<int>(TIFFGetB(px)) + white));
      d[1] = static_cast<uint8_t>(std::min<int>(255, static_cast<int>(TIFFGetG(px)) + white));
      d[2] = static_cast<uint8_t>(std::min<int>(255, static_cast<int>(TIFFGetR(px)) + white));
    }
  }
  // Inks are converted by libtiff without a profile; profiles of RGB and grey
  // pictures apply.
  if (photometric != PHOTOMETRIC_SEPARATED) transform = ProfileTransform(profile, info.bGrey);
  return true;
}

// ---- HEIC / HEIF ----

bool DecodeHeif(const uint8_t* p, size_t n, uint64_t nBudget,
                const std::function<CSize(CSize)>& fnDecodeSize, CImg& img, CPhotoInfo& info,
                std::shared_ptr<const CColourTransform>& transform, std::string& strError) {
  // The codec's planes (up to 6 bytes a pixel at high bit depths), its
  // interleaved result (4) and the picture (3).
  constexpr uint64_t kBytesPerPixel = 13;
  // libheif sizes grids and overlays by their own numbers: each is checked
  // against the budget from the boxes before libheif reads the file.
  if (!CheckHeifLayout(p, n, nBudget, kBytesPerPixel, strError)) return false;
  static std::once_flag once;
  std::call_once(once, [] { heif_init(nullptr); });
  heif_context* ctx = heif_context_alloc();
  if (!ctx) {
    strError = "out of memory";
    return false;
  }
  // No side longer than the budget allows for a picture one pixel high.
  heif_context_set_maximum_image_size_limit(
      ctx, static_cast<int>(std::min<uint64_t>(nBudget / kBytesPerPixel, 65535) + 1));
  heif_image_handle* handle = nullptr;
  heif_image* picture = nullptr;
  // Holds the handle and the picture by reference because both are still null here and are set
  // further down. They are released before the context they came from.
  struct Closer {
    heif_context* c;
    heif_image_handle*& h;
    heif_image*& i;
    ~Closer() {
      if (i) heif_image_release(i);
      if (h) heif_image_handle_release(h);
      heif_context_free(c);
    }
  } closer{ctx, handle, picture};
  // The context reads from the caller's bytes without copying them, so p must stay valid until the
  // closer frees it at the end of this function.
  heif_error e = heif_context_read_from_memory_without_copy(ctx, p, n, nullptr);
  if (e.code == heif_error_Ok) e = heif_context_get_primary_image_handle(ctx, &handle);
  if (e.code != heif_error_Ok) {
    strError = std::string("HEIF: ") + (e.message ? e.message : "cannot be read");
    return false;
  }
  // The size after the file's own turns and mirrors, which the decoder
  // applies: any EXIF orientation is only a copy of them.
  const int w = heif_image_handle_get_width(handle), h = heif_image_handle_get_height(handle);
  if (w <= 0 || h <= 0 ||
      TooBig(static_cast<uint64_t>(w), static_cast<uint64_t>(h), kBytesPerPixel, nBudget, "HEIF",
             strError)) {
    if (strError.empty()) strError = "HEIF has no pixels";
    return false;
  }
  // A monochrome picture has no chroma planes.
  info.bGrey = heif_image_handle_get_chroma_bits_per_pixel(handle) < 0;
  heif_item_id exifId = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &exifId, 1) == 1) {
    const size_t size = heif_image_handle_get_metadata_size(handle, exifId);
    std::vector<uint8_t> block(size);
    if (size > 4 &&
        heif_image_handle_get_metadata(handle, exifId, block.data()).code == heif_error_Ok) {
      // Four bytes give where the TIFF header starts after them.
      const uint32_t skip = static_cast<uint32_t>(block[0]) << 24 | block[1] << 16 | block[2] << 8 | block[3];
      // The offset comes from the file, so it is checked against the bytes after the four. In a
      // block of 100 bytes with an offset of 6, the header starts at byte 4 + 6 = 10; an offset of
      // 96 or more leaves the EXIF data unset.
      if (skip < size - 4) info.exif.assign(block.begin() + 4 + skip, block.end());
    }
  }
  // The decoder has already turned the pixels, so passing on an orientation from the EXIF block
  // would turn them twice.
  info.nOrientation = 1;
  std::vector<uint8_t> profile;
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    profile.resize(heif_image_handle_get_raw_color_profile_size(handle));
    if (profile.empty() ||
        heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
      profile.clear();
  }
  // A colour description by numbers (nclx): primaries other than sRGB's
  // (1, or 2 for unspecified), such as Display P3 (12), with an sRGB-like
  // tone curve (BT.709 1, 6, 14, 15; sRGB 13; unspecified 2).
  std::shared_ptr<const CColourTransform> primaries;
  heif_color_profile_nclx* nclx = nullptr;
  if (type == heif_color_profile_type_nclx &&
      heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
    const int cp = static_cast<int>(nclx->color_primaries);
    const int tc = static_cast<int>(nclx->transfer_characteristics);
    const bool bSrgbCurve = tc == 1 || tc == 2 || tc == 6 || tc == 13 || tc == 14 || tc == 15;
    if (cp != 1 && cp != 2 && bSrgbCurve) {
      // ForPrimaries wants x and y in the order red, green, blue, white.
      const double xy[8] = {nclx->color_primary_red_x,   nclx->color_primary_red_y,
                            nclx->color_primary_green_x, nclx->color_primary_green_y,
                            nclx->color_primary_blue_x,  nclx->color_primary_blue_y,
                            nclx->color_primary_white_x, nclx->color_primary_white_y};
      primaries = CColourTransform::ForPrimaries(xy);
    }
    // The structure was allocated by libheif for this function. It is freed whether or not a
    // transform was made, and the coordinates have been copied into xy by then.
    heif_nclx_color_profile_free(nclx);
  }
  // Again the size is reported and the answer ignored; decoding is at full size.
  fnDecodeSize(CSize(w, h));

  const bool bAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
  e = heif_decode_image(handle, &picture, heif_colorspace_RGB,
                        bAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
  if (e.code != heif_error_Ok) {
    strError = std::string("HEIF: ") + (e.message ? e.message : "cannot be decoded");
    return false;
  }
  int stride = 0;
  const uint8_t* data = heif_image_get_plane_readonly(picture, heif_channel_interleaved, &stride);
  const int pw = heif_image_get_width(picture, heif_channel_interleaved);
  const int ph = heif_image_get_height(picture, heif_channel_interleaved);
  // The decoder's own size may differ a little from the one announced, and up to 64 extra pixels a
  // side are let through. Beyond that the budget check made on w and h would no longer mean
  // anything.
  if (!data || pw <= 0 || ph <= 0 || pw > w + 64 || ph > h + 64) {
    strError = "HEIF cannot be decoded";
    return false;
  }
  if (!img.Create(pw, ph, true)) {
    strError = "out of memory";
    return false;
  }
  for (int y = 0; y < ph; ++y) {
    // The stride can be larger than the pixels of a row, so each row start is computed from it.
    // The product is made in ptrdiff_t to avoid overflowing an int.
    const uint8_t* s = data + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* d = img.GetRow(y);
    if (bAlpha) {
      for (int x = 0; x < pw; ++x, s += 4, d += 3) {
        // libheif gives red first, the picture stores blue first: channels 0 and 2 change places
        // here and in the loop without alpha.
        d[0] = OnWhite(s[2], s[3]);
        d[1] = OnWhite(s[1], s[3]);
        d[2] = OnWhite(s[0], s[3]);
      }
    } else {
      for (int x = 0; x < pw; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }
  // At most one of the two applies, as the profile is read for the ICC types and the primaries for
  // nclx. With neither, the result is null.
  transform = primaries ? primaries : ProfileTransform(profile, info.bGrey);
  return true;
}

// Compares the whole of s, not just its end, ignoring case: ".JPG" matches ".jpg" but "a.jpg" does
// not. The caller therefore passes the extension alone.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() == n && strncasecmp(s.c_str(), suffix, n) == 0;
}

}  // namespace

// Tells the format from the first bytes, whatever the file is called. The first test guarantees
// four bytes; signatures that reach further test n again before they read.
int SniffPictureFormat(const uint8_t* p, size_t n) {
  if (!p || n < 4) return PICTURE_UNKNOWN;
  if (p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return PICTURE_JPEG;
  if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return PICTURE_PNG;
  if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0)
    return PICTURE_WEBP;
  if ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
      (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42))
    return PICTURE_TIFF;
  if (n >= 12 && std::memcmp(p + 4, "ftyp", 4) == 0) {
    // Just the major brand, at byte 8, is compared. A file with another brand there falls through
    // to the remaining tests, even if its list of compatible brands names one of these.
    static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                          "mif1", "msf1", "avif"};
    for (const char* b : kBrands)
      if (std::memcmp(p + 8, b, 4) == 0) return PICTURE_HEIF;
  }
  if (p[0] == 'B' && p[1] == 'M') return PICTURE_BMP;
  return PICTURE_UNKNOWN;
}

// Sends the data to the decoder for a format found by SniffPictureFormat. JPEG and BMP are
// recognised there but not decoded here, so they end in the default case with an error.
bool DecodeOtherPicture(int nFormat, const uint8_t* pData, size_t cbData, uint64_t nBudget,
                        const std::function<CSize(CSize)>& fnDecodeSize, CImg& img,
                        CPhotoInfo& info, std::shared_ptr<const CColourTransform>& transform,
                        std::string& strError) {
  // Both results are reset first because the decoders rely on it: DecodePng and DecodeHeif test
  // strError for being empty, and a path that sets no transform must leave it null.
  strError.clear();
  transform.reset();
  switch (nFormat) {
    case PICTURE_PNG: return DecodePng(pData, cbData, nBudget, fnDecodeSize, img, info, transform, strError);
    case PICTURE_WEBP: return DecodeWebp(pData, cbData, nBudget, fnDecodeSize, img, info, transform, strError);
    case PICTURE_TIFF: return DecodeTiff(pData, cbData, nBudget, fnDecodeSize, img, info, transform, strError);
    case PICTURE_HEIF: return DecodeHeif(pData, cbData, nBudget, fnDecodeSize, img, info, transform, strError);
    default: strError = "not a picture format this program reads"; return false;
  }
}

// Judges by the extension alone, without opening the file, so a true result does not promise that
// the content can be decoded.
bool IsPictureFileName(const std::string& strPath) {
  static const char* const kExtensions[] = {".jpg", ".jpeg", ".jpe", ".jfif", ".png", ".webp",
                                            ".tif", ".tiff", ".heic", ".heif", ".hif"};
  const std::string ext = GetPathExtension(strPath);
  for (const char* e : kExtensions)
    if (EndsWithNoCase(ext, e)) return true;
  return false;
}
