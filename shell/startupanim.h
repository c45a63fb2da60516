// The numbers of the main frame's start-up animation: the logo fades in at
// the screen centre, then glides in 21 passes to 5 pixels above and left of
// the frame while the frame fades in and the logo fades to half.
#pragma once

constexpr int STARTUP_GLIDE_PASSES = 21;

// The glide step per pass towards (frame left - 5, frame top - 5), each
// division truncating toward zero.
int GlideStep(int nFrom, int nFrameEdge);

// Opacity of the logo in glide pass k (0..20): 100, 98, 95, 93, ... 50.
int GlideLogoOpacity(int k);

// Opacity of the frame in glide pass k: 0, 5, ... 100.
inline int GlideFrameOpacity(int k) { return 5 * k; }

// Where a window of cx by cy pixels is centred on a screen of cxScreen by
// cyScreen (integer division; negative when the screen is smaller).
inline int CentreOffset(int nScreen, int nSize) { return (nScreen - nSize) / 2; }
