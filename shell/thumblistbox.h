// CImgThumbListBox: the image list's rows, one 100-pixel row per entry with
// the thumbnail, the path and the picture's size, drawn from the list model
// (entries and selection live there). Every click toggles one row and tells
// the view which row was clicked.
#pragma once

#include <wx/vlbox.h>

#include <functional>
#include <vector>

class CImageList;
class CImgThumb;

// Height of one row in pixels.
constexpr int THUMB_ROW_HEIGHT = 100;

class CImgThumbListBox : public wxVListBox {
 public:
  // Shows the rows of pList (not owned; it outlives the list box).
  CImgThumbListBox(wxWindow* pParent, int nId, CImageList* pList);

  // Takes the model's number of entries as the number of rows and redraws
  // (after entries were added or removed).
  void SyncRows();
  int GetRowCount() const { return static_cast<int>(GetItemCount()); }
  CImageList* GetImageList() const { return m_pList; }

  // The selection is the model's: the list box's own store stays unused, so
  // its functions are not to be called on this class.
  bool IsSelected(size_t) const = delete;
  size_t GetSelectedCount() const = delete;
  bool Select(size_t, bool = true) = delete;
  bool DeselectAll() = delete;
  bool SelectAll() = delete;
  void Toggle(size_t) = delete;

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
  // A right click (or the Menu key): the view's menu for the row under it.
  void OnContextMenu(wxContextMenuEvent& event);
  // Toggles row nRow and makes it the caret row.
  void ToggleRow(int nRow);

  CImageList* m_pList;
  size_t m_nTracedTop = static_cast<size_t>(-1);
};

// The lines a row's text is drawn in within nWidth pixels: every line feed
// starts a line, lines break at spaces, and a word still too wide is
// shortened in the middle with "..." keeping its last path component
// (as much of it as fits).
std::vector<wxString> LayoutRowText(const wxString& strText, int nWidth,
                                    const std::function<int(const wxString&)>& measure);

// The row's text: the path and, on a second line, the picture's size.
wxString FormatRowText(const CImgThumb& entry);
// What a screen reader reads for a row: the file's name and the size line.
wxString FormatRowAccessibleText(const CImgThumb& entry);
