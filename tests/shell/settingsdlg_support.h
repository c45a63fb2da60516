// Real input for the settings dialog tests: xdotool runs as a second process
// while the event loop keeps running, so busy loops (a drag) get it too.
#pragma once

#include <wx/window.h>

#include <string>
#include <vector>

// Runs xdotool with the arguments and keeps the event loop going until it
// ends and the events it made were handled.
void RunInput(const std::vector<std::string>& args);

// A left click at pt in pWnd's client coordinates (its centre by default).
void ClickAt(wxWindow* pWnd, wxPoint pt = wxDefaultPosition);

// Clicks into the edit, selects its text and types over it ("" clears it).
void TypeInto(wxWindow* pEdit, const std::string& strText);

// Presses a key (xdotool name) in the window that has the keyboard.
void PressKey(const std::string& strKey);

// Drags with the left button from pt0 to pt1 (pWnd's client coordinates).
void DragFromTo(wxWindow* pWnd, wxPoint pt0, wxPoint pt1);

// When SNAPFIT_SHOT_DIR is set, saves the window's area of the screen there
// as name.png.
void SaveScreenshot(wxWindow* pWnd, const std::string& strName);
