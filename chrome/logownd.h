// CLogoWnd: the banner with the program's name and version. A splash at
// start-up, then docked over the main view's top-left corner; a click on its
// link area opens the home page, a drag elsewhere moves the owner frame.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <cstdint>
#include <string>

// The link area in client coordinates: left <= x < right, top <= y < bottom.
bool IsInLogoLinkArea(int x, int y);

// "%s Version %d.%d.%d.%d" with the title and the four 16-bit version parts.
std::string FormatVersionLine(const std::string& strTitle, uint32_t dwVersionMS,
                              uint32_t dwVersionLS);

// The screen position of pWnd's client origin, from the positions its
// top-level window was given (the window system may not have placed a new
// window yet when this is asked). Frames here have no border or caption.
wxPoint ScreenOriginOf(wxWindow* pWnd);

// The same point in the coordinates the frame's own small windows (logo,
// hints) are placed in: the screen's under X11; under Wayland, where they
// are surfaces of the frame, the frame's, with its top-left as origin.
wxPoint PlacementOriginOf(wxWindow* pWnd);

class CLogoWnd : public wxFrame {
 public:
  static constexpr int WIDTH = 380;
  static constexpr int HEIGHT = 50;
  static constexpr int DOCK_OFFSET = 5;

  // pOwner is the main frame, which this window follows and drags.
  CLogoWnd(wxWindow* pOwner, const std::string& strVersionLine);

  // Moves the window 5 pixels left of and above pView's top-left corner
  // (in PlacementOriginOf's coordinates).
  void DockToView(wxWindow* pView);

  bool HasPicture() const { return m_bmpLogo.IsOk(); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void DragOwner(const wxMouseEvent& press);

  wxBitmap m_bmpLogo;
  wxString m_strVersionLine;
};
