/*
 * Computes the rectangles of the main view from the client size, the button cells and the text
 * size. The statements build on each other: the settings button and the preview hang from the
 * settings panel's bottom, the arrows from the preview's corner, and the title buttons run
 * leftwards from close, so their order matters.
 */
#include "viewlayout.h"

#include <algorithm>

namespace {

// A hint popup: 120 x 80 (times the text's scale) centred in its area.
CRect CentredHint(int left, int top, int a, int d, double dScale) {
  const int w = RoundHalfUp(120 * dScale);
  const int h = RoundHalfUp(80 * dScale);
  return CRect::FromSize(left + (a - w) / 2, top + (d - h) / 2, w, h);
}

}  // namespace

ViewLayout ComputeViewLayout(int W, int H, const ButtonCells& c, const ViewText& t) {
  ViewLayout l;
  // Text smaller than normal never shrinks the layout: growth stops at 0 and scale at 1.
  const int g = t.nLineGrowth > 0 ? t.nLineGrowth : 0;
  const double s = t.dScale > 1.0 ? t.dScale : 1.0;
  // The fraction marks the button's centre: at W = 800 that is 508, so a 160-wide cell starts at
  // 428.
  l.save = CRect::FromSize(RoundHalfUp(0.635 * W) - c.save.cx / 2, H - c.save.cy - 9, c.save.cx,
                           c.save.cy);
  l.saveAll =
      CRect::FromSize(RoundHalfUp(0.8675 * W) - c.save.cx / 2, l.save.top, c.save.cx, c.save.cy);
  // Growth is taken off the height too, which keeps the bottom at H - 46.
  l.list = CRect::FromSize(RoundHalfUp(0.0125 * W), 70 + g, RoundHalfUp(0.48125 * W), H - 46 - 70 - g);
  l.del = CRect::FromSize(RoundHalfUp(0.1525 * W) - c.del.cx / 2, H - c.del.cy - 21, c.del.cx,
                          c.del.cy);
  l.delAll = CRect::FromSize(RoundHalfUp(0.33 * W) - c.del.cx / 2, l.del.top, c.del.cx, c.del.cy);
  // The panel holds its text with 8 pixels all round, and the hint that
  // stands on it while there are no settings.
  l.settingsPanel = CRect::FromSize(
      RoundHalfUp(0.5125 * W), 35 + g, RoundHalfUp(0.475 * W),
      std::max({RoundHalfUp(0.25 * H), t.nSettingsTextHeight + 16, RoundHalfUp(80 * s)}));
  // An 18-high button spans 7 to 25 pixels below the panel, leaving 9 before the preview.
  l.settingsButton =
      CRect::FromSize(RoundHalfUp(0.74875 * W) - c.settings.cx / 2,
                      l.settingsPanel.bottom + 25 - c.settings.cy, c.settings.cx, c.settings.cy);
  const int previewTop = l.settingsPanel.bottom + 34;
  // Ends level with the list, so a taller settings panel costs the preview height.
  l.preview = CRect::FromSize(RoundHalfUp(0.5125 * W), previewTop, RoundHalfUp(0.475 * W),
                              H - 46 - previewTop);
  // Matches the two arrow buttons only while nArrowPictureWidth is twice arrow.cx, as with 40 and
  // 20.
  l.previewCutout =
      CRect::FromSize(l.preview.Width() - c.nArrowPictureWidth, l.preview.Height() - c.arrow.cy,
                      c.nArrowPictureWidth, c.arrow.cy);
  l.next = CRect::FromSize(l.preview.right - c.arrow.cx, l.preview.bottom - c.arrow.cy, c.arrow.cx,
                           c.arrow.cy);
  l.prev = CRect::FromSize(l.next.left - c.arrow.cx, l.next.top, c.arrow.cx, c.arrow.cy);
  l.close = CRect::FromSize(W - 8 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.minimize = CRect::FromSize(l.close.left - 4 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.help = CRect::FromSize(l.minimize.left - 4 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.home = CRect::FromSize(l.help.left - 4 - c.title.cx, 6, c.title.cx, c.title.cy);

  // At H = 600 without growth the fractions give 70 and 484, the list's own top and height.
  l.dropHint = CentredHint(RoundHalfUp(0.0125 * W), RoundHalfUp(0.11666666666666667 * H) + g,
                           RoundHalfUp(0.48125 * W), RoundHalfUp(0.8066666666666666 * H), s);
  l.settingsHint = CentredHint(RoundHalfUp(0.5125 * W), RoundHalfUp(0.058333333333333334 * H) + g,
                               RoundHalfUp(0.475 * W), l.settingsPanel.Height(), s);
  return l;
}
