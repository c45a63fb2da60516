/*
 * Draws a button from one column of a three-row picture and turns mouse presses into button
 * events. The constructor binds the paint, mouse and focus handlers, which share m_bPressed and
 * the window's focus state; each change calls Refresh, and OnPaint then picks the row. A press
 * sets the flag and captures the mouse, and a release inside the window calls Click, the path a
 * screen reader's action takes too.
 */
#include "picturebutton.h"

#include <wx/dcbuffer.h>

#include "accessible.h"
#include "pictures.h"
#include "resbitmap.h"

namespace {

const wxColour kSurface(245, 250, 254);

}  // namespace

wxRect PictureCellRect(int pw, int ph, int nCol, int nCols, int nRow) {
  if (nCols <= 0) return wxRect();
  // Both edges come from the same division, so neighbouring cells meet without gap or overlap: 10
  // pixels in 3 columns give widths 3, 3 and 4.
  int x0 = pw * nCol / nCols;
  int x1 = pw * (nCol + 1) / nCols;
  int h = ph / 3;
  return wxRect(x0, h * nRow, x1 - x0, h);
}

CPictureButton::CPictureButton(wxWindow* pParent, int nId, const wxBitmap& bmpCells, int nCol,
                               int nCols, bool bKeyed)
    : wxWindow(pParent, nId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS),
      m_bmpCells(bmpCells),
      m_nCol(nCol),
      m_nCols(nCols),
      m_bKeyed(bKeyed) {
  if (m_bKeyed && m_bmpCells.IsOk()) {
    m_bmpCells.SetMask(new wxMask(m_bmpCells, TRANSPARENT_KEY));
  }
  // wxAutoBufferedPaintDC in OnPaint requires this style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(LoadResourceCursor(quillmon::IDC_POINTING_HAND));
  SetSize(GetCellSize());
  Bind(wxEVT_PAINT, &CPictureButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CPictureButton::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click; unbound, it would be lost.
  Bind(wxEVT_LEFT_DCLICK, &CPictureButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CPictureButton::OnLeftUp, this);
  Bind(wxEVT_SET_FOCUS, &CPictureButton::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CPictureButton::OnFocus, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    Refresh();
  });
}

wxSize CPictureButton::GetCellSize() const {
  if (!m_bmpCells.IsOk()) return wxSize(0, 0);
  return PictureCellRect(m_bmpCells.GetWidth(), m_bmpCells.GetHeight(), m_nCol, m_nCols, 0)
      .GetSize();
}

void CPictureButton::SetAccessibleName(const wxString& strName) {
  platform::SetAccessibleButton(GetHandle(), strName.utf8_string(), [this] { Click(); });
}

void CPictureButton::Click() {
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CPictureButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(kSurface));
  dc.Clear();
  if (!m_bmpCells.IsOk()) return;
  int nRow = m_bPressed ? 2 : (HasFocus() ? 1 : 0);
  wxRect cell =
      PictureCellRect(m_bmpCells.GetWidth(), m_bmpCells.GetHeight(), m_nCol, m_nCols, nRow);
  wxBitmap face = m_bmpCells.GetSubBitmap(cell);
  dc.DrawBitmap(face, 0, 0, m_bKeyed);
}

void CPictureButton::OnLeftDown(wxMouseEvent&) {
  SetFocus();
  m_bPressed = true;
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void CPictureButton::OnLeftUp(wxMouseEvent& event) {
  // The flag is read first, then flag and capture are cleared before Click, so its handler runs
  // with the mouse free.
  bool bWasPressed = m_bPressed;
  m_bPressed = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  if (bWasPressed && wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

void CPictureButton::OnFocus(wxFocusEvent& event) {
  Refresh();
  event.Skip();
}
