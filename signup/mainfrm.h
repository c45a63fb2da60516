// Joinly's frame: a fixed 480 by 480 window centred on the primary screen,
// with a caption and a close button only (no sizing, menu or bars).
#pragma once

#include <wx/docview.h>

class CMainFrame : public wxDocParentFrame {
 public:
  static constexpr int FRAME_SIZE = 480;

  CMainFrame(wxDocManager* pManager, const wxString& strTitle);

  // Raising a frame that is not shown yet does nothing: the document manager
  // raises the view's frame as it creates the document, which would show the
  // window before its page has loaded (or failed to).
  void Raise() override;
};
