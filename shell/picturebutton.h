// CPictureButton: a button drawn from one column of a picture of cells.
// Row 0 is the normal face, row 1 the face while the button has the
// keyboard focus, row 2 the pressed face. A click sends wxEVT_BUTTON with
// the button's id to its parent.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

// Cell (nCol of nCols, nRow of 3) of a picture of pw by ph pixels, with
// integer division as the picture grid defines it.
wxRect PictureCellRect(int pw, int ph, int nCol, int nCols, int nRow);

class CPictureButton : public wxWindow {
 public:
  // bKeyed: the picture's TRANSPARENT_KEY pixels show the view's surface.
  CPictureButton(wxWindow* pParent, int nId, const wxBitmap& bmpCells, int nCol, int nCols,
                 bool bKeyed);

  // The size of one cell, the size the button is laid out at.
  wxSize GetCellSize() const;

  // The text a screen reader reads for the button (what its picture says,
  // in the user's language); its action clicks the button.
  void SetAccessibleName(const wxString& strName);

  // Sends the button's click to its parent, as a click with the mouse does.
  void Click();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnFocus(wxFocusEvent& event);

  wxBitmap m_bmpCells;
  int m_nCol;
  int m_nCols;
  bool m_bKeyed;
  bool m_bPressed = false;
};
