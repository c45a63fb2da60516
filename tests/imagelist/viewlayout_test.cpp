#include "viewlayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewLayout, MinimumClientAreaOf800By600) {
  const ViewLayout l = ComputeViewLayout(800, 600);
  struct Case {
    const char* name;
    CRect actual, expected;
  } cases[] = {
      {"save", l.save, CRect::FromSize(428, 567, 160, 24)},
      {"save all", l.saveAll, CRect::FromSize(614, 567, 160, 24)},
      {"list", l.list, CRect::FromSize(10, 70, 385, 484)},
      {"delete", l.del, CRect::FromSize(67, 561, 110, 18)},
      {"delete all", l.delAll, CRect::FromSize(209, 561, 110, 18)},
      {"settings panel", l.settingsPanel, CRect::FromSize(410, 35, 380, 150)},
      {"settings button", l.settingsButton, CRect::FromSize(544, 192, 110, 18)},
      {"preview", l.preview, CRect::FromSize(410, 219, 380, 335)},
      {"preview cut-out", l.previewCutout, CRect::FromSize(340, 317, 40, 18)},
      {"previous", l.prev, CRect::FromSize(750, 536, 20, 18)},
      {"next", l.next, CRect::FromSize(770, 536, 20, 18)},
      {"home", l.home, CRect::FromSize(712, 6, 17, 17)},
      {"help", l.help, CRect::FromSize(733, 6, 17, 17)},
      {"minimise", l.minimize, CRect::FromSize(754, 6, 17, 17)},
      {"close", l.close, CRect::FromSize(775, 6, 17, 17)},
      {"drop hint", l.dropHint, CRect::FromSize(142, 272, 120, 80)},
      {"settings hint", l.settingsHint, CRect::FromSize(540, 70, 120, 80)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.left << "," << c.actual.top << " "
                                    << c.actual.Width() << "x" << c.actual.Height();
  }
}

TEST(ViewLayout, LargerAreasKeepTheArrowsInThePreviewCorner) {
  for (CSize size : {CSize(801, 601), CSize(1024, 768), CSize(1920, 1080), CSize(3001, 2003)}) {
    const ViewLayout l = ComputeViewLayout(size.cx, size.cy);
    EXPECT_EQ(l.next.right, l.preview.right);
    EXPECT_EQ(l.next.bottom, l.preview.bottom);
    EXPECT_EQ(l.prev.right, l.next.left);
    EXPECT_EQ(l.preview.left + l.previewCutout.left, l.prev.left);
    EXPECT_EQ(l.preview.top + l.previewCutout.top, l.prev.top);
    EXPECT_EQ(l.close.right, size.cx - 8);
    EXPECT_EQ(l.list.bottom, size.cy - 46);
    EXPECT_EQ(l.preview.bottom, size.cy - 46);
  }
}

TEST(ViewLayout, MissingPicturesGiveEmptyButtons) {
  ButtonCells none;
  none.save = none.del = none.settings = none.arrow = none.title = CSize(0, 0);
  none.nArrowPictureWidth = 0;
  const ViewLayout l = ComputeViewLayout(800, 600, none);
  EXPECT_EQ(l.save.Width(), 0);
  EXPECT_EQ(l.close, CRect::FromSize(792, 6, 0, 0));
  EXPECT_EQ(l.previewCutout.Width(), 0);
}

}  // namespace

// Large text (192 dpi): the lines above the list and the settings panel push
// them down by their growth, the panel is as tall as its text and never
// reaches into the preview's room less, the hints grow with their text.
TEST(ViewLayout, LargeTextPushesTheListAndPanelsDown) {
  const ViewLayout base = ComputeViewLayout(800, 600);
  ViewText text;
  text.nLineGrowth = 16;
  text.dScale = 2.0;
  struct Case {
    int nSettingsTextHeight;
    int nPanelHeight;
  } cases[] = {{0, 160}, {134, 160}, {160, 176}, {300, 316}};
  for (const Case& c : cases) {
    text.nSettingsTextHeight = c.nSettingsTextHeight;
    const ViewLayout l = ComputeViewLayout(800, 600, ButtonCells(), text);
    EXPECT_EQ(l.list.top, base.list.top + 16);
    EXPECT_EQ(l.list.bottom, base.list.bottom);
    EXPECT_EQ(l.settingsPanel.top, base.settingsPanel.top + 16);
    EXPECT_EQ(l.settingsPanel.Height(), c.nPanelHeight) << c.nSettingsTextHeight;
    EXPECT_GT(l.settingsButton.top, l.settingsPanel.bottom);
    EXPECT_GT(l.preview.top, l.settingsButton.bottom);
    EXPECT_EQ(l.preview.bottom, base.preview.bottom);
    EXPECT_EQ(l.dropHint.Width(), 240);
    EXPECT_EQ(l.dropHint.Height(), 160);
    EXPECT_GE(l.dropHint.top, l.list.top);
    EXPECT_LE(l.settingsHint.bottom, l.settingsPanel.bottom);
    EXPECT_GE(l.settingsHint.top, l.settingsPanel.top);
    // The drop hint stays where it is whatever the settings text's height
    // (the view lays the hints out without it when the frame moves; the
    // settings hint shows only while there is no settings text).
    text.nSettingsTextHeight = 0;
    EXPECT_EQ(l.dropHint, ComputeViewLayout(800, 600, ButtonCells(), text).dropHint);
  }
}
