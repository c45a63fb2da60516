#include "viewlayout.h"

namespace {

// x + 0.5 with the fraction dropped, for the proportional positions.
int R(double x) { return static_cast<int>(x + 0.5); }

// A hint popup: 120 x 80 centred in its area.
LayoutRect CentredHint(int left, int top, int a, int d) {
  return LayoutRect(left + (a - 120) / 2, top + (d - 80) / 2, 120, 80);
}

}  // namespace

ViewLayout ComputeViewLayout(int W, int H, const ButtonCells& c) {
  ViewLayout l;
  l.save = LayoutRect(R(0.635 * W) - c.save.cx / 2, H - c.save.cy - 9, c.save.cx, c.save.cy);
  l.saveAll = LayoutRect(R(0.8675 * W) - c.save.cx / 2, l.save.y, c.save.cx, c.save.cy);
  l.list = LayoutRect(R(0.0125 * W), 70, R(0.48125 * W), H - 46 - 70);
  l.del = LayoutRect(R(0.1525 * W) - c.del.cx / 2, H - c.del.cy - 21, c.del.cx, c.del.cy);
  l.delAll = LayoutRect(R(0.33 * W) - c.del.cx / 2, l.del.y, c.del.cx, c.del.cy);
  l.settingsPanel = LayoutRect(R(0.5125 * W), 35, R(0.475 * W), R(0.25 * H));
  l.settingsButton = LayoutRect(R(0.74875 * W) - c.settings.cx / 2,
                          l.settingsPanel.Bottom() + 25 - c.settings.cy, c.settings.cx,
                          c.settings.cy);
  const int previewTop = l.settingsPanel.Bottom() + 34;
  l.preview = LayoutRect(R(0.5125 * W), previewTop, R(0.475 * W), H - 46 - previewTop);
  l.previewCutout = LayoutRect(l.preview.width - c.nArrowPictureWidth, l.preview.height - c.arrow.cy,
                         c.nArrowPictureWidth, c.arrow.cy);
  l.next = LayoutRect(l.preview.Right() - c.arrow.cx, l.preview.Bottom() - c.arrow.cy, c.arrow.cx,
                c.arrow.cy);
  l.prev = LayoutRect(l.next.x - c.arrow.cx, l.next.y, c.arrow.cx, c.arrow.cy);
  l.close = LayoutRect(W - 8 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.minimize = LayoutRect(l.close.x - 4 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.help = LayoutRect(l.minimize.x - 4 - c.title.cx, 6, c.title.cx, c.title.cy);
  l.home = LayoutRect(l.help.x - 4 - c.title.cx, 6, c.title.cx, c.title.cy);

  l.dropHint = CentredHint(R(0.0125 * W), R(0.11666666666666667 * H), R(0.48125 * W),
                           R(0.8066666666666666 * H));
  l.settingsHint = CentredHint(R(0.5125 * W), R(0.058333333333333334 * H), R(0.475 * W),
                               R(0.25 * H));
  return l;
}
