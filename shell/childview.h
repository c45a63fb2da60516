// CChildView: the main view, the child window that covers the main frame's
// whole client area. It carries the controls, turns presses near its edges
// into frame sizing and elsewhere into frame moving, and handles Escape
// (close question) and F1 (product page).
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <string>

#include "appinfo.h"

class CHelpWnd;
class CPictureButton;

class CChildView : public wxWindow {
 public:
  // Control ids of the title buttons.
  enum {
    ID_HOME = 215,
    ID_HELP = 216,
    ID_MINIMIZE = 217,
    ID_CLOSE = 218,
  };

  CChildView(wxWindow* pFrame, const CAppInfo& info);
  ~CChildView() override;

  // Places the hint popups over the view in screen coordinates; the frame
  // calls it after every move, since popups do not follow their owner.
  void LayoutHints();
  // Places the child controls for the current client size.
  void LayoutControls();

  CHelpWnd* GetDropHint() const { return m_pHelpDrop; }
  CHelpWnd* GetSettingsHint() const { return m_pHelpSettings; }

  // Mouse work on the frame, each until the left button is released (also
  // outside the window). Used by the left-button handler.
  void TrackBorderDrag(int nZone);
  void TrackMoveDrag();
  // The press lies on a preview picture that can be panned.
  bool HitTestPreview(const wxPoint& pt) const;

 private:
  // childview.cpp
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnStartupWork();
  void PostCloseToFrame();
  // childview_controls.cpp
  void CreateControls();
  void DestroyControls();
  void OnTitleButton(wxCommandEvent& event);
  // childview_drag.cpp
  void OnLButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);

  CAppInfo m_info;
  wxBitmap m_bmpLogo;    // the banner without its first 5 columns and rows
  wxBitmap m_bmpCorner;
  wxBitmap m_bmpTitleBtns;
  CPictureButton* m_pBtnHome = nullptr;
  CPictureButton* m_pBtnHelp = nullptr;
  CPictureButton* m_pBtnMinimize = nullptr;
  CPictureButton* m_pBtnClose = nullptr;
  CHelpWnd* m_pHelpDrop = nullptr;
  CHelpWnd* m_pHelpSettings = nullptr;
  bool m_bCanPan = false;
};

// Sets the sizing cursor of a border zone on pWnd; BORDER_NONE changes nothing.
void SetBorderCursor(wxWindow* pWnd, int nZone);
