// Photos as phones and cameras write them: orientation tags, colour profiles,
// photo information, the formats people have, never enlarging, and the
// memory budget. The fixtures are made by make-photo-fixtures.sh with
// Debian's tools; pixels are compared, not only tags.
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec.h"
#include "colour.h"
#include "img.h"
#include "imgfixtures.h"
#include "pathfuncs.h"
#include "previewmaker.h"
#include "resize.h"
#include "tempdir.h"

namespace {

// The fixture folder, made once for all test processes of this build.
const std::string& Fixtures() {
  // The lambda runs on the first call only, and later calls return the stored string. A failing
  // script is recorded as a test failure without stopping anything, so callers still get a folder
  // name, ending in the slash that Fx relies on.
  static const std::string dir = [] {
    const std::string d = PHOTO_FIXTURES_DIR;
    const bool ok = RunCommand("bash '" PHOTO_FIXTURES_SCRIPT "' '" + d + "'");
    EXPECT_TRUE(ok) << "making the photo fixtures failed";
    return d + "/";
  }();
  return dir;
}

std::string Fx(const std::string& name) { return Fixtures() + name; }

// ASSERT_EQ returns from this helper only, so after a failed load the calling test goes on with
// whatever img holds. Tests that read fixed positions therefore gain from asserting the size
// first, as the orientation test does.
void LoadFull(const std::string& path, CImg& img) {
  CSize size(0, 0);
  ASSERT_EQ(img.LoadFile(path, size, false), 0) << path << ": " << img.GetLastError();
}

// Pixels are three bytes in the order blue, green, red, and row 0 is the top of the picture.
// Nothing here checks x, so it must lie inside the row.
const uint8_t* Px(const CImg& img, int x, int y) { return img.GetRow(y) + 3 * x; }

bool IsRed(const uint8_t* p) { return p[2] > 200 && p[1] < 70 && p[0] < 70; }

// What a JPEG written by the engine says about itself.
struct JpegFacts {
  CSize size;
  CPhotoInfo info;
};
// Goes to the decoder directly instead of through CImg, so the facts are those stored in the file,
// such as the orientation tag, not those of a picture already turned upright. A failed open is
// recorded but does not stop the function.
JpegFacts ReadJpegFacts(const std::string& path) {
  JpegFacts f;
  CJpegDecoder dec;
  EXPECT_TRUE(dec.OpenFile(path, uint64_t(1) << 30)) << dec.GetError();
  f.size = CSize(dec.GetWidth(), dec.GetHeight());
  dec.TakePhotoInfo(f.info);
  return f;
}

// exiftool's view of a file: one "Group:Tag=value" line per tag.
std::string ExifTool(const std::string& path) {
  // With -s the tags go by their names rather than descriptions, and -n leaves values as numbers,
  // so tests can look for words like GPSLatitude. The path sits in single quotes and so must not
  // contain one.
  const std::string cmd = "exiftool -G1 -s -n -q -q '" + path + "'";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Fixtures().empty()); }
};

TEST_F(PhotoTest, EveryOrientationStandsUprightInLoadsAndOutputs) {
  // The red patch must end in the top-left corner alone. A wrong turn or flip moves it to another
  // corner, except a swap of rows and columns, which keeps it in place but gives 160 x 240 and so
  // fails the size checks.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("orientation " + std::to_string(n));
    CImg img;
    LoadFull(Fx("orient" + std::to_string(n) + ".jpg"), img);
    ASSERT_EQ(img.GetWidth(), 240);
    ASSERT_EQ(img.GetHeight(), 160);
    EXPECT_TRUE(IsRed(Px(img, 10, 10)));
    EXPECT_FALSE(IsRed(Px(img, 229, 10)));
    EXPECT_FALSE(IsRed(Px(img, 10, 149)));
    EXPECT_FALSE(IsRed(Px(img, 229, 149)));

    CResize r;
    r.m_nWidth = 120;
    r.m_nHeight = 120;
    r.m_nRotation = ROTATE_OFF;
    r.m_nMetadata = METADATA_ALL;
    ASSERT_TRUE(r.ResizeFile(Fx("orient" + std::to_string(n) + ".jpg"))) << r.m_strError;
    EXPECT_EQ(r.m_sizeOutput, CSize(120, 80));
    CImg out;
    LoadFull(r.GetOutputFile(), out);
    EXPECT_TRUE(IsRed(Px(out, 5, 5)));
    EXPECT_FALSE(IsRed(Px(out, 114, 74)));
    // Even when everything is kept, the output says it is upright.
    EXPECT_EQ(ReadJpegFacts(r.GetOutputFile()).info.nOrientation, 1);
  }
}

TEST_F(PhotoTest, AutomaticRotationSeesTheUprightPhoto) {
  // Stored as a portrait (160 x 240) and tagged to turn clockwise: the photo
  // is a landscape, so a portrait target turns it (clockwise) once more.
  CResize r;
  // The upright 240 x 160 photo turned clockwise is 160 x 240 and fills this target without
  // scaling. Going by the stored 160 x 240 would find photo and target both portrait and leave out
  // the turn.
  r.m_nWidth = 160;
  r.m_nHeight = 240;
  r.m_nRotation = ROTATE_CLOCKWISE;
  ASSERT_TRUE(r.ResizeFile(Fx("phone6.jpg"))) << r.m_strError;
  EXPECT_EQ(r.m_sizeOutput, CSize(160, 240));
  CImg out;
  LoadFull(r.GetOutputFile(), out);
  // The upright photo's top-left corner, turned clockwise, is at the top right.
  EXPECT_TRUE(IsRed(Px(out, 150, 10)));
  EXPECT_FALSE(IsRed(Px(out, 10, 10)));
  const std::string tags = ExifTool(r.GetOutputFile());
  // No metadata mode is set, so this shows the default one: other photo information is kept while
  // the orientation tag is left out.
  EXPECT_FALSE(Has(tags, "Orientation")) << tags;
  EXPECT_TRUE(Has(tags, "Snapco")) << tags;
}

TEST_F(PhotoTest, EmbeddedProfilesAreConvertedToSrgb) {
  struct Case {
    const char* photo;
    const char* reference;  // converted by ImageMagick with Little CMS
    const char* unconverted;
    // The largest mean difference allowed, in levels of 0 to 255. It also sets the bar for the
    // unconverted picture, which must be more than three times as far off: over 12 levels for
    // cmyk.jpg.
    double maxDiff;
  } cases[] = {
      {"adobergb.jpg", "adobergb-ref.png", "adobergb-noprofile.jpg", 1.0},
      {"greyprofile.jpg", "greyprofile-ref.png", "grey-plain.jpg", 1.0},
      // Ink tables: two independent Little CMS tools differ by about 3 levels here.
      {"cmyk.jpg", "cmyk-ref.png", "cmyk-noprofile.jpg", 4.0},
      // Lossless: the round trip sRGB -> Adobe RGB -> sRGB in 8 bits.
      {"adobergb.png", "base.png", nullptr, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photo);
    CImg photo, ref;
    LoadFull(Fx(c.photo), photo);
    LoadFull(Fx(c.reference), ref);
    const double diff = MeanAbsDiff(photo, ref);
    EXPECT_LT(diff, c.maxDiff);
    if (c.unconverted) {
      // The fixture shows the fault: the same pixels taken as sRGB are off.
      CImg plain;
      LoadFull(Fx(c.unconverted), plain);
      EXPECT_GT(MeanAbsDiff(plain, ref), 3 * c.maxDiff);
    }
  }
  // One transform per profile: loading again adds none; no profile, none.
  const size_t cached = CColourTransform::CachedCount();
  CImg again;
  LoadFull(Fx("adobergb.jpg"), again);
  LoadFull(Fx("upright.jpg"), again);
  EXPECT_EQ(CColourTransform::CachedCount(), cached);
}

// Four flat patches in Display P3 (nclx primaries 12, sRGB's curve), encoded
// with libheif.
bool WriteDisplayP3Heic(const std::string& path, const uint8_t (&patches)[4][3]) {
  const int w = 256, h = 64;
  heif_context* ctx = heif_context_alloc();
  heif_encoder* enc = nullptr;
  heif_image* img = nullptr;
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  heif_encoding_options* opts = heif_encoding_options_alloc();
  bool ok = heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code == 0 &&
            heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img).code == 0 &&
            heif_image_add_plane(img, heif_channel_interleaved, w, h, 8).code == 0;
  if (ok) {
    heif_encoder_set_lossy_quality(enc, 95);
    int stride = 0;
    // Rows may be padded, so the stride can exceed the 768 bytes of 256 pixels and each row is
    // found through it. Column x / 64 picks the patch: 0 to 63 take the first, 192 to 255 the
    // last.
    uint8_t* p = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(p + y * stride + 3 * x, patches[x / 64], 3);
    heif_nclx_color_profile_set_color_primaries(nclx, 12);
    heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);
    heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(img, nclx);
    opts->output_nclx_profile = nclx;
    // This workaround leaves the nclx profile out of the file. With it on, the loader would have
    // no numbers to convert from.
    opts->macOS_compatibility_workaround_no_nclx_profile = 0;
    ok = heif_context_encode_image(ctx, img, enc, opts, nullptr).code == 0 &&
         heif_context_write_to_file(ctx, path.c_str()).code == 0;
  }
  heif_encoding_options_free(opts);
  heif_nclx_color_profile_free(nclx);
  if (img) heif_image_release(img);
  if (enc) heif_encoder_release(enc);
  heif_context_free(ctx);
  return ok;
}

TEST_F(PhotoTest, HeicColoursDescribedByNumbersAreConverted) {
  // Red, green, blue order, unlike the loaded pictures. The rows of the matrix below each add up
  // to about 1, so the grey patch must stay 128 while the coloured ones shift.
  const uint8_t p3[4][3] = {{200, 60, 40}, {40, 160, 80}, {60, 80, 200}, {128, 128, 128}};
  TempDir dir;
  ASSERT_TRUE(WriteDisplayP3Heic(dir / "p3.heic", p3));
  CImg img;
  LoadFull(dir / "p3.heic", img);
  ASSERT_EQ(img.GetWidth(), 256);
  // The expected sRGB values, worked out by hand: sRGB's curve undone, the
  // Display P3 to sRGB matrix (both D65), the curve again.
  auto lin = [](double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto enc = [](double c) {
    // Display P3 holds colours outside sRGB, so a channel can fall below 0. The patch 40, 160, 80
    // gives a linear red of about -0.053, which is cut to 0.
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    return 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
  };
  const double m[3][3] = {{1.2249, -0.2247, 0}, {-0.0420, 1.0419, 0}, {-0.0197, -0.0786, 1.0979}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double l[3] = {lin(p3[i][0]), lin(p3[i][1]), lin(p3[i][2])};
    const uint8_t* px = Px(img, 64 * i + 32, 32);
    for (int c = 0; c < 3; ++c) {
      // For the first patch red goes from 200 to about 217, so a loader that skipped the
      // conversion would miss the 3 levels allowed by far.
      const double expected = enc(m[c][0] * l[0] + m[c][1] * l[1] + m[c][2] * l[2]);
      EXPECT_NEAR(px[2 - c], expected, 3.0) << "channel " << c;  // BGR
    }
  }
}

TEST_F(PhotoTest, GreySourcesGiveGreyJpegs) {
  for (const char* name : {"greyprofile.jpg", "grey-plain.jpg"}) {
    SCOPED_TRACE(name);
    // 0 means a fixed quality and 8 a search for the best quality under 8 KB, so both ways of
    // encoding must write grey.
    for (int limitKB : {0, 8}) {
      CResize r;
      r.m_nWidth = 120;
      r.m_nHeight = 120;
      r.m_nFileSizeKB = limitKB;
      ASSERT_TRUE(r.ResizeFile(Fx(name))) << r.m_strError;
      const JpegFacts f = ReadJpegFacts(r.GetOutputFile());
      EXPECT_TRUE(f.info.bGrey);
      EXPECT_EQ(f.size, CSize(120, 80));
    }
  }
}

TEST_F(PhotoTest, PhotoInformationKeptByTheMode) {
  struct Case {
    int mode;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } cases[] = {
      {METADATA_BASIC,
       {"Snapco", "2024:05:06 07:08:09", "A. Walker", "ExposureTime", "FNumber", "ISO"},
       {"GPS", "ThumbnailImage", "ThumbnailOffset"}},
      {METADATA_NONE, {}, {"Snapco", "2024:05", "GPS", "Artist", "Thumbnail"}},
      {METADATA_ALL, {"Snapco", "GPSLatitude", "A. Walker"}, {"ThumbnailOffset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    CResize r;
    r.m_nWidth = 120;
    r.m_nHeight = 120;
    r.m_nMetadata = c.mode;
    ASSERT_TRUE(r.ResizeFile(Fx("info.jpg"))) << r.m_strError;
    const std::string tags = ExifTool(r.GetOutputFile());
    for (const char* p : c.present) EXPECT_TRUE(Has(tags, p)) << p << "\n" << tags;
    for (const char* a : c.absent) EXPECT_FALSE(Has(tags, a)) << a << "\n" << tags;
  }
  // The size limit counts the photo information: the file on disk stays under
  // it; when not even quality 1 fits with it, the file goes without.
  {
    CResize r;
    r.m_nWidth = 240;
    r.m_nHeight = 240;
    r.m_nFileSizeKB = 1;
    r.m_nMetadata = METADATA_ALL;
    ASSERT_TRUE(r.ResizeFile(Fx("info.jpg"))) << r.m_strError;
    EXPECT_LT(GetPathFileSize(r.GetOutputFile()), 1024u);
    EXPECT_FALSE(Has(ExifTool(r.GetOutputFile()), "Snapco"));
  }
  for (int limitKB : {2, 3, 5}) {
    CResize r;
    r.m_nWidth = 240;
    r.m_nHeight = 240;
    r.m_nFileSizeKB = limitKB;
    r.m_nMetadata = METADATA_ALL;
    if (!r.ResizeFile(Fx("info.jpg"))) continue;  // even quality 1 too big: fine
    EXPECT_LT(GetPathFileSize(r.GetOutputFile()), static_cast<uint64_t>(limitKB) * 1024);
    EXPECT_TRUE(Has(ExifTool(r.GetOutputFile()), "Snapco"));
  }
}

TEST_F(PhotoTest, TheFormatsPeopleHave) {
  struct Case {
    const char* file;
    const char* reference;
    double maxDiff;
  } cases[] = {
      {"photo.heic", "base.png", 6.0},      {"photo.webp", "base.png", 6.0},
      {"photo.tif", "base.png", 0.6},       {"multipage.tif", "base.png", 0.6},
      {"deep16.png", "base.png", 0.6},      {"photo.jfif", "upright.png", 4.0},
      {"photo.jpe", "upright.png", 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CImg img, ref;
    LoadFull(Fx(c.file), img);
    LoadFull(Fx(c.reference), ref);
    ASSERT_EQ(img.GetWidth(), 240);
    ASSERT_EQ(img.GetHeight(), 160);
    EXPECT_LT(MeanAbsDiff(img, ref), c.maxDiff);

    CResize r;
    r.m_nWidth = 60;
    r.m_nHeight = 60;
    ASSERT_TRUE(r.ResizeFile(Fx(c.file))) << r.m_strError;
    EXPECT_EQ(ReadJpegFacts(r.GetOutputFile()).size, CSize(60, 40));
  }
  // Transparency is laid on white.
  for (const char* name : {"alpha.png", "alpha.webp"}) {
    SCOPED_TRACE(name);
    CImg img, base;
    LoadFull(Fx(name), img);
    LoadFull(Fx("base.png"), base);
    EXPECT_TRUE(IsRed(Px(img, 10, 10)));
    const uint8_t* clear = Px(img, 200, 100);
    EXPECT_GE(clear[0], 254);
    EXPECT_GE(clear[1], 254);
    EXPECT_GE(clear[2], 254);
    // Half transparent: a channel of 100 in the base must come out near 177.5. The margin covers
    // lossy coding and that no 8-bit alpha is exactly one half.
    const uint8_t* half = Px(img, 60, 100);
    const uint8_t* under = Px(base, 60, 100);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(half[ch], (under[ch] + 255) / 2.0, 2.5) << ch;
  }
}

TEST_F(PhotoTest, UnreadableFilesSayWhy) {
  TempDir dir;
  struct Case {
    const char* name;
    // Given with an explicit length where the bytes contain zeros, since a plain literal would end
    // at the first one. The heic literal is split after \x18 because the f of ftyp would otherwise
    // be read as a further hex digit.
    std::string bytes;
    const char* reason;
    // A valid signature followed by rubbish is a broken picture; bytes without one are not a
    // picture, whatever the file name says.
    int kind;
  } cases[] = {
      {"fake.png", "\x89PNG\r\n\x1a\n and then nothing", "PNG:", LOAD_BROKEN},
      {"fake.heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0", 16) + "broken", "HEIF:", LOAD_BROKEN},
      {"fake.webp", std::string("RIFF\x10\0\0\0WEBPVP8 broken", 22), "WebP cannot", LOAD_BROKEN},
      {"fake.tif", std::string("II*\0\x08\0\0\0", 8), "TIFF ", LOAD_BROKEN},
      {"text.jpg", "just words", "not a picture", LOAD_NOT_A_PICTURE},
      {"missing.heic", "", "cannot open", LOAD_CANNOT_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind != LOAD_CANNOT_OPEN) dir.WriteFile(c.name, c.bytes);
    CImg img;
    CSize size(0, 0);
    EXPECT_EQ(img.LoadFile(dir / c.name, size, false), -1);
    EXPECT_TRUE(Has(img.GetLastError(), c.reason)) << img.GetLastError();
    EXPECT_EQ(img.GetLastErrorKind(), c.kind);
  }
}

TEST_F(PhotoTest, NeverEnlargeKeepsASmallPhotoAtItsSize) {
  struct Case {
    int aspect;
    bool bNoEnlarge;
    // Without the limit the 20 x 13 photo grows by the smaller of 640 / 20 = 32 and 480 / 13 =
    // 36.9, giving 640 x 416. With bNoEnlarge each mode in the table must return the photo's own
    // size.
    CSize expected;
  } cases[] = {
      {ASPECT_INSCRIBE, false, CSize(640, 416)},
      {ASPECT_INSCRIBE, true, CSize(20, 13)},
      {ASPECT_OUTSCRIBE, true, CSize(20, 13)},
      {ASPECT_STRETCH, true, CSize(20, 13)},
  };
  for (const Case& c : cases) {
    CResize r;
    r.m_nWidth = 640;
    r.m_nHeight = 480;
    r.m_nAspectMode = c.aspect;
    r.SetNoEnlarge(c.bNoEnlarge);
    r.m_nFileSizeKB = 4;  // the size rule still applies
    ASSERT_TRUE(r.ResizeFile(Fx("tiny.jpg"))) << r.m_strError;
    EXPECT_EQ(r.m_sizeOutput, c.expected);
    EXPECT_LT(GetPathFileSize(r.GetOutputFile()), 4u * 1024);
  }
  // A photo larger than the target still shrinks.
  CResize r;
  r.m_nWidth = 120;
  r.m_nHeight = 120;
  r.SetNoEnlarge(true);
  ASSERT_TRUE(r.ResizeFile(Fx("upright.jpg")));
  EXPECT_EQ(r.m_sizeOutput, CSize(120, 80));
}

// 11648 x 8736, as a current medium-format camera writes.
TEST_F(PhotoTest, A102MegapixelPhotoFitsTheDefaultBudget) {
  TempDir dir;
  ASSERT_EQ(CImg::GetMemoryBudget(), uint64_t(1) << 30);
  {
    // The block frees this picture, about 305 million bytes, before the resize begins, so the test
    // does not hold both at once.
    CImg big;
    ASSERT_TRUE(big.Create(11648, 8736, true));
    for (int y = 0; y < big.GetHeight(); ++y) {
      uint8_t* row = big.GetRow(y);
      for (int x = 0; x < big.GetWidth(); ++x) {
        // Each divisor keeps its ramp inside a byte: 11647 / 64 is 181, 8735 / 48 is 181 and 20382
        // / 96 is 212, so no channel wraps.
        row[3 * x] = static_cast<uint8_t>(x / 64);
        row[3 * x + 1] = static_cast<uint8_t>(y / 48);
        row[3 * x + 2] = static_cast<uint8_t>((x + y) / 96);
      }
    }
    WriteJpeg(big, dir / "big.jpg", 50);
  }
  CResize r;
  r.m_nWidth = 1600;
  r.m_nHeight = 1200;
  ASSERT_TRUE(r.ResizeFile(dir / "big.jpg")) << r.m_strError;
  EXPECT_EQ(r.m_sizeOutput, CSize(1600, 1200));
}

TEST_F(PhotoTest, ADecompressionBombIsRefusedAtOnce) {
  // A PNG header claiming 60000 x 60000 pixels with a few bytes of data.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // A header chunk: length 13, type, width and height of 0xEA60 = 60000 each, then five format
  // bytes. At three bytes a pixel that would be 10.8 billion bytes.
  const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60,
                                8, 2, 0, 0, 0};
  png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
  // The chunk's CRC.
  uint32_t crc = 0xFFFFFFFFu;
  // Starts at 4 because a PNG checksum covers the type and data but not the length. With a right
  // checksum the header passes as valid, and the refusal comes from the size instead of from
  // damage.
  for (size_t i = 4; i < sizeof ihdr; ++i) {
    crc ^= ihdr[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<char>(crc >> s));
  png += std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
  TempDir dir;
  dir.WriteFile("bomb.png", png);
  CImg img;
  CSize size(0, 0);
  EXPECT_EQ(img.LoadFile(dir / "bomb.png", size, false), -1);
  EXPECT_TRUE(Has(img.GetLastError(), "memory budget")) << img.GetLastError();
  EXPECT_EQ(img.GetLastErrorKind(), LOAD_TOO_LARGE);
}

TEST_F(PhotoTest, OutputsGrowToWhatJpegAllowsWithinTheBudget) {
  // A 4:1 panorama outscribed into 4096 x 4096.
  TempDir dir;
  CImg pano;
  MakePhotoLike(pano, 800, 200);
  WriteJpeg(pano, dir / "pano.jpg");
  CResize r;
  r.m_nWidth = 4096;
  r.m_nHeight = 4096;
  r.m_nAspectMode = ASPECT_OUTSCRIBE;
  r.m_nQuality = 30;
  ASSERT_TRUE(r.ResizeFile(dir / "pano.jpg")) << r.m_strError;
  // The larger factor wins: 4096 / 200 = 20.48 against 4096 / 800 = 5.12, so the width becomes 800
  // x 20.48 = 16384.
  EXPECT_EQ(r.m_sizeOutput, CSize(16384, 4096));
  // Beyond JPEG's side, or the budget: refused before any pixel memory.
  EXPECT_FALSE(OutputFitsBudget(CSize(65501, 100), false));
  EXPECT_TRUE(OutputFitsBudget(CSize(65500, 100), false));
  // 20000 x 20000 at three bytes a pixel is 1.2 billion bytes, over the budget of 1073741824.
  EXPECT_FALSE(OutputFitsBudget(CSize(20000, 20000), false));
  r.m_nWidth = 20000;
  r.m_nHeight = 20000;
  EXPECT_FALSE(r.ResizeFile(dir / "pano.jpg"));
  EXPECT_TRUE(Has(r.m_strError, "memory budget")) << r.m_strError;
}

// The preview worker decodes and encodes while this thread decodes too, in
// every format, with the shared tables and caches (colour profiles, photo
// information, HEIF); tools/tsan.sh runs it under ThreadSanitizer.
TEST_F(PhotoTest, ThePreviewWorkerAndThisThreadDecodeTogether) {
  const char* const names[] = {"phone6.jpg", "adobergb.jpg", "cmyk.jpg",     "greyprofile.jpg",
                               "info.jpg",   "photo.heic",   "photo.webp",   "photo.tif",
                               "adobergb.png", "deep16.png"};
  // Declared before the maker so that they outlive it: its worker may post until the maker is
  // destroyed.
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  auto postedCount = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return posted.size();
  };
  size_t nDelivered = 0;
  size_t nOk = 0;
  CPreviewMaker maker(
      [&](std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(fn));
      },
      [&](PreviewResult&& r) {
        // No lock here: the counters change when this thread runs the posted functions further
        // down, not on the worker.
        ++nDelivered;
        nOk += r.bOk ? 1 : 0;
      });
  CResize settings;
  settings.m_nWidth = 200;
  settings.m_nHeight = 150;
  settings.m_nFileSizeKB = 8;
  settings.m_nMetadata = METADATA_ALL;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    maker.Start(settings, Fx(name), CSize(40, 40));
    for (const char* other : names) {
      CImg img;
      CSize size(64, 64);
      EXPECT_EQ(img.LoadFile(Fx(other), size, true), 0) << other << ": " << img.GetLastError();
    }
    // Waits up to 3000 x 10 ms = 30 s. On a timeout nothing is run and the counts at the end fail.
    for (int i = 0; i < 3000 && postedCount() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::function<void()>> run;
    {
      // Takes the functions out under the lock and runs them without it, so the worker can post
      // meanwhile.
      std::lock_guard<std::mutex> lock(mutex);
      run.swap(posted);
    }
    for (auto& fn : run) fn();
  }
  // Each preview is awaited before the next Start, which would otherwise replace it, so one
  // delivery per name is due.
  EXPECT_EQ(nDelivered, std::size(names));
  EXPECT_EQ(nOk, std::size(names));
}

}  // namespace
