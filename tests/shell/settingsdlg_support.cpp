/*
 * Turns clicks, typing and drags into xdotool command chains, after converting client points to
 * the screen coordinates xdotool expects. They all go through RunInput, where a failure marks the
 * test failed but lets it continue.
 */
#include "settingsdlg_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "guitest.h"

namespace {

std::string Num(int n) { return std::to_string(n); }

}  // namespace

void RunInput(const std::vector<std::string>& args) {
  EXPECT_TRUE(RunXdotoolWithEvents(args));
  // The toolkit has handled what xdotool sent.
  EXPECT_TRUE(SettleEvents());
}

void ClickAt(wxWindow* pWnd, wxPoint pt) {
  // wxDefaultPosition is (-1, -1), so that point can't be clicked itself; an 80 x 24 window gives
  // (40, 12).
  if (pt == wxDefaultPosition) pt = wxPoint(pWnd->GetSize().x / 2, pWnd->GetSize().y / 2);
  wxPoint scr = pWnd->ClientToScreen(pt);
  // (mousemove --sync would wait for ever when the pointer is there already.)
  RunInput({"mousemove", Num(scr.x), Num(scr.y), "sleep", "0.05", "click", "1"});
}

void TypeInto(wxWindow* pEdit, const std::string& strText) {
  ClickAt(pEdit);
  std::vector<std::string> args{"key", "ctrl+a", "BackSpace"};
  // For empty text the BackSpace has already cleared the selection. "type" consumes the arguments
  // after it, so it goes last.
  if (!strText.empty()) {
    args.push_back("type");
    args.push_back(strText);
  }
  RunInput(args);
}

void PressKey(const std::string& strKey) { RunInput({"key", strKey}); }

void DragFromTo(wxWindow* pWnd, wxPoint pt0, wxPoint pt1) {
  wxPoint s0 = pWnd->ClientToScreen(pt0);
  wxPoint s1 = pWnd->ClientToScreen(pt1);
  wxPoint mid((s0.x + s1.x) / 2, (s0.y + s1.y) / 2);
  // The one-pixel detour makes motion at the end point: x from 100 to 200 goes 150, 200, 201, 200.
  RunInput({"mousemove", Num(s0.x), Num(s0.y), "sleep", "0.05", "mousedown", "1", "sleep", "0.1",
            "mousemove", Num(mid.x), Num(mid.y), "sleep", "0.1", "mousemove", Num(s1.x),
            Num(s1.y), "sleep", "0.1", "mousemove", Num(s1.x + 1), Num(s1.y), "sleep", "0.1",
            "mousemove", Num(s1.x), Num(s1.y), "sleep", "0.1", "mouseup", "1"});
}

void SaveScreenshot(wxWindow* pWnd, const std::string& strName) {
  const char* pszDir = std::getenv("SNAPFIT_SHOT_DIR");
  if (pszDir == nullptr) return;
  pWnd->Update();
  EXPECT_TRUE(SettleEvents());
  wxRect rc = pWnd->GetScreenRect();
  // Crops the root window, so anything covering pWnd is captured too; the geometry reads like
  // 300x200+40+50.
  std::string cmd = "import -window root -crop " + Num(rc.width) + "x" + Num(rc.height) + "+" +
                    Num(rc.x) + "+" + Num(rc.y) + " '" + pszDir + "/" + strName + ".png'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}
