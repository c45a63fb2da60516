#include "joinlyview.h"

#include <wx/webview.h>

#include "joinlyapp.h"
#include "lang.h"
#include "pageurl.h"
#include "webhost.h"
#include "webstate.h"

wxIMPLEMENT_DYNAMIC_CLASS(CJoinlyView, wxView);

CJoinlyView::CJoinlyView() : m_timer(this, TIMER_TITLE) {
  Bind(wxEVT_TIMER, &CJoinlyView::OnTimer, this, TIMER_TITLE);
}

CJoinlyView::~CJoinlyView() { OnDestroy(); }

bool CJoinlyView::OnCreate(wxDocument* pDoc, long nFlags) {
  if (!wxView::OnCreate(pDoc, nFlags)) return false;
  wxWindow* pFrame = wxGetApp().GetTopWindow();
  if (!pFrame) return false;
  SetFrame(pFrame);
  m_pBrowser = wxWebView::New(pFrame, wxID_ANY);
  if (!m_pBrowser) return false;
  m_pBrowser->Bind(wxEVT_WEBVIEW_NAVIGATING, &CJoinlyView::OnBeforeNavigate, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_NAVIGATED, &CJoinlyView::OnNavigateComplete, this);
  m_pBrowser->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CJoinlyView::OnTitleChange, this);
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
  m_pBrowser->LoadURL(wxString::FromUTF8(strUrl));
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
  }
  return true;
}

void CJoinlyView::OnDestroy() {
  if (m_nTimer != 0) {
    m_timer.Stop();
    m_nTimer = 0;
  }
}
