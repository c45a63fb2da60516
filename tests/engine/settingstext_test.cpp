/*
 * Checks the description that FormatSettingsText builds from a settings record, in English and
 * Japanese. The text is a run of paragraphs separated by blank lines: target rectangle, quality or
 * file size limit, rotation where it applies, interpolation, photo information and, when set, the
 * only-shrink note. One test compares whole texts, a second only the endings, and a third the
 * language used when none is given.
 */
#include <gtest/gtest.h>

#include "lang.h"
#include "photoinfo.h"
#include "settingsfile.h"

namespace {

// Closing paragraph for a record whose m_nMetadata was left at its default. The leading blank line
// belongs to it, so it can be appended directly to a row's text, which ends without a newline.
const char kInfoBasicEn[] = "\n\nDate and camera information are kept; the GPS position is removed.";
const char kInfoBasicJa[] = "\n\n写真の情報は撮影日時とカメラの情報を残し、位置情報は削除";

// The table rows fill these members by position, so the order here must match theirs. The numbers
// are plain ints so that a row can also hold values outside the named choices.
struct TextCase {
  const char* name;
  int width, height, portrait, sizeKB, quality, aspect, interpolation, rotation;
  const char* english;
  const char* japanese;
};

// With portrait on, the sides are exchanged before printing: 640 x 480 reads as width 480, height
// 640. The clockwise and counter-clockwise wording names the photos that lie across the target, so
// a tall target turns landscape ones; it is dropped for rotation 0 and for a square with portrait
// off. A non-zero limit replaces the quality. Numbers are narrowed first: 0x10000 keeps 16 bits
// and becomes 0, meaning no limit, and quality 300 keeps 8 bits and becomes 44.
TEST(FormatSettingsText, BothLanguages) {
  const TextCase cases[] = {
      {"fresh defaults: photos kept upright", 1600, 1200, 0, 0, 80, 1, 0, ROTATE_UPRIGHT,
       "Resize inscribing to rectangle width: 1600, height: 1200 with retaining aspect ratio.\n\n"
       "Quality of Jpeg compression is 80.\n\n"
       "For portrait images the rectangle is turned 90 degrees; the image stays upright.\n\n"
       "Interpolation mode is bicubic.",
       "縦横比を維持し、横：1600、縦：1200 の長方形に 内接 するようにリサイズ\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 80\n\n"
       "縦長 の画像は長方形を90度回して合わせる（画像の向きはそのまま）\n\n"
       "補間方法は バイキュービック"},
      {"old defaults", 320, 240, 0, 0, 80, 1, 0, 1,
       "Resize inscribing to rectangle width: 320, height: 240 with retaining aspect ratio.\n\n"
       "Quality of Jpeg compression is 80.\n\n"
       "Image portrait is rotated 90 degree clockwise\n\n"
       "Interpolation mode is bicubic.",
       "縦横比を維持し、横：320、縦：240 の長方形に 内接 するようにリサイズ\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 80\n\n"
       "縦長 の画像は 時計回り に90度回転\n\n"
       "補間方法は バイキュービック"},
      {"portrait on, counter-clockwise, outscribe", 640, 480, 1, 0, 80, 2, 1, 2,
       "Resize outscribing to rectangle width: 480, height: 640 with retaining aspect ratio.\n\n"
       "Quality of Jpeg compression is 80.\n\n"
       "Image landscape is rotated 90 degree counter clockwise\n\n"
       "Interpolation mode is bi-linear.",
       "縦横比を維持し、横：480、縦：640 の長方形に 外接 するようにリサイズ\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 80\n\n"
       "横長 の画像は 反時計回り に90度回転\n\n"
       "補間方法は バイリニア"},
      {"square, portrait off: no rotation paragraph", 512, 512, 0, 0, 80, 1, 2, 1,
       "Resize inscribing to rectangle width: 512, height: 512 with retaining aspect ratio.\n\n"
       "Quality of Jpeg compression is 80.\n\n"
       "Interpolation mode is nearest-neighbour.",
       "縦横比を維持し、横：512、縦：512 の長方形に 内接 するようにリサイズ\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 80\n\n"
       "補間方法は ニアレストネイバー"},
      {"square, portrait on", 512, 512, 1, 0, 80, 1, 0, 1,
       "Resize inscribing to rectangle width: 512, height: 512 with retaining aspect ratio.\n\n"
       "Quality of Jpeg compression is 80.\n\n"
       "Image landscape is rotated 90 degree clockwise\n\n"
       "Interpolation mode is bicubic.",
       "縦横比を維持し、横：512、縦：512 の長方形に 内接 するようにリサイズ\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 80\n\n"
       "横長 の画像は 時計回り に90度回転\n\n"
       "補間方法は バイキュービック"},
      {"size limit wins over quality; stretch; no interpolation; tall target", 480, 640, 0,
       100, 300, 0, 3, 0,
       "Fit to rectangle width: 480, height: 640.\n\n"
       "Limitation of file size is 100.\n\n"
       "Interpolation mode is No interpolation..",
       "横：480、縦：640 の長方形に画像を変形させる\n\n"
       "リサイズ後のファイルサイズが 100 KB以下になるように調整\n\n"
       "補間方法は 補間はしない"},
      {"landscape images named for a tall target; narrowed numbers", 480, 640, 0, 0x10000, 300,
       7, 9, 5,
       "Fit to rectangle width: 480, height: 640.\n\n"
       "Quality of Jpeg compression is 44.\n\n"
       "Image landscape is rotated 90 degree counter clockwise\n\n"
       "Interpolation mode is No interpolation..",
       "横：480、縦：640 の長方形に画像を変形させる\n\n"
       "リサイズ後にJPEGを再圧縮するときのクオリティは 44\n\n"
       "横長 の画像は 反時計回り に90度回転\n\n"
       "補間方法は 補間はしない"},
  };
  for (const TextCase& c : cases) {
    // A new record for each row, so nothing carries over and the fields not set below keep their
    // defaults.
    CResizeSettings r;
    // The fresh record is what the first case shows.
    if (&c == &cases[0]) {
      // Runs before any field is set, so the constructor's defaults must equal the first row;
      // changing a default means changing that row too.
      EXPECT_EQ(FormatSettingsText(r, platform::LANGID_ENGLISH), std::string(c.english) + kInfoBasicEn);
      EXPECT_EQ(FormatSettingsText(r, platform::LANGID_JAPANESE), std::string(c.japanese) + kInfoBasicJa);
    }
    r.m_nWidth = c.width;
    r.m_nHeight = c.height;
    r.m_bPortrait = c.portrait;
    r.m_nFileSizeKB = c.sizeKB;
    r.m_nQuality = c.quality;
    r.m_nAspectMode = c.aspect;
    r.m_nInterpolation = c.interpolation;
    r.m_nRotation = c.rotation;
    // (The default photo information choice closes every text.)
    EXPECT_EQ(FormatSettingsText(r, platform::LANGID_ENGLISH), std::string(c.english) + kInfoBasicEn) << c.name;
    EXPECT_EQ(FormatSettingsText(r, platform::LANGID_JAPANESE), std::string(c.japanese) + kInfoBasicJa) << c.name;
  }
}

// The photo information choice and "only shrink" close the text, in both
// languages.
TEST(FormatSettingsText, PhotoInformationAndOnlyShrink) {
  const struct {
    int metadata;
    bool noEnlarge;
    const char* english;
    const char* japanese;
  } cases[] = {
      {METADATA_BASIC, false, kInfoBasicEn, kInfoBasicJa},
      {METADATA_NONE, false, "\n\nNo photo information is kept.", "\n\n写真の情報は残さない"},
      {METADATA_ALL, true,
       "\n\nAll photo information is kept.\n\nOnly shrink: photos smaller than the target are not enlarged.",
       "\n\n写真の情報（撮影日時、カメラ、位置情報など）はすべて残す\n\n縮小のみ（元の画像より大きくはしない）"},
      {METADATA_BASIC, true,
       "\n\nDate and camera information are kept; the GPS position is removed."
       "\n\nOnly shrink: photos smaller than the target are not enlarged.",
       "\n\n写真の情報は撮影日時とカメラの情報を残し、位置情報は削除\n\n縮小のみ（元の画像より大きくはしない）"},
  };
  for (const auto& c : cases) {
    CResizeSettings r;
    r.m_nMetadata = c.metadata;
    r.SetNoEnlarge(c.noEnlarge);
    const std::string en = FormatSettingsText(r, platform::LANGID_ENGLISH);
    const std::string ja = FormatSettingsText(r, platform::LANGID_JAPANESE);
    const std::string strEn(c.english), strJa(c.japanese);
    // Stops the test when the text is shorter than the expected ending: the unsigned subtraction
    // below would wrap to a huge start position and substr would throw.
    ASSERT_GE(en.size(), strEn.size());
    ASSERT_GE(ja.size(), strJa.size());
    // Only the tail is compared, so the rows do not depend on the paragraphs before it. A row
    // without the shrink note still proves its absence, because the text must end with the photo
    // information.
    EXPECT_EQ(en.substr(en.size() - strEn.size()), strEn) << c.metadata << c.noEnlarge;
    EXPECT_EQ(ja.substr(ja.size() - strJa.size()), strJa) << c.metadata << c.noEnlarge;
  }
}

TEST(FormatSettingsText, DefaultLanguageIsTheSystems) {
  CResizeSettings r;
  // The expected language is asked for at run time, so the test does not depend on the machine's
  // language.
  EXPECT_EQ(FormatSettingsText(r), FormatSettingsText(r, platform::GetSystemDefaultLangID()));
}

}  // namespace
