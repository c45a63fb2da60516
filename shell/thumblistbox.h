// CImgThumbListBox: the list of the view's entries, one 100-pixel row each
// with the thumbnail, the path and the picture's size. Every click toggles
// one row and tells the view which row was clicked.
#pragma once

#include <wx/vlbox.h>

#include <vector>

class CImgThumb;

class CImgThumbListBox : public wxVListBox {
 public:
  CImgThumbListBox(wxWindow* pParent, int nId);

  // Appends a row for pEntry (not owned) and returns its index.
  int AddRow(CImgThumb* pEntry);
  // Deletes row nIndex; later rows move up.
  void DeleteRow(int nIndex);
  CImgThumb* GetRowEntry(int nIndex) const;

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

  std::vector<CImgThumb*> m_arrEntries;
};
