// CHelpWnd: a floating hint, a rounded pale window with one short text
// centred in it. Files dropped on it go to the main view as if dropped there.
// Under Wayland it is a surface of the frame (see MakeSurfaceOfOwner).
#pragma once

#include <wx/frame.h>

#include <string>

class CHelpWnd : public wxFrame {
 public:
  // The text of string nTextId (empty when there is none); pView receives
  // the drops and owns the window.
  CHelpWnd(int nTextId, wxWindow* pView);

  const wxString& GetText() const { return m_strText; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);

  wxString m_strText;
  wxWindow* m_pView;
};
