#include "quillmonapp.h"

#include <wx/uilocale.h>

#include <csignal>

#include "childview.h"
#include "eventqueue.h"
#include "mainframe.h"
#include "pathfuncs.h"
#include "pictures.h"
#include "quillmonstrings.h"
#include "resbitmap.h"
#include "sysinfo.h"

bool CQuillmonApp::OnInit() {
  // Dialog buttons and text follow the user's locale.
  wxUILocale::UseDefault();
  m_info.strTitle = quillmon::LoadLangString(57344, 57346);

  // The lock is named after the title, like the window the second copy
  // brings forward; a second copy ends without a message.
  if (m_instance.Acquire(m_info.strTitle, [this] { OnRaiseRequest(); }) !=
      platform::SingleInstance::FIRST) {
    return false;
  }
  // Message box captions.
  SetAppDisplayName(wxString::FromUTF8(m_info.strTitle));

  std::string folder;
  GetModuleFolder(folder);
  m_profile.Load(folder + "PROF.DAT");
  GetFileVersion(platform::GetExecutablePath(), &m_info.dwVersionMS, &m_info.dwVersionLS);

  // A request to stop (logout, kill) closes the windows properly, so that
  // the state files are written as on a normal end.
  m_modal.Register();
  // Timers may fire while a long operation pumps paints; posted work waits
  // for an event loop, so the retry is posted from the timer.
  m_terminateRetry.Bind(wxEVT_TIMER,
                        [this](wxTimerEvent&) { CallAfter(&CQuillmonApp::Terminate); });
  SetSignalHandler(SIGTERM, &CQuillmonApp::OnTerminateSignal);
  SetSignalHandler(SIGINT, &CQuillmonApp::OnTerminateSignal);

  // The pointing hand of the view's buttons also shows on the buttons of
  // every dialog and message box.
  // (The platform keeps its own reference to the cursor.)
  const wxCursor hand = LoadResourceCursor(quillmon::IDC_POINTING_HAND);
  if (hand.IsOk()) platform::SetButtonHoverCursor(hand.GetCursor());

  // The view starts Joinly once per profile and records it there.
  CChildView::SetProfile(&m_profile.m_Profile);
  auto* pFrame = new CMainFrame(m_info);
  SetTopWindow(pFrame);
  pFrame->Show();
  pFrame->Update();
  return true;
}

int CQuillmonApp::OnExit() {
  m_modal.Unregister();
  m_profile.Save();
  m_instance.Release();
  return wxApp::OnExit();
}

void CQuillmonApp::OnRaiseRequest() {
  auto* pFrame = dynamic_cast<CMainFrame*>(GetTopWindow());
  // Brought forward, but a minimised window stays minimised.
  if (pFrame != nullptr && !pFrame->IsIconized()) {
    pFrame->Raise();
    pFrame->RaiseOwnedWindows();
  }
}

void CQuillmonApp::OnTerminateSignal(int) {
  // Posted: the request waits until a running long operation (the start-up
  // animation, a drag, a batch run) has returned to an event loop.
  wxGetApp().CallAfter(&CQuillmonApp::Terminate);
}

void CQuillmonApp::Terminate() {
  // A modal dialog runs a loop of its own inside a handler of the window
  // that owns it: closing the frame from there would delete the dialog under
  // its own feet. It is ended first, and the close is tried again once its
  // loop has ended.
  if (m_modal.EndInnermost()) {
    m_terminateRetry.StartOnce(50);
    return;
  }
  if (wxWindow* pTop = GetTopWindow()) pTop->Close(true);
}
