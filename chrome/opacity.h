// Opacity of top-level windows in percent: wxWidgets' SetTransparent where
// the display can show it (a compositing manager runs), otherwise the
// windows stay opaque.
#pragma once

class wxWindow;

// Percent (clamped to 0..100) to the alpha byte and back; both truncate.
int PercentToAlpha(int nPercent);
int AlphaToPercent(int nAlpha);

// 100 makes the window an ordinary opaque window again and returns true.
// Other values make it translucent (above 100: translucent with alpha 255)
// and return whether that worked. False when the display cannot show
// opacity; the window is then left untouched.
bool SetWindowOpacity(int nPercent, wxWindow* pWnd);

// nPercent receives 100 unless a translucent window's alpha is known. False
// when the display cannot show opacity.
bool GetWindowOpacity(int& nPercent, wxWindow* pWnd);

// Whether the display can show window opacity (checked on every call, since
// a compositing manager can start or stop while the program runs).
bool CanShowWindowOpacity(wxWindow* pWnd);
