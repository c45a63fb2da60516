#include "mainframe.h"

#include <wx/display.h>

#include <algorithm>
#include <initializer_list>

#include "childview.h"
#include "displaybackend.h"
#include "eventqueue.h"
#include "helpwnd.h"
#include "frameborder.h"
#include "logownd.h"
#include "modaltracker.h"
#include "msgbox.h"
#include "opacity.h"
#include "resbitmap.h"
#include "roundshape.h"
#include "startupanim.h"
#include "thumblistbox.h"
#include "quillmonstrings.h"

namespace {

// Whether pWnd lies in one of the given top-level windows: the frame and its
// own modeless popups. Dialogs (the settings dialogs, message boxes, the
// folder chooser, the progress window) are top-level windows of their own and
// keep their keys, as a dialog's own message handling does.
bool BelongsTo(wxWindow* pWnd, std::initializer_list<const wxWindow*> tops) {
  wxWindow* pTop = wxGetTopLevelParent(pWnd);
  return pTop != nullptr && std::find(tops.begin(), tops.end(), pTop) != tops.end();
}

// Whether pWnd is the view's list box or lies in it (its scroll bar).
bool IsInList(wxWindow* pWnd, CChildView* pView) {
  const wxWindow* pList = pView->GetListBox();
  for (; pWnd != nullptr && pList != nullptr; pWnd = pWnd->GetParent()) {
    if (pWnd == pList) return true;
  }
  return false;
}

}  // namespace

CMainFrame::CMainFrame(const CAppInfo& info, Startup startup)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(info.strTitle), wxDefaultPosition,
              wxSize(START_WIDTH, START_HEIGHT),
              wxBORDER_NONE | wxFRAME_SHAPED | wxMINIMIZE_BOX | wxSYSTEM_MENU | wxCLIP_CHILDREN),
      m_startup(startup) {
  SetMinSize(wxSize(MIN_FRAME_WIDTH, MIN_FRAME_HEIGHT));
  // Under Wayland the compositor sizes the frame when its edges are dragged.
  if (platform::IsWaylandDisplay()) platform::LetCompositorResize(GetHandle());
  platform::FollowPlacementOfWindowManager(GetHandle());
  // The program's icon in the task bar and the window switcher.
  const wxIconBundle icons = LoadWindowIcons();
  if (!icons.IsEmpty()) SetIcons(icons);
  wxRect screen = wxDisplay(0u).GetGeometry();
  // wxSIZE_ALLOW_MINUS_ONE: a place of exactly -1 is a place, not "keep the
  // current one" (a screen 2 pixels narrower than the frame gives -1).
  SetSize(CentreOffset(screen.width, START_WIDTH), CentreOffset(screen.height, START_HEIGHT),
          START_WIDTH, START_HEIGHT, wxSIZE_ALLOW_MINUS_ONE);
  // Fully transparent until the start-up animation fades it in (before it
  // is shown, or the display ignores it).
  SetWindowOpacity(0, this);

  Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
  Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
  Bind(wxEVT_SET_FOCUS, &CMainFrame::OnSetFocus, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
  // The animation runs once the event loop runs, before the view's own
  // start-up work, which the view posts after this.
  CallAfter(&CMainFrame::RunStartupAnimation);

  m_pLogoWnd = new CLogoWnd(this, FormatVersionLine(info.strTitle, info.dwVersionMS,
                                                    info.dwVersionLS));
  // At the screen's centre, where the frame starts too. Under Wayland the
  // logo is a surface of the frame: at the frame's centre, and shown by the
  // animation, once the frame is on the screen.
  const bool bWayland = platform::IsWaylandDisplay();
  m_pLogoWnd->SetSize(CentreOffset(bWayland ? START_WIDTH : screen.width, CLogoWnd::WIDTH),
                      CentreOffset(bWayland ? START_HEIGHT : screen.height, CLogoWnd::HEIGHT),
                      CLogoWnd::WIDTH, CLogoWnd::HEIGHT, wxSIZE_ALLOW_MINUS_ONE);
  SetWindowOpacity(0, m_pLogoWnd);
  if (!bWayland) {
    m_pLogoWnd->Show();
    m_pLogoWnd->Update();
  }

  m_pView = new CChildView(this, info);
  SetShape(MakeRoundRectRegion(START_WIDTH, START_HEIGHT));
  wxEvtHandler::AddFilter(this);
}

CMainFrame::~CMainFrame() { wxEvtHandler::RemoveFilter(this); }

int CMainFrame::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (m_pView == nullptr || (type != wxEVT_KEY_DOWN && type != wxEVT_MOUSEWHEEL)) {
    return Event_Skip;
  }
  auto* pTarget = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (pTarget == nullptr || pTarget == m_pView ||
      // The wheel scrolls the list under the pointer.
      (type == wxEVT_MOUSEWHEEL && IsInList(pTarget, m_pView)) ||
      !BelongsTo(pTarget, {this, m_pLogoWnd, m_pView->GetDropHint(), m_pView->GetSettingsHint()})) {
    return Event_Skip;
  }
  if (type == wxEVT_KEY_DOWN) {
    wxKeyEvent copy(static_cast<wxKeyEvent&>(event));
    copy.SetEventObject(m_pView);
    copy.SetId(m_pView->GetId());
    m_pView->GetEventHandler()->ProcessEvent(copy);
  } else {
    wxMouseEvent copy(static_cast<wxMouseEvent&>(event));
    copy.SetEventObject(m_pView);
    copy.SetId(m_pView->GetId());
    m_pView->GetEventHandler()->ProcessEvent(copy);
  }
  return Event_Processed;
}

void CMainFrame::OnMove(wxMoveEvent& event) {
  if (!m_bStarting && m_pLogoWnd != nullptr) m_pLogoWnd->DockToView(m_pView);
  if (m_pView != nullptr) m_pView->LayoutHints();
  event.Skip();
}

void CMainFrame::OnSize(wxSizeEvent& event) {
  event.Skip();
  wxSize size = GetClientSize();
  SetShape(MakeRoundRectRegion(size.x, size.y));
  if (!m_bStarting && m_pLogoWnd != nullptr) m_pLogoWnd->DockToView(m_pView);
  if (m_pView != nullptr) m_pView->SetSize(0, 0, size.x, size.y);
}

void CMainFrame::RaiseOwnedWindows() {
  // Never over a dialog or message box: the frame is activated (and asks for
  // this) also when an activation comes late, after a box has opened.
  if (CModalTracker::IsAnyModalOpen()) return;
  for (wxWindow* pWnd : std::initializer_list<wxWindow*>{
           m_pView ? m_pView->GetDropHint() : nullptr,
           m_pView ? m_pView->GetSettingsHint() : nullptr, m_pLogoWnd}) {
    if (pWnd != nullptr && pWnd->IsShown()) platform::RaiseWithoutFocus(pWnd->GetHandle());
  }
}

void CMainFrame::OnActivate(wxActivateEvent& event) {
  if (event.GetActive()) RaiseOwnedWindows();
  event.Skip();
}

void CMainFrame::OnSetFocus(wxFocusEvent& event) {
  if (m_pView != nullptr) m_pView->SetFocus();
  event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // A forced close (the session ends, the process is told to stop) cannot
  // be refused and is not asked about.
  if (event.CanVeto()) {
    std::string question = quillmon::LoadLangString(quillmon::IDS_CONFIRM_EXIT_JA, quillmon::IDS_CONFIRM_EXIT_EN);
    if (QuillmonMessageBox(this, question, wxYES_NO | wxICON_QUESTION) != wxYES) {
      RaiseOwnedWindows();
      event.Veto();
      return;
    }
  }
  // The view goes first (it saves its state when it goes), then the logo.
  if (m_pView != nullptr) {
    m_pView->Destroy();
    m_pView = nullptr;
  }
  if (m_pLogoWnd != nullptr) {
    m_pLogoWnd->Destroy();
    m_pLogoWnd = nullptr;
  }
  Destroy();
}
