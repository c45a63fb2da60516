#include "viewlayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewLayout, MinimumClientAreaOf800By600) {
  const ViewLayout l = ComputeViewLayout(800, 600);
  struct Case {
    const char* name;
    LayoutRect actual, expected;
  } cases[] = {
      {"save", l.save, LayoutRect(428, 567, 160, 24)},
      {"save all", l.saveAll, LayoutRect(614, 567, 160, 24)},
      {"list", l.list, LayoutRect(10, 70, 385, 484)},
      {"delete", l.del, LayoutRect(67, 561, 110, 18)},
      {"delete all", l.delAll, LayoutRect(209, 561, 110, 18)},
      {"settings panel", l.settingsPanel, LayoutRect(410, 35, 380, 150)},
      {"settings button", l.settingsButton, LayoutRect(544, 192, 110, 18)},
      {"preview", l.preview, LayoutRect(410, 219, 380, 335)},
      {"preview cut-out", l.previewCutout, LayoutRect(340, 317, 40, 18)},
      {"previous", l.prev, LayoutRect(750, 536, 20, 18)},
      {"next", l.next, LayoutRect(770, 536, 20, 18)},
      {"home", l.home, LayoutRect(712, 6, 17, 17)},
      {"help", l.help, LayoutRect(733, 6, 17, 17)},
      {"minimise", l.minimize, LayoutRect(754, 6, 17, 17)},
      {"close", l.close, LayoutRect(775, 6, 17, 17)},
      {"drop hint", l.dropHint, LayoutRect(142, 272, 120, 80)},
      {"settings hint", l.settingsHint, LayoutRect(540, 70, 120, 80)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.x << "," << c.actual.y << " "
                                    << c.actual.width << "x" << c.actual.height;
  }
}

TEST(ViewLayout, LargerAreasKeepTheArrowsInThePreviewCorner) {
  for (CSize size : {CSize(801, 601), CSize(1024, 768), CSize(1920, 1080), CSize(3001, 2003)}) {
    const ViewLayout l = ComputeViewLayout(size.cx, size.cy);
    EXPECT_EQ(l.next.Right(), l.preview.Right());
    EXPECT_EQ(l.next.Bottom(), l.preview.Bottom());
    EXPECT_EQ(l.prev.Right(), l.next.x);
    EXPECT_EQ(l.preview.x + l.previewCutout.x, l.prev.x);
    EXPECT_EQ(l.preview.y + l.previewCutout.y, l.prev.y);
    EXPECT_EQ(l.close.Right(), size.cx - 8);
    EXPECT_EQ(l.list.Bottom(), size.cy - 46);
    EXPECT_EQ(l.preview.Bottom(), size.cy - 46);
  }
}

TEST(ViewLayout, MissingPicturesGiveEmptyButtons) {
  ButtonCells none;
  none.save = none.del = none.settings = none.arrow = none.title = CSize(0, 0);
  none.nArrowPictureWidth = 0;
  const ViewLayout l = ComputeViewLayout(800, 600, none);
  EXPECT_EQ(l.save.width, 0);
  EXPECT_EQ(l.close, LayoutRect(792, 6, 0, 0));
  EXPECT_EQ(l.previewCutout.width, 0);
}

}  // namespace
