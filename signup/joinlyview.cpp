#include "joinlyview.h"

#include <wx/webview.h>

#include <cstdlib>

#include "joinlyapp.h"
#include "lang.h"
#include "pageurl.h"
#include "webguard.h"
#include "webhost.h"
#include "webstate.h"

wxIMPLEMENT_DYNAMIC_CLASS(CJoinlyView, wxView);

CJoinlyView::CJoinlyView() : m_timer(this, TIMER_TITLE), m_firstLoadTimer(this, TIMER_FIRST_LOAD) {
  Bind(wxEVT_TIMER, &CJoinlyView::OnTimer, this, TIMER_TITLE);
  Bind(wxEVT_TIMER, &CJoinlyView::OnFirstLoadTimeout, this, TIMER_FIRST_LOAD);
}

CJoinlyView::~CJoinlyView() { OnDestroy(); }

bool CJoinlyView::OnCreate(wxDocument* pDoc, long nFlags) {
  if (!wxView::OnCreate(pDoc, nFlags)) return false;
  wxWindow* pFrame = wxGetApp().GetTopWindow();
  if (!pFrame) return false;
  SetFrame(pFrame);
  CWebGuard::EnableSandbox();
  m_pBrowser = wxWebView::New(pFrame, wxID_ANY);
  if (!m_pBrowser) return false;
  // Before any page loads: nothing the engine receives may become a file.
  m_pGuard = CWebGuard::Attach(m_pBrowser);
  if (!m_pGuard) return false;
  m_pBrowser->Bind(wxEVT_WEBVIEW_NAVIGATING, &CJoinlyView::OnBeforeNavigate, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_NAVIGATED, &CJoinlyView::OnNavigateComplete, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CJoinlyView::OnTitleChange, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_LOADED, &CJoinlyView::OnLoaded, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_ERROR, &CJoinlyView::OnLoadError, this);
  Activate(true);
  return true;
}

void CJoinlyView::OnUpdate(wxView* pSender, wxObject* pHint) {
  wxView::OnUpdate(pSender, pHint);
  // The first update is the initial one (see CJoinlyApp::OnInit).
  if (!m_bInitialUpdateDone) {
    m_bInitialUpdateDone = true;
    OnInitialUpdate();
  }
}

void CJoinlyView::OnInitialUpdate() {
  const std::string strUrl = joinly::MakeSignupUrl(
      platform::GetWebHost(), wxGetApp().m_strProduct, platform::GetSystemDefaultLangID());
  m_firstLoadTimer.StartOnce(joinly::GetPageTimeoutMs(std::getenv("SNAPFIT_PAGE_TIMEOUT")));
  m_pBrowser->LoadURL(wxString::FromUTF8(strUrl));
}

void CJoinlyView::OnLoaded(wxWebViewEvent& event) {
  // A failed load finishes too, after its error: only a clean first load
  // shows the frame. The browser's own blank page (the control starts on it,
  // and an address the engine refuses to load leaves it there) is not the
  // sign-up page.
  if (m_bShown || m_bGivenUp || event.GetURL() == "about:blank") return;
  m_bShown = true;
  m_firstLoadTimer.Stop();
  m_pGuard->FirstPageShown();
  wxWindow* pFrame = GetFrame();
  pFrame->Show();
  pFrame->Update();
}

void CJoinlyView::OnLoadError(wxWebViewEvent& event) {
  // Later pages that fail show the engine's error page, as any browser does.
  // A load that another one replaced (the control's blank start page, a page
  // that moves on before it has finished) has not failed; should nothing
  // follow it, the time-out ends the viewer.
  if (m_bShown || event.GetInt() == wxWEBVIEW_NAV_ERR_USER_CANCELLED || event.GetURL() == "about:blank")
    return;
  GiveUp();
}

void CJoinlyView::OnFirstLoadTimeout(wxTimerEvent&) {
  if (!m_bShown) GiveUp();
}

void CJoinlyView::GiveUp() {
  if (m_bGivenUp) return;
  m_bGivenUp = true;
  m_firstLoadTimer.Stop();
  wxGetApp().SetExitCode(CJoinlyApp::EXIT_NO_PAGE);
  // Posted, as the close deletes this view.
  wxWindow* pFrame = GetFrame();
  pFrame->CallAfter([pFrame] { pFrame->Close(); });
}

void CJoinlyView::OnBeforeNavigate(wxWebViewEvent& event) {
  // Pages may lead only to other web pages, never to local files or other
  // schemes.
  if (!joinly::IsNavigationAllowed(event.GetURL().ToStdString(wxConvUTF8))) event.Veto();
}

void CJoinlyView::OnNavigateComplete(wxWebViewEvent&) {
  // A committed page starts untitled; its title arrives by OnTitleChange.
  const wxString strTitle = m_pBrowser->GetCurrentTitle();
  m_bTitleSeen = !strTitle.empty();
  if (m_bTitleSeen) GetFrame()->SetLabel(strTitle);
  // Starting the running timer again restarts it.
  m_timer.Start(TITLE_POLL_MS);
  m_nTimer = TIMER_TITLE;
}

void CJoinlyView::OnTitleChange(wxWebViewEvent& event) {
  // The title is empty for a moment while a new page commits; the frame
  // keeps the last real title.
  if (event.GetString().empty()) return;
  m_bTitleSeen = true;
  GetFrame()->SetLabel(event.GetString());
}

void CJoinlyView::OnTimer(wxTimerEvent& event) {
  // A page closes the viewer by emptying its title. An empty title while a
  // page loads, or before the page showed any title, is not that signal.
  if (m_bTitleSeen && m_pBrowser->GetCurrentTitle().empty() && !IsWebViewLoading(m_pBrowser)) {
    // Posted, as the close deletes this view.
    wxWindow* pFrame = GetFrame();
    pFrame->CallAfter([pFrame] { pFrame->Close(); });
  }
  event.Skip();
}

bool CJoinlyView::OnClose(bool bDeleteWindow) {
  if (!wxView::OnClose(bDeleteWindow)) return false;
  OnDestroy();
  if (bDeleteWindow && m_pBrowser) {
    // No browser event may reach this view once it is deleted.
    m_pBrowser->Destroy();
    m_pBrowser = nullptr;
    m_pGuard = nullptr;
  }
  return true;
}

void CJoinlyView::OnDestroy() {
  if (m_nTimer != 0) {
    m_timer.Stop();
    m_nTimer = 0;
  }
  m_firstLoadTimer.Stop();
}
