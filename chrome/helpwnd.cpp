#include "helpwnd.h"

#include <wx/dcbuffer.h>
#include <wx/dnd.h>

#include <string>

#include "accessible.h"
#include "displaybackend.h"
#include "roundshape.h"
#include "quillmonstrings.h"
#include "textwrap.h"
#include "trace.h"

namespace {

const wxColour kBackground(255, 251, 242);
const wxColour kTextColour(96, 96, 96);
constexpr int kMargin = 8;

// Hands a drop to the view's own file drop target, at the same screen point.
class CForwardDropTarget : public wxFileDropTarget {
 public:
  CForwardDropTarget(wxWindow* pFrom, wxWindow* pView) : m_pFrom(pFrom), m_pView(pView) {}

  // What the hint answers a drag over it, for tests that drive the program.
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    const wxDragResult result = wxFileDropTarget::OnDragOver(x, y, def);
    if (platform::TraceEnabled()) {
      platform::TraceState("hint-drag", std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(result));
    }
    return result;
  }

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override {
    auto* pTarget = m_pView ? dynamic_cast<wxFileDropTarget*>(m_pView->GetDropTarget()) : nullptr;
    if (pTarget == nullptr) return false;
    wxPoint pt = m_pView->ScreenToClient(m_pFrom->ClientToScreen(wxPoint(x, y)));
    return pTarget->OnDropFiles(pt.x, pt.y, files);
  }

 private:
  wxWindow* m_pFrom;
  wxWindow* m_pView;
};

}  // namespace

CHelpWnd::CHelpWnd(int nTextId, wxWindow* pView)
    : wxFrame(pView, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(120, 80),
              wxBORDER_NONE | wxFRAME_SHAPED | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR |
                  wxFRAME_FLOAT_ON_PARENT),
      m_strText(wxString::FromUTF8(quillmon::LoadString(nTextId))),
      m_pView(pView) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Drops are found by the window's place: it must be the true one.
  platform::FollowPlacementOfWindowManager(GetHandle());
  SetDropTarget(new CForwardDropTarget(this, pView));
  Bind(wxEVT_SIZE, &CHelpWnd::OnSize, this);
  Bind(wxEVT_PAINT, &CHelpWnd::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [nTextId](wxMouseEvent& event) {
    platform::Trace("hint-press " + std::to_string(nTextId) + " " + std::to_string(event.GetX()) + " " +
                    std::to_string(event.GetY()));
    event.Skip();
  });
  // Screen readers read the hint as one line (its line breaks only wrap it).
  wxString strRead = m_strText;
  strRead.Replace("\n", "");
  platform::SetAccessibleLabel(GetHandle(), strRead.utf8_string());
  // Under Wayland the hint is drawn as part of the frame, at the place the
  // view gives it.
  if (pView != nullptr) platform::MakeSurfaceOfOwner(GetHandle(), pView->GetHandle());
}

void CHelpWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  wxSize size = event.GetSize();
  SetShape(MakeRoundRectRegion(size.x, size.y));
}

void CHelpWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(kBackground));
  dc.Clear();
  dc.SetFont(ViewTextFont());
  dc.SetTextForeground(kTextColour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

  std::vector<wxString> lines = WrapText(
      m_strText, size.x - 2 * kMargin, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
  int nLineHeight = dc.GetCharHeight();
  int w = 0;
  for (const wxString& line : lines) w = std::max(w, dc.GetTextExtent(line).x);
  int h = nLineHeight * static_cast<int>(lines.size());
  // The block is centred as a whole; its lines are left-aligned within it.
  int x = (size.x - w) / 2;
  int y = (size.y - h) / 2;
  DrawTextLines(dc, lines, x, y, nLineHeight);
}
