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
ViewLayout ComputeViewLayout(int nWidth, int nHeight, const ButtonCells& cells = ButtonCells());
