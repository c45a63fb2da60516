#include "quillmonapp.h"

#include <wx/uilocale.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <utility>

#include "childview.h"
#include "displaybackend.h"
#include "eventqueue.h"
#include "inputgaps.h"
#include "mainframe.h"
#include "pathfuncs.h"
#include "pictures.h"
#include "quillmonstrings.h"
#include "resbitmap.h"
#include "statefolder.h"
#include "sysinfo.h"

namespace {

std::vector<std::string>& CommandLineFiles() {
  static std::vector<std::string> files;
  return files;
}

bool g_bHandedOver = false;

// The argument as an absolute path (the first copy runs in another working
// folder), named as a drop from a file manager names it: the folder part
// resolved ("..", links of folders), the file's own name kept, so a linked
// photo keeps its name. "" when it cannot be made absolute.
std::string AbsolutePath(const std::string& arg, const std::string& cwd) {
  if (arg.empty() || (arg[0] != '/' && cwd.empty())) return std::string();
  std::string path = arg[0] == '/' ? arg : cwd + "/" + arg;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const bool bWhole = name == "." || name == "..";
  if (char* resolved = realpath(bWhole ? path.c_str() : folder.c_str(), nullptr)) {
    std::string base = resolved;
    free(resolved);
    if (bWhole) return base;
    return base + (base == "/" ? "" : "/") + name;
  }
  return path;  // a missing folder: the intake finds nothing there
}

// Retry interval while the view cannot take files yet.
constexpr int FILES_RETRY_MS = 100;

}  // namespace

void CQuillmonApp::SetCommandLine(int argc, char** argv) {
  std::string cwd;
  if (char* p = getcwd(nullptr, 0)) {
    cwd = p;
    free(p);
  }
  std::vector<std::string>& files = CommandLineFiles();
  files.clear();
  for (int i = 1; i < argc; ++i) {
    std::string path = AbsolutePath(argv[i], cwd);
    if (!path.empty()) files.push_back(std::move(path));
  }
}

int CQuillmonApp::ExitStatus(int nStatus) { return g_bHandedOver ? 0 : nStatus; }

bool CQuillmonApp::OnInit() {
  // Dialog buttons and text follow the user's locale.
  wxUILocale::UseDefault();
  m_info.strTitle = quillmon::LoadLangString(quillmon::IDS_APP_TITLE_JA, quillmon::IDS_APP_TITLE_EN);

  // The lock is named after the title, like the window the second copy
  // brings forward; a second copy ends without a message, after handing its
  // files to the first.
  const std::vector<std::string>& files = CommandLineFiles();
  auto onRequest = [this](std::vector<std::string> arrFiles) {
    OnInstanceRequest(std::move(arrFiles));
  };
  const platform::SingleInstance::Result result = m_instance.Acquire(m_info.strTitle, onRequest, files);
  if (result != platform::SingleInstance::FIRST) {
    g_bHandedOver = result == platform::SingleInstance::SECOND;
    return false;
  }
  StartInputGapMeter();
  // Message box captions.
  SetAppDisplayName(wxString::FromUTF8(m_info.strTitle));

  m_profile.Load(GetStateFolder(STATE_SETTINGS) + "PROF.DAT");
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
  // Questions and messages take the keys as they appear, also under a
  // window manager that guards the focus.
  platform::GiveNewDialogsTheFocus();

  // The view starts Joinly once per profile and records it there.
  CChildView::SetProfile(&m_profile.m_Profile);
  auto* pFrame = new CMainFrame(m_info);
  // Tests and benchmarks of the whole program ask for a number of workers.
  pFrame->GetView()->SetWorkerCounts(platform::GetWorkerCount("SNAPFIT_INTAKE_WORKERS"),
                                     platform::GetWorkerCount("SNAPFIT_JOBS"));
  SetTopWindow(pFrame);
  pFrame->Show();
  pFrame->Update();

  // The files of the command line join the list after the start-up work.
  m_filesRetry.Bind(wxEVT_TIMER,
                    [this](wxTimerEvent&) { CallAfter(&CQuillmonApp::TakePendingFiles); });
  if (!files.empty()) {
    m_arrPendingFiles = files;
    m_filesRetry.StartOnce(FILES_RETRY_MS);
  }
  return true;
}

int CQuillmonApp::OnExit() {
  StopInputGapMeter();
  m_filesRetry.Stop();
  m_modal.Unregister();
  m_profile.Save();
  m_instance.Release();
  return wxApp::OnExit();
}

void CQuillmonApp::OnRaiseRequest(bool bRestore) {
  auto* pFrame = dynamic_cast<CMainFrame*>(GetTopWindow());
  if (pFrame == nullptr) return;
  // Brought forward; a minimised window stays minimised unless files come
  // with the request (their intake is then shown).
  if (pFrame->IsIconized()) {
    if (!bRestore) return;
    pFrame->Restore();
  }
  // Activated, not only raised: a window manager that guards the focus
  // (GNOME's does) takes a request stamped with the time of the program's
  // last input as stale and only marks the window; the display's current
  // time is a fresh request.
  platform::PresentWindow(pFrame->GetHandle());
  pFrame->RaiseOwnedWindows();
}

void CQuillmonApp::OnInstanceRequest(std::vector<std::string> arrFiles) {
  OnRaiseRequest(!arrFiles.empty());
  if (arrFiles.empty()) return;
  m_arrPendingFiles.insert(m_arrPendingFiles.end(), std::make_move_iterator(arrFiles.begin()),
                           std::make_move_iterator(arrFiles.end()));
  if (!m_filesRetry.IsRunning()) m_filesRetry.StartOnce(FILES_RETRY_MS);
}

void CQuillmonApp::TakePendingFiles() {
  if (m_arrPendingFiles.empty()) return;
  auto* pFrame = dynamic_cast<CMainFrame*>(GetTopWindow());
  CChildView* pView = pFrame != nullptr ? pFrame->GetView() : nullptr;
  // A request that arrives while a dialog or another intake runs waits for
  // it to end, as a drop cannot happen then either.
  if (pView == nullptr || pFrame->IsStarting() || !pView->HasStarted() || m_modal.IsAnyOpen() ||
      m_bTakingFiles) {
    if (pFrame != nullptr && !pFrame->IsBeingDeleted() && !m_filesRetry.IsRunning())
      m_filesRetry.StartOnce(FILES_RETRY_MS);
    return;
  }
  std::vector<std::string> files;
  files.swap(m_arrPendingFiles);
  m_bTakingFiles = true;
  pView->OnDropFiles(files);
  m_bTakingFiles = false;
  // Files that arrived meanwhile.
  if (!m_arrPendingFiles.empty() && !m_filesRetry.IsRunning()) m_filesRetry.StartOnce(FILES_RETRY_MS);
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
