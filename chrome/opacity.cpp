/*
 * Turns a percentage into an alpha byte, applies it to a window and remembers it in a map keyed by
 * the window's address. SetWindowOpacity adds, updates and removes entries, and GetWindowOpacity
 * reads them. The destroy handler drops a window's entry, so a later window at the same address
 * does not inherit it.
 */
#include "opacity.h"

#include <wx/window.h>

#include <algorithm>
#include <map>

namespace {

// Windows made translucent by SetWindowOpacity, with their alpha. wxWidgets
// cannot read the alpha back, so it is kept here until the window goes.
std::map<wxWindow*, int>& TranslucentWindows() {
  static std::map<wxWindow*, int> s_windows;
  return s_windows;
}

void ForgetWindow(wxWindowDestroyEvent& event) {
  TranslucentWindows().erase(static_cast<wxWindow*>(event.GetEventObject()));
  event.Skip();
}

}  // namespace

int PercentToAlpha(int nPercent) {
  return std::clamp(nPercent, 0, 100) * 255 / 100;
}

// The round trip can lose a percent: 50 becomes alpha 127, which reads back as 49.
int AlphaToPercent(int nAlpha) {
  return std::clamp(nAlpha, 0, 255) * 100 / 255;
}

bool CanShowWindowOpacity(wxWindow* pWnd) {
  return pWnd != nullptr && pWnd->CanSetTransparent();
}

bool SetWindowOpacity(int nPercent, wxWindow* pWnd) {
  if (!CanShowWindowOpacity(pWnd)) return false;
  auto& windows = TranslucentWindows();
  auto it = windows.find(pWnd);
  if (nPercent == 100) {
    // A window without an entry is not touched, as 100 only undoes an earlier call.
    if (it != windows.end()) {
      pWnd->SetTransparent(255);
      windows.erase(it);
    }
    return true;
  }
  int nAlpha = PercentToAlpha(nPercent);
  if (!pWnd->SetTransparent(static_cast<wxByte>(nAlpha))) return false;
  if (it == windows.end()) {
    windows.emplace(pWnd, nAlpha);
    pWnd->Bind(wxEVT_DESTROY, ForgetWindow);
  } else {
    it->second = nAlpha;
  }
  return true;
}

bool GetWindowOpacity(int& nPercent, wxWindow* pWnd) {
  nPercent = 100;
  if (!CanShowWindowOpacity(pWnd)) return false;
  auto it = TranslucentWindows().find(pWnd);
  if (it != TranslucentWindows().end()) nPercent = AlphaToPercent(it->second);
  return true;
}
