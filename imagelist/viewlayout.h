// Where the main view's controls go for a given client size: proportions of
// the client area and fixed offsets from its edges, so the window can be
// resized freely above the frame's minimum size.
#pragma once

#include "geometry.h"

// Cell sizes of the button pictures (picture size divided by its cell grid).
struct ButtonCells {
  CSize save{160, 24};
  CSize del{110, 18};
  CSize settings{110, 18};
  CSize arrow{20, 18};
  CSize title{17, 17};
  int nArrowPictureWidth = 40;  // both arrow buttons side by side
};

// The size of the view's text, for desktops that want larger text: the
// lines above the panels and the list push them down by the growth of a
// line, the settings panel is at least as tall as its text, and the hints
// grow with their text.
struct ViewText {
  int nLineGrowth = 0;          // a line's height less its height at 96 dpi
  int nSettingsTextHeight = 0;  // the settings text's lines, in pixels
  double dScale = 1.0;          // the text's size over its size at 96 dpi
};

struct ViewLayout {
  CRect save, saveAll, list, del, delAll, settingsPanel, settingsButton, preview,
      next, prev, close, minimize, help, home;
  // Cut out of the preview panel's region, in the panel's own coordinates:
  // the corner the two arrow buttons fill.
  CRect previewCutout;
  // The two hint popups, in view client coordinates (add the view's screen
  // origin to place them).
  CRect dropHint, settingsHint;
};

// The layout for a client area of nWidth x nHeight.
ViewLayout ComputeViewLayout(int nWidth, int nHeight, const ButtonCells& cells = ButtonCells(),
                             const ViewText& text = ViewText());
