/*
 * Tests the CImg picture buffer from loading through pixel operations to saving, then the reader
 * for embedded BMP resources. Pictures are drawn in memory and written to a temporary folder as
 * JPEG, or put together byte by byte as BMP, and results are compared pixel by pixel or by mean
 * difference. LoadFile gives 0 or -1, and after a failure the buffer must be empty and
 * GetLastError must hold the reason. Resample and Rotate90 work in place, so a test that needs its
 * source again works on a CopyRect copy. The memory budget is shared by all CImg objects.
 */
#include "img.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imgfixtures.h"
#include "pathfuncs.h"
#include "resize.h"
#include "resource.h"
#include "tempdir.h"

namespace {

// The fields follow the byte order of a pixel in the buffer, so pure red is written {0, 0, 255}.
struct Px {
  int b, g, r;
};

// GetRow counts from the top whatever the sign of the pitch, so this works for bottom-up and
// top-down buffers alike. It assumes 3 bytes per pixel and checks no bounds.
Px At(const CImg& img, int x, int y) {
  const uint8_t* p = img.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

// The tolerance applies to each colour byte separately; the default of 0 asks for an exact match,
// and decoded JPEG pixels need a wider one.
void ExpectPx(const CImg& img, int x, int y, Px want, int tol = 0) {
  Px got = At(img, x, y);
  EXPECT_NEAR(got.b, want.b, tol) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tol) << "at " << x << "," << y;
  EXPECT_NEAR(got.r, want.r, tol) << "at " << x << "," << y;
}

// Only the last extension of the last path component decides: a.jpg.png passes, a.png.txt does
// not, and the dot in /x.jpg/readme belongs to the folder. A trailing space spoils the match.
TEST(IsPictureFileName, PictureExtensionsInAnyCase) {
  for (const char* yes : {"a.jpg", "/x/IMG_0001.JPEG", "b.Jpg", "c.jPeG", "/d.e/f.jpg", "a.jpe",
                          "a.JFIF", "IMG_1.HEIC", "b.heif", "c.hif", "d.png", "e.WebP", "f.tif",
                          "g.TIFF", "a.jpg.png"})
    EXPECT_TRUE(IsPictureFileName(yes)) << yes;
  for (const char* no : {"README", "a.gif", "a.bmp", "/x.jpg/readme", "a.jpg ", "a.png.txt", ".heic/x"})
    EXPECT_FALSE(IsPictureFileName(no)) << no;
}

TEST(ImgLoadFile, SizeInAndOutAndTheFitRule) {
  TempDir dir;
  CImg src;
  MakePhotoLike(src, 3000, 2000);
  WriteJpeg(src, dir / "big.jpg");
  CImg small;
  MakePhotoLike(small, 96, 50);
  WriteJpeg(small, dir / "small.jpg");

  // LoadFile's size goes in as the wanted box, 0x0 meaning no scaling, and comes out as the
  // picture's own size. That is why the 96x96 rows expect 3000x2000 in out, while the buffer is
  // 96x64 with bFit and exactly 96x96 without.
  struct Case {
    const char* name;
    const char* file;
    CSize in;
    bool bFit;
    CSize buffer;
    CSize out;
  } cases[] = {
      {"full size", "big.jpg", {0, 0}, false, {3000, 2000}, {3000, 2000}},
      {"96x96 fit", "big.jpg", {96, 96}, true, {96, 64}, {3000, 2000}},
      {"96x96 stretch", "big.jpg", {96, 96}, false, {96, 96}, {3000, 2000}},
      {"already fits", "small.jpg", {96, 96}, true, {96, 50}, {96, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImg img;
    CSize size = c.in;
    ASSERT_EQ(img.LoadFile(dir / c.file, size, c.bFit), 0) << img.GetLastError();
    EXPECT_EQ(img.GetBPP(), 24);
    EXPECT_EQ(CSize(img.GetWidth(), img.GetHeight()), c.buffer);
    EXPECT_EQ(size, c.out);
  }

  // No scaling when the fitted size is the picture's own: the pixels are
  // those of the full decode.
  CImg full, fitted;
  CSize zero(0, 0), box(96, 96);
  ASSERT_EQ(full.LoadFile(dir / "small.jpg", zero, false), 0);
  ASSERT_EQ(fitted.LoadFile(dir / "small.jpg", box, true), 0);
  EXPECT_EQ(MeanAbsDiff(full, fitted), 0.0);
  // The decode is close to what was encoded.
  EXPECT_LT(MeanAbsDiff(full, small), 8.0);
}

TEST(ImgLoadFile, ShrinkOnLoadLooksLikeTheFullDecode) {
  TempDir dir;
  CImg src;
  MakePhotoLike(src, 1600, 1200, 7);
  WriteJpeg(src, dir / "p.jpg");
  // 200x150 lets the decoder work at 1/4; the reference scales the full picture.
  CImg fast, slow;
  CSize size(200, 150), full(0, 0);
  // At 1/4 the decoder delivers 400x300, still twice the target, so a resampling step remains. The
  // two routes cannot match exactly, hence a limit on the mean difference instead of equality.
  ASSERT_EQ(fast.LoadFile(dir / "p.jpg", size, true), 0);
  ASSERT_EQ(slow.LoadFile(dir / "p.jpg", full, false), 0);
  ASSERT_TRUE(slow.Resample(CSize(200, 150), INTERP_BICUBIC));
  EXPECT_LT(MeanAbsDiff(fast, slow), 2.0);
}

TEST(ImgLoadFile, ProgressiveThumbnailsReadOnlyTheDcScansAndStillLookRight) {
  TempDir dir;
  CImg src;
  MakePhotoLike(src, 1024, 768, 5);
  WriteJpeg(src, dir / "base.jpg", 92);
  // Plane interlacing makes ImageMagick write a progressive JPEG, so this test needs its convert
  // tool installed.
  ASSERT_TRUE(RunCommand("convert '" + dir / "base.jpg" + "' -interlace Plane -quality 92 '" +
                         dir / "prog.jpg" + "'"));
  CImg thumb, reference;
  CSize box(96, 96), full(0, 0);
  ASSERT_EQ(thumb.LoadFile(dir / "prog.jpg", box, true), 0) << thumb.GetLastError();
  EXPECT_EQ(box, CSize(1024, 768));
  ASSERT_EQ(reference.LoadFile(dir / "prog.jpg", full, false), 0);
  // 96 * 768 / 1024 = 72 is the height the fit gives; the reference must have the same size as the
  // thumbnail to be compared. At 1/8 scale the picture is 128x96, large enough for that thumbnail,
  // and one DC value per 8x8 block is all that scale uses.
  ASSERT_TRUE(reference.Resample(CSize(96, 72), INTERP_BICUBIC));
  EXPECT_LT(MeanAbsDiff(thumb, reference), 2.0);
  // Cut inside the DC scans, the file still fails.
  const std::string bytes = ReadWholeFile(dir / "prog.jpg");
  dir.WriteFile("cut.jpg", bytes.substr(0, 700));
  CImg cut;
  CSize again(96, 96);
  EXPECT_EQ(cut.LoadFile(dir / "cut.jpg", again, true), -1);
}

TEST(ImgLoadFile, GreyscaleAndCmykDecodeToTheirColours) {
  TempDir dir;
  ASSERT_TRUE(RunCommand("convert -size 16x16 'xc:gray(40%)' -colorspace Gray -type Grayscale '" +
                         dir / "grey.jpg" + "'"));
  ASSERT_TRUE(RunCommand("convert -size 16x16 'xc:rgb(230,30,40)' -colorspace CMYK '" +
                         dir / "cmyk.jpg" + "'"));
  // Guards the test itself: had convert written an RGB file, the colour check below would pass
  // without touching the CMYK path.
  ASSERT_TRUE(RunCommand("identify -format %[colorspace] '" + dir / "cmyk.jpg" +
                         "' | grep -q CMYK"));
  CImg grey, cmyk;
  CSize s1(0, 0), s2(0, 0);
  ASSERT_EQ(grey.LoadFile(dir / "grey.jpg", s1, false), 0) << grey.GetLastError();
  ASSERT_EQ(cmyk.LoadFile(dir / "cmyk.jpg", s2, false), 0) << cmyk.GetLastError();
  // 40% of 255 is 102 in all three channels. The CMYK colour has been converted there and back as
  // well as compressed, so it gets the wider tolerance of 8.
  ExpectPx(grey, 8, 8, {102, 102, 102}, 3);
  ExpectPx(cmyk, 8, 8, {40, 30, 230}, 8);
}

// A valid little JPEG's bytes with something done to them.
std::string SmallJpegBytes(const TempDir& dir) {
  CImg img;
  MakePhotoLike(img, 64, 48, 3);
  // The file stays in the folder as ok.jpg, which callers must allow for when they pick their own
  // names.
  WriteJpeg(img, dir / "ok.jpg", 90);
  return ReadWholeFile(dir / "ok.jpg");
}

// Offset of the SOF0 marker's height field.
size_t SofDims(const std::string& jpeg) {
  // After the two marker bytes come two length bytes and one precision byte, so the height starts
  // at i + 5 and the width at i + 7. The bound i + 9 keeps all four dimension bytes inside the
  // string. The search starts past the two-byte start marker and knows only baseline files; a
  // progressive one has no SOF0 and gives npos.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xC0)
      return i + 5;
  return std::string::npos;
}

TEST(ImgLoadFile, BadFilesFailWithAReasonAndLeaveTheBufferEmpty) {
  TempDir dir;
  const std::string good = SmallJpegBytes(dir);
  std::string huge = good;
  const size_t dims = SofDims(huge);
  ASSERT_NE(dims, std::string::npos);
  // Height and width both become 0xEAEA = 60138, which at 3 bytes per pixel is about 10.8 billion
  // bytes. The file itself stays small, so the refusal has to come from the header alone.
  huge[dims] = huge[dims + 1] = huge[dims + 2] = huge[dims + 3] = static_cast<char>(0xEA);
  // A stray marker in the middle of the entropy-coded data cuts it short.
  std::string garbled = good;
  garbled[good.size() * 2 / 3] = static_cast<char>(0xFF);
  garbled[good.size() * 2 / 3 + 1] = static_cast<char>(0xD3);

  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"missing", "none.jpg", "", "cannot open"},
      {"empty", "empty.jpg", "", "empty file"},
      {"not a picture", "text.jpg", "just some words, no picture", "not a picture"},
      {"truncated", "cut.jpg", good.substr(0, good.size() / 2), "Premature end"},
      {"stray marker in the data", "garbled.jpg", garbled, "premature end of data segment"},
      {"header claims 60000x60000", "huge.jpg", huge, "more than the memory budget"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing case is the one row whose file must not be created; the empty row does get a
    // file, of zero bytes, and expects a different reason.
    if (std::string(c.file) != "none.jpg") dir.WriteFile(c.file, c.bytes);
    CImg img;
    CSize size(0, 0);
    EXPECT_EQ(img.LoadFile(dir / c.file, size, false), -1);
    EXPECT_TRUE(img.IsNull());
    // The size must not pick up the dimensions of a header that was read before the failure.
    EXPECT_EQ(size, CSize(0, 0));
    EXPECT_NE(img.GetLastError(), "");
    EXPECT_NE(img.GetLastError().find(c.reason), std::string::npos) << img.GetLastError();
  }
}

// The picture needs 64 * 48 * 3 = 9216 bytes. A budget of 9215 refuses it and one of 9216 lets it
// through, so the limit is inclusive.
TEST(ImgLoadFile, TheMemoryBudgetRefusesBeforeDecoding) {
  TempDir dir;
  dir.WriteFile("ok.jpg", SmallJpegBytes(dir));
  // The budget outlives this test, so the old value is kept and put back at the end. The checks
  // are EXPECT, not ASSERT, because an ASSERT would return early and leave the tiny budget to
  // later tests.
  const uint64_t old = CImg::GetMemoryBudget();
  CImg::SetMemoryBudget(64 * 48 * 3 - 1);
  CImg img;
  CSize size(0, 0);
  EXPECT_EQ(img.LoadFile(dir / "ok.jpg", size, false), -1);
  EXPECT_NE(img.GetLastError().find("memory budget"), std::string::npos) << img.GetLastError();
  CImg::SetMemoryBudget(64 * 48 * 3);
  EXPECT_EQ(img.LoadFile(dir / "ok.jpg", size, false), 0);
  CImg::SetMemoryBudget(old);
}

TEST(ImgRotate90, TheThreeByTwoExample) {
  // a b c / d e f, one colour byte per letter.
  for (bool bTopDown : {false, true}) {
    CImg img;
    ASSERT_TRUE(img.Create(3, 2, bTopDown));
    const char* letters = "abcdef";
    // i / 3 is the row and i % 3 the column, so the letters fill the picture in reading order.
    for (int i = 0; i < 6; ++i) std::memset(img.GetRow(i / 3) + 3 * (i % 3), letters[i], 3);
    auto text = [](const CImg& m) {
      std::string s;
      for (int y = 0; y < m.GetHeight(); ++y) {
        for (int x = 0; x < m.GetWidth(); ++x) s += static_cast<char>(m.GetRow(y)[3 * x]);
        s += '/';
      }
      return s;
    };
    // 0 turns clockwise: the left column, read from the bottom up as d a, becomes the top row. 1
    // turns the other way, so the next call restores the picture and the one after it gives
    // cf/be/ad.
    ASSERT_TRUE(img.Rotate90(0));
    EXPECT_EQ(text(img), "da/eb/fc/");
    EXPECT_LT(img.GetPitch(), 0);  // buffers made here are bottom-up
    ASSERT_TRUE(img.Rotate90(1));
    EXPECT_EQ(text(img), "abc/def/");
    ASSERT_TRUE(img.Rotate90(1));
    EXPECT_EQ(text(img), "cf/be/ad/");
  }
  CImg empty;
  EXPECT_FALSE(empty.Rotate90(0));
}

TEST(ImgResample, ConstantPicturesStayConstantAtEverySize) {
  // The targets cover a single pixel, strong and one-pixel shrinking, the unchanged size, and
  // enlarging in one or both directions. The value 9 among the filters is no named setting but
  // must still produce a picture.
  const CSize targets[] = {{1, 1}, {5, 7}, {36, 23}, {37, 23}, {100, 80}, {8, 300}};
  for (int interp : {int(INTERP_BICUBIC), int(INTERP_BILINEAR), int(INTERP_NEAREST), int(INTERP_NONE), 9}) {
    for (CSize t : targets) {
      CImg img;
      MakeFlat(img, 37, 23, 10, 128, 250);
      ASSERT_TRUE(img.Resample(t, interp));
      ASSERT_EQ(CSize(img.GetWidth(), img.GetHeight()), t);
      // Filter weights that do not add up to exactly one would show here as 249 or 251, most
      // likely near the edges, so each pixel is checked without tolerance.
      for (int y = 0; y < t.cy; ++y)
        for (int x = 0; x < t.cx; ++x) ASSERT_EQ(At(img, x, y).r, 250) << interp;
      ExpectPx(img, t.cx - 1, t.cy - 1, {10, 128, 250});
    }
  }
}

TEST(ImgResample, MirroredPicturesStayMirroredSoNothingShifts) {
  // A picture symmetric left to right and top to bottom, with hard edges;
  // any shift of the sampling grid breaks the symmetry of the result.
  CImg img;
  ASSERT_TRUE(img.Create(61, 45));
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 61; ++x) {
      // Folds each coordinate at the centre, column 30 and row 22: x = 60 gives mx = 0, the same
      // as x = 0. The odd sizes 61 and 45 put a real pixel on each axis.
      const int mx = x < 30 ? x : 60 - x, my = y < 22 ? y : 44 - y;
      std::memset(img.GetRow(y) + 3 * x, (mx / 4 + my / 3) % 2 ? 230 : 20, 3);
    }
  // INTERP_NEAREST cannot join this list: when a sample falls between two pixels it takes the
  // right-hand one, as the 70 and 190 in the next test show, and that is not symmetric.
  for (int interp : {INTERP_BICUBIC, INTERP_BILINEAR, INTERP_NONE}) {
    for (CSize t : {CSize(23, 17), CSize(7, 5), CSize(150, 99)}) {
      CImg out;
      ASSERT_TRUE(out.Resample(CSize(1, 1), interp) == false);  // empty buffer
      ASSERT_TRUE(img.CopyRect(CRect(0, 0, 61, 45)) != nullptr);
      auto copy = img.CopyRect(CRect(0, 0, 61, 45));
      ASSERT_TRUE(copy->Resample(t, interp));
      for (int y = 0; y < t.cy; ++y)
        for (int x = 0; x < t.cx; ++x) {
          // One level of difference is allowed for rounding; a shifted grid would move the hard
          // edges between 20 and 230 by far more.
          ASSERT_NEAR(At(*copy, x, y).g, At(*copy, t.cx - 1 - x, y).g, 1) << interp;
          ASSERT_NEAR(At(*copy, x, y).g, At(*copy, x, t.cy - 1 - y).g, 1) << interp;
        }
    }
  }
}

TEST(ImgResample, NearestNeighbourSamplesPixelCentresAndOthersFilter) {
  CImg img;
  ASSERT_TRUE(img.Create(4, 1));
  for (int x = 0; x < 4; ++x) std::memset(img.GetRow(0) + 3 * x, 10 + 60 * x, 3);  // 10 70 130 190
  auto nearest = img.CopyRect(CRect(0, 0, 4, 1));
  ASSERT_TRUE(nearest->Resample(CSize(2, 1), INTERP_NEAREST));
  // Output pixel 0 has its centre at (0 + 0.5) * 4 / 2 = 1.0 in the source, which is column 1 with
  // value 70; pixel 1 lands at 3.0, value 190.
  EXPECT_EQ(At(*nearest, 0, 0).g, 70);
  EXPECT_EQ(At(*nearest, 1, 0).g, 190);
  // Bilinear without prefilter halves by averaging neighbour pairs; the
  // prefiltered one also sees the outer pixels.
  auto plain = img.CopyRect(CRect(0, 0, 4, 1));
  ASSERT_TRUE(plain->Resample(CSize(2, 1), INTERP_NONE));
  // (10 + 70) / 2 = 40, and (130 + 190) / 2 = 160 for the other pair.
  EXPECT_EQ(At(*plain, 0, 0).g, 40);
  EXPECT_EQ(At(*plain, 1, 0).g, 160);
  auto one = img.CopyRect(CRect(0, 0, 4, 1));
  ASSERT_TRUE(one->Resample(CSize(1, 1), INTERP_BICUBIC));
  // Reduced to one pixel, the filter has to weigh the whole row: (10 + 70 + 130 + 190) / 4 = 100.
  EXPECT_EQ(At(*one, 0, 0).g, 100);
  // The same size is an exact copy for every setting.
  for (int interp : {INTERP_BICUBIC, INTERP_BILINEAR, INTERP_NEAREST, INTERP_NONE}) {
    auto same = img.CopyRect(CRect(0, 0, 4, 1));
    ASSERT_TRUE(same->Resample(CSize(4, 1), interp));
    EXPECT_EQ(MeanAbsDiff(*same, img), 0.0) << interp;
  }
  // A zero side is refused before the buffer is touched, so the old picture is still there
  // afterwards.
  EXPECT_FALSE(img.Resample(CSize(0, 5), INTERP_BICUBIC));
  EXPECT_EQ(img.GetWidth(), 4);
}

TEST(ImgCopyRect, CopiesTheAreaAndBlacksOutWhatLiesOutside) {
  CImg img;
  MakeFlat(img, 4, 3, 1, 2, 3);
  auto inner = img.CopyRect(CRect(1, 1, 3, 3));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->GetWidth(), 2);
  EXPECT_EQ(inner->GetHeight(), 2);
  ExpectPx(*inner, 1, 1, {1, 2, 3});
  // Right and bottom are exclusive, so this area is 2x2 and covers columns 3 and 4, rows -1 and 0.
  // Only source pixel 3,0 exists, and it lands at 0,1 of the copy.
  auto over = img.CopyRect(CRect(3, -1, 5, 1));
  ASSERT_TRUE(over);
  ExpectPx(*over, 0, 1, {1, 2, 3});
  ExpectPx(*over, 0, 0, {0, 0, 0});
  ExpectPx(*over, 1, 1, {0, 0, 0});
  // Equal left and right make an empty area, for which there is no picture to return.
  EXPECT_FALSE(img.CopyRect(CRect(2, 2, 2, 3)));
}

TEST(ImgSaveJpeg, WritesReadableFilesAndReportsAMissingFolder) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 40, 30);
  // SaveJpeg reports success as non-zero, the reverse of LoadFile, where 0 is success.
  EXPECT_NE(img.SaveJpeg(dir / "a.jpg", 75), 0);
  CImg back;
  CSize size(0, 0);
  ASSERT_EQ(back.LoadFile(dir / "a.jpg", size, false), 0);
  EXPECT_EQ(size, CSize(40, 30));
  EXPECT_EQ(img.SaveJpeg(dir / "no/such/folder/a.jpg", 75), 0);
  // A failed save must not create the folders of its path, nor, for the empty picture below, leave
  // a file behind.
  EXPECT_EQ(GetPathType(dir / "no"), PATH_NONE);
  CImg empty;
  EXPECT_EQ(empty.SaveJpeg(dir / "b.jpg", 75), 0);
  EXPECT_EQ(GetPathType(dir / "b.jpg"), PATH_NONE);
}

TEST(FindEncoderClsid, ExactCaseSensitiveMimeMatch) {
  CLSID jpeg{}, other{};
  EXPECT_EQ(FindEncoderClsid("image/jpeg", &jpeg), 0);
  const CLSID expected = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  EXPECT_TRUE(jpeg == expected);
  // Near misses must fail too: other case, a shortened name and a trailing space all give -1, as
  // does a null name.
  for (const char* mime : {"IMAGE/JPEG", "image/Jpeg", "image/jpe", "image/jpeg ", "image/gif", ""})
    EXPECT_EQ(FindEncoderClsid(mime, &other), -1) << mime;
  EXPECT_EQ(FindEncoderClsid(nullptr, &other), -1);
}

// --- The program's embedded BMP pictures ---

void Put16(std::string& s, int v) {
  // BMP stores its numbers low byte first.
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
// The wide parameter takes both 32-bit palette values and negative heights: -2 is written as FE FF
// FF FF, the two's complement form a top-down BMP needs.
void Put32(std::string& s, int64_t v) {
  Put16(s, static_cast<int>(v & 0xFFFF));
  Put16(s, static_cast<int>((v >> 16) & 0xFFFF));
}

// A BMP file: palette as 0xRRGGBB values, bits as stored.
std::string Bmp(int w, int h, int bpp, int compression, const std::vector<uint32_t>& palette,
                const std::string& bits) {
  std::string info;
  Put32(info, 40);
  Put32(info, w);
  Put32(info, h);
  Put16(info, 1);
  Put16(info, bpp);
  Put32(info, compression);
  Put32(info, static_cast<int64_t>(bits.size()));
  Put32(info, 2835);
  Put32(info, 2835);
  Put32(info, static_cast<int64_t>(palette.size()));
  Put32(info, 0);
  // Written low byte first, 0xRRGGBB becomes blue, green, red, zero, which is the layout of a BMP
  // palette entry.
  for (uint32_t c : palette) Put32(info, c);
  std::string file = "BM";
  Put32(file, static_cast<int64_t>(14 + info.size() + bits.size()));
  Put32(file, 0);
  // The offset of the pixel bits: info already includes the palette, so only the 14 bytes of the
  // file header are added.
  Put32(file, static_cast<int64_t>(14 + info.size()));
  return file + info + bits;
}

std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s += static_cast<char>(x);
  return s;
}

TEST(ImgLoadFromResource, ReadsEmbeddedBitmapsByNumber) {
  const Px red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
  const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // 24 bits, bottom-up, rows padded to 8 bytes: top row red green, bottom blue white.
  const std::string bmp24 =
      Bmp(2, 2, 24, 0, {}, B({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
  // 8 bits, uncompressed, 3 x 2: top row 1 2 3, bottom 3 0 1.
  const std::string bmp8 = Bmp(3, 2, 8, 0, pal, B({3, 0, 1, 0, 1, 2, 3, 0}));
  // RLE8, 4 x 2: bottom row a run of four 1s; top row the literal 2 3 1, then
  // the end of the picture (the last pixel keeps colour 0).
  const std::string rle8 =
      Bmp(4, 2, 8, 1, pal, B({4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1}));
  // 24 bits stored top-down (negative height), 1 x 2: red above blue.
  const std::string topDown = Bmp(1, -2, 24, 0, {}, B({0, 0, 255, 0, 255, 0, 0, 0}));
  // The cut takes 3 of the 4 bytes of the last stored row, which is the top one, while the header
  // still promises both rows.
  const std::string truncated = bmp8.substr(0, bmp8.size() - 3);

  // The entries point into the strings above and own nothing, so those strings must stay alive and
  // unchanged while the table is used.
  const platform::EmbeddedResource entries[] = {
      {130, reinterpret_cast<const unsigned char*>(bmp24.data()), bmp24.size()},
      {132, reinterpret_cast<const unsigned char*>(bmp8.data()), bmp8.size()},
      {133, reinterpret_cast<const unsigned char*>(rle8.data()), rle8.size()},
      {134, reinterpret_cast<const unsigned char*>(topDown.data()), topDown.size()},
      {135, reinterpret_cast<const unsigned char*>(truncated.data()), truncated.size()},
  };
  const platform::ResourceTable table = {entries, 5};

  struct Case {
    int id;
    CSize size;
    std::vector<Px> pixels;  // row by row from the top
  } cases[] = {
      {130, {2, 2}, {red, green, blue, white}},
      {132, {3, 2}, {red, green, blue, blue, black, red}},
      {133, {4, 2}, {green, blue, red, black, red, red, red, red}},
      {134, {1, 2}, {red, blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CImg img;
    img.LoadFromResource(table, c.id);
    ASSERT_FALSE(img.IsNull()) << img.GetLastError();
    ASSERT_EQ(CSize(img.GetWidth(), img.GetHeight()), c.size);
    EXPECT_EQ(img.GetBPP(), 24);
    for (size_t i = 0; i < c.pixels.size(); ++i)
      ExpectPx(img, static_cast<int>(i) % c.size.cx, static_cast<int>(i) / c.size.cx, c.pixels[i]);
  }
  // 135 is in the table but cut short; 131 falls in a gap between the numbers and 999 lies past
  // the last. All three leave the picture empty.
  for (int id : {135, 131, 999}) {
    CImg img;
    img.LoadFromResource(table, id);
    EXPECT_TRUE(img.IsNull()) << id;
  }
}

TEST(ImgLoadFromMemory, JpegBytesDecodeAndGarbageFails) {
  TempDir dir;
  const std::string jpeg = SmallJpegBytes(dir);
  CImg img;
  EXPECT_EQ(img.LoadFromMemory(jpeg.data(), jpeg.size()), 0);
  EXPECT_EQ(img.GetWidth(), 64);
  CImg bad;
  EXPECT_EQ(bad.LoadFromMemory(jpeg.data(), jpeg.size() / 3), -1);
  EXPECT_TRUE(bad.IsNull());
  // The signature alone is not enough: two bytes hold no header to read, so this must fail without
  // reading past them.
  EXPECT_EQ(bad.LoadFromMemory("BM", 2), -1);
  EXPECT_EQ(bad.LoadFromMemory(nullptr, 0), -1);
}

}  // namespace
