/*
 * Checks the logic behind a settings form on plain values, without a window: which size radio fits
 * a stored record, whether sizes and limits are acceptable, how an on/off box and its radios
 * become one stored number, and how a navigator frame and the pan of a picture convert into each
 * other. Checking a record and normalising it are separate steps. The toggle and navigator
 * conversions are tested in both directions, so the two sides have to stay in agreement.
 */
#include "settingsform.h"

#include "resize.h"

#include <gtest/gtest.h>

namespace {

// With portrait set, the stored sides count as exchanged: 480 x 640 with portrait is the 640 x 480
// preset, while 640 x 480 with portrait fits no preset and falls to the custom radio. A square is
// the same both ways.
TEST(SizePresets, MatchingRadioForStoredSettings) {
  struct Case {
    const char* name;
    int width, height, portrait;
    int radio;
  } cases[] = {
      {"VGA", 640, 480, 0, IDC_SIZE_640X480},
      {"UXGA", 1600, 1200, 0, IDC_SIZE_1600X1200},
      {"square", 32, 32, 0, IDC_SIZE_32X32},
      {"square with portrait", 512, 512, 1, IDC_SIZE_512X512},
      {"preset with portrait shows as custom", 640, 480, 1, IDC_SIZE_CUSTOM},
      {"turned preset with portrait matches", 480, 640, 1, IDC_SIZE_640X480},
      {"turned preset without portrait is custom", 480, 640, 0, IDC_SIZE_CUSTOM},
      {"custom", 700, 500, 0, IDC_SIZE_CUSTOM},
      {"zero", 0, 0, 0, IDC_SIZE_CUSTOM},
  };
  for (const auto& c : cases) {
    CResizeSettings r;
    r.m_nWidth = c.width;
    r.m_nHeight = c.height;
    r.m_bPortrait = c.portrait;
    EXPECT_EQ(MatchSizePreset(r), c.radio) << c.name;
  }
  // An assertion rather than an expectation, because the next line dereferences the result.
  ASSERT_NE(FindSizePreset(IDC_SIZE_2048X2048), nullptr);
  EXPECT_EQ(FindSizePreset(IDC_SIZE_2048X2048)->nWidth, 2048);
  EXPECT_EQ(FindSizePreset(IDC_SIZE_CUSTOM), nullptr);
}

// Both ranges include their ends: a custom side may be 16 to 4096 and a limit 1 to 8192 KB.
TEST(ValidateSettings, CustomSizeAndLimitRanges) {
  struct Case {
    bool custom;
    int w, h;
    bool fileSize;
    int kb;
    int expected;
  } cases[] = {
      {true, 16, 4096, true, 1, SETTINGS_VALID},
      {true, 15, 100, false, 0, SETTINGS_BAD_SIZE},
      {true, 100, 4097, false, 0, SETTINGS_BAD_SIZE},
      {true, 0, 0, true, 0, SETTINGS_BAD_SIZE},  // size is checked first
      {false, 0, 0, false, 0, SETTINGS_VALID},   // presets are not checked
      {false, 640, 480, true, 0, SETTINGS_BAD_FILESIZE},
      {false, 640, 480, true, 8193, SETTINGS_BAD_FILESIZE},
      {false, 640, 480, true, 8192, SETTINGS_VALID},
      {false, 640, 480, false, 99999, SETTINGS_VALID},  // limit ignored in quality mode
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValidateSettings(c.custom, c.w, c.h, c.fileSize, c.kb), c.expected)
        << c.w << "x" << c.h << " " << c.kb;
}

TEST(ValidateSettings, CheckingLeavesTheRecordAndNormalisingClearsAnUnusedLimit) {
  for (bool bFileSizeMode : {false, true}) {
    CResizeSettings r;
    r.m_nWidth = 700;
    r.m_nHeight = 500;
    r.m_nFileSizeKB = 250;
    r.m_nQuality = 80;
    CResizeSettings before = r;
    EXPECT_EQ(ValidateSettings(r, true, bFileSizeMode), SETTINGS_VALID);
    EXPECT_EQ(r, before) << bFileSizeMode;
    r.m_nWidth = 5000;  // invalid settings are not put right by the check either
    before = r;
    EXPECT_EQ(ValidateSettings(r, true, bFileSizeMode), SETTINGS_BAD_SIZE);
    EXPECT_EQ(r, before) << bFileSizeMode;

    NormaliseSettings(r, bFileSizeMode);
    EXPECT_EQ(r.m_nFileSizeKB, bFileSizeMode ? 250 : 0);
    // Without file size mode the limit has just become 0; putting 250 back lets the whole-record
    // comparison show that no other field moved, not even the invalid width of 5000.
    r.m_nFileSizeKB = before.m_nFileSizeKB;
    EXPECT_EQ(r, before) << "only the limit changes";
  }
}

TEST(ToggleGroup, OffOnKeepsTheMarkedRadio) {
  ToggleGroup g = ToggleGroupFromValue(2);
  EXPECT_TRUE(g.bOn && g.bSecond && !g.bFirst);
  // Switching off clears only bOn. The value becomes 0 while bSecond stays marked, which is how
  // switching on again gives 2.
  g.bOn = false;
  EXPECT_EQ(ToggleGroupValue(g), 0);
  g.bOn = true;
  EXPECT_EQ(ToggleGroupValue(g), 2);

  ToggleGroup off = ToggleGroupFromValue(0);
  EXPECT_FALSE(off.bOn || off.bFirst || off.bSecond);
  off.bOn = true;  // on with no direction marked: the first is chosen
  // The call also changes the group: it marks the first radio, which the next line checks, so the
  // order matters.
  EXPECT_EQ(ToggleGroupValue(off), 1);
  EXPECT_TRUE(off.bFirst);

  // A stored value outside the listed ones shows what the resize does with
  // it: outscribe, counter-clockwise.
  ToggleGroup odd = ToggleGroupFromValue(7);
  EXPECT_TRUE(odd.bOn && !odd.bFirst && odd.bSecond);
}

TEST(ToggleGroup, RotationHasAThirdRadioForKeepingPhotosUpright) {
  // The second argument is the stored value that belongs to the third radio; the conversion back
  // is given the same one.
  ToggleGroup g = ToggleGroupFromValue(ROTATE_UPRIGHT, ROTATE_UPRIGHT);
  EXPECT_TRUE(g.bOn && g.bThird && !g.bFirst && !g.bSecond);
  EXPECT_EQ(ToggleGroupValue(g, ROTATE_UPRIGHT), ROTATE_UPRIGHT);
  // A stored counter-clockwise (any other value) still marks the second.
  ToggleGroup ccw = ToggleGroupFromValue(3, ROTATE_UPRIGHT);
  EXPECT_TRUE(ccw.bSecond && !ccw.bThird);
  // Turned on with nothing marked: the default, upright.
  ToggleGroup off = ToggleGroupFromValue(ROTATE_OFF, ROTATE_UPRIGHT);
  off.bOn = true;
  EXPECT_EQ(ToggleGroupValue(off, ROTATE_UPRIGHT), ROTATE_UPRIGHT);
  EXPECT_TRUE(off.bThird);
}

TEST(Navigator, FrameFollowsThePanAndStaysInsideThePicture) {
  // A 1600 x 1067 result in a 77 x 69 navigator area, 313 x 290 shown.
  CSize fit(1600, 1067);
  // Shrinks fit in place to 77 x 51, since 1067 * 77 / 1600 is 51.3; the centred image then starts
  // at left 0 and top (69 - 51) / 2 = 9.
  InscribeSize(fit, 77, 69);
  CRect image{(77 - fit.cx) / 2, (69 - fit.cy) / 2, 0, 0};
  image.right = image.left + fit.cx;
  image.bottom = image.top + fit.cy;

  CRect frame = NavigatorFrame(image, CSize(1600, 1067), CSize(0, 0), CSize(313, 290));
  EXPECT_EQ(frame.left, image.left);
  EXPECT_EQ(frame.top, image.top);
  EXPECT_EQ(frame.Width(), 15);  // 313 / 1600 * 77 = 15.06
  EXPECT_EQ(frame.Height(), 14);  // 290 / 1067 * 51 = 13.86

  // Dragged far beyond the picture: stops at the edge, the pan shows the last columns.
  CRect moved = DragNavigatorFrame(frame, 1000, 1000, image);
  EXPECT_EQ(moved.right, image.right);
  EXPECT_EQ(moved.bottom, image.bottom);
  EXPECT_EQ(moved.Width(), frame.Width());
  // The pan is measured from the image, not from the navigator area: the frame starts 77 - 15 = 62
  // from its left and 51 - 14 = 37 from its top.
  CSize pan = PanFromNavigatorFrame(moved, image, CSize(1600, 1067));
  EXPECT_EQ(pan, CSize(1288, 774));  // R(1600 / 77 * 62), R(1067 / 51 * 37)

  CRect back = DragNavigatorFrame(moved, -5000, -5000, image);
  EXPECT_EQ(PanFromNavigatorFrame(back, image, CSize(1600, 1067)), CSize(0, 0));
}

}  // namespace
