// Joinly's view: an embedded browser that shows the sign-up page, titles the
// frame with the page's title and closes the program once the page empties it.
// The frame is shown only once the first page has loaded; when it cannot be
// loaded (no connection, unknown host, an HTTP error status, the time-out),
// the program ends without ever showing a window.
#pragma once

#include <wx/docview.h>
#include <wx/timer.h>

class CWebGuard;
class wxWebView;
class wxWebViewEvent;

class CJoinlyView : public wxView {
 public:
  // The title poll: timer identifier and period.
  static constexpr int TIMER_TITLE = 1;
  static constexpr int TITLE_POLL_MS = 100;
  // The first page's time-out (one shot).
  static constexpr int TIMER_FIRST_LOAD = 2;

  CJoinlyView();
  ~CJoinlyView() override;

  bool OnCreate(wxDocument* pDoc, long nFlags) override;
  void OnUpdate(wxView* pSender, wxObject* pHint) override;
  bool OnClose(bool bDeleteWindow) override;
  void OnDraw(wxDC*) override {}
  // The frame keeps the template's title until a page names itself.
  void OnChangeFilename() override {}

 private:
  void OnInitialUpdate();
  void OnBeforeNavigate(wxWebViewEvent& event);
  void OnNavigateComplete(wxWebViewEvent& event);
  void OnTitleChange(wxWebViewEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnLoaded(wxWebViewEvent& event);
  void OnLoadError(wxWebViewEvent& event);
  void OnFirstLoadTimeout(wxTimerEvent& event);
  // Ends the program without showing the frame.
  void GiveUp();
  void OnDestroy();

  wxWebView* m_pBrowser = nullptr;
  CWebGuard* m_pGuard = nullptr;  // owned by the browser's native view
  wxTimer m_timer;
  wxTimer m_firstLoadTimer;
  // The frame has been shown (the first page loaded); the first page failed.
  bool m_bShown = false;
  bool m_bGivenUp = false;
  // TIMER_TITLE while the poll runs, 0 while none runs.
  int m_nTimer = 0;
  bool m_bInitialUpdateDone = false;
  // A non-empty title was shown since the last completed navigation.
  bool m_bTitleSeen = false;

  wxDECLARE_DYNAMIC_CLASS(CJoinlyView);
};
