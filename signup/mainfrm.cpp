/*
 * Builds a frame of one fixed size, centres it on the first display and ignores raises while it is
 * hidden.
 */
#include "mainfrm.h"

#include <wx/display.h>

CMainFrame::CMainFrame(wxDocManager* pManager, const wxString& strTitle)
    : wxDocParentFrame(pManager, nullptr, wxID_ANY, strTitle, wxDefaultPosition,
                       wxSize(FRAME_SIZE, FRAME_SIZE),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  const wxSize size(FRAME_SIZE, FRAME_SIZE);
  SetSizeHints(size, size);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  // At 1920 by 1080 from 0,0 this gives 720,300.
  Move(screen.x + (screen.width - FRAME_SIZE) / 2, screen.y + (screen.height - FRAME_SIZE) / 2);
}

void CMainFrame::Raise() {
  if (IsShown()) wxDocParentFrame::Raise();
}
