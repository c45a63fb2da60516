// CImgThumbListBox: the list of the view's entries, one 100-pixel row each
// with the thumbnail, the path and the picture's size. Every click toggles
// one row and tells the view which row was clicked.
#pragma once

#include <wx/vlbox.h>

#include <functional>
#include <vector>

class CImgThumb;

// Height of one row in pixels.
constexpr int THUMB_ROW_HEIGHT = 100;

class CImgThumbListBox : public wxVListBox {
 public:
  CImgThumbListBox(wxWindow* pParent, int nId);

  // Appends a row for pEntry (not owned) and returns its index.
  int AddRow(CImgThumb* pEntry);
  // Deletes row nIndex; later rows move up and keep their selection.
  void DeleteRow(int nIndex);
  CImgThumb* GetRowEntry(int nIndex) const;
  int GetRowCount() const { return static_cast<int>(m_arrEntries.size()); }

  // The selected rows, ascending.
  std::vector<int> GetSelRows() const;
  int GetSelCount() const { return static_cast<int>(GetSelectedCount()); }

  // The row nearest to a point in client coordinates: the row under it, the
  // last row below the last one, the first visible one above the top; -1
  // when the list is empty.
  int RowFromPoint(const wxPoint& pt) const;

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  // Toggles row nRow and makes it the caret row.
  void ToggleRow(int nRow);

  std::vector<CImgThumb*> m_arrEntries;
};

// The lines a row's text is drawn in within nWidth pixels: every line feed
// starts a line, lines break at spaces, and a word still too wide is
// shortened in the middle with "..." keeping its last path component
// (as much of it as fits).
std::vector<wxString> LayoutRowText(const wxString& strText, int nWidth,
                                    const std::function<int(const wxString&)>& measure);

// The row's text: the path and, on a second line, the picture's size.
wxString FormatRowText(const CImgThumb& entry);
