// The view's life: creation, the start-up work once the event loop runs,
// keys, and the shutdown work that saves the list and the settings.
#include "childview.h"

#include <fstream>

#include "atomicfile.h"

#include "helpwnd.h"
#include "lang.h"
#include "online.h"
#include "pathfuncs.h"
#include "pictures.h"
#include "processspawn.h"
#include "resbitmap.h"
#include "settingsfile.h"
#include "statefolder.h"
#include "webpages.h"
#include "trace.h"

CChildView::CChildView(wxWindow* pFrame, const CAppInfo& info)
    : wxWindow(pFrame, wxID_ANY, wxPoint(0, 0), pFrame->GetClientSize(),
               wxBORDER_NONE | wxWANTS_CHARS | wxCLIP_CHILDREN),
      m_info(info) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_strImgDatPath = GetStateFolder(STATE_LIST) + "IMG.DAT";
  m_strResizeDatPath = GetStateFolder(STATE_SETTINGS) + "RESIZE.DAT";
  SetLastFolderPath(GetStateFolder(STATE_SETTINGS) + "LASTFOLDER.DAT");

  // The banner lines up with the logo window, which sits 5 pixels above and
  // to the left of the view.
  wxBitmap logo = LoadResourceBitmap(quillmon::IDR_LOGO);
  if (logo.IsOk() && logo.GetWidth() > 5 && logo.GetHeight() > 5) {
    m_bmpLogo = logo.GetSubBitmap(wxRect(5, 5, logo.GetWidth() - 5, logo.GetHeight() - 5));
  }
  m_bmpCorner = LoadResourceBitmap(quillmon::IDR_CORNER);

  Bind(wxEVT_PAINT, &CChildView::OnPaint, this);
  Bind(wxEVT_SIZE, &CChildView::OnSize, this);
  Bind(wxEVT_KEY_DOWN, &CChildView::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &CChildView::OnLButtonDown, this);
  Bind(wxEVT_MOTION, &CChildView::OnMouseMove, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  // Thumbnails are made with as many pixels as the screen shows per unit.
  SetThumbPixelScale(GetPreviewScale());
  AcceptDroppedFiles();
  CreateControls();
  // Runs after the frame's start-up animation, which was posted first.
  CallAfter(&CChildView::OnStartupWork);
}

CChildView::~CChildView() {
  OnDestroyWork();
  DiscardPreview();
  m_settings.reset();
}

void CChildView::SetLastFolderPath(const std::string& strPath) {
  m_strLastFolderPath = strPath;
  m_strLastFolder = LoadLastOutputFolder(strPath);
}

std::string LoadLastOutputFolder(const std::string& strFile) {
  std::ifstream in(strFile, std::ios::binary);
  std::string strFolder;
  // One path, no longer than the system's longest.
  if (!in || !std::getline(in, strFolder, '\0') || strFolder.size() > 4096) return std::string();
  if (!strFolder.empty() && strFolder.back() == '\n') strFolder.pop_back();
  return strFolder;
}

bool SaveLastOutputFolder(const std::string& strFile, const std::string& strFolder) {
  if (strFile.empty()) return false;
  const std::string data = strFolder + "\n";
  return platform::WriteFileAtomically(strFile, data.data(), data.size());
}

void CChildView::OnStartupWork() {
  if (m_bDestroyed) return;
  LoadImageList();
  m_settings = LoadResizeSettings(m_strResizeDatPath);
  // The restored list's first entry is previewed with the restored settings.
  OnPreviewDue();
  if (m_pSettingsWnd) m_pSettingsWnd->Refresh();
  UpdateAccessibleSettingsText();
  Refresh();
  StartJoinlyOnce();
  LayoutControls();
  LayoutHints();
  if (m_pHelpDrop) m_pHelpDrop->Show(m_list.IsEmpty());
  if (m_pHelpSettings) m_pHelpSettings->Show(!m_settings);
  m_bStarted = true;
  platform::Trace("started " + std::to_string(m_list.GetCount()));
}

void CChildView::OnDestroyWork() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  SaveImageList();
  if (m_settings) SaveResizeSettings(m_strResizeDatPath, *m_settings);
  while (!m_list.IsEmpty()) {
    const size_t nBefore = m_list.GetCount();
    RemoveImage(0);
    if (m_list.GetCount() == nBefore) break;  // never loop on an entry that stays
  }
  DestroyControls();
  if (m_pJoinlyTimer) {
    m_pJoinlyTimer->Stop();
    delete m_pJoinlyTimer;
    m_pJoinlyTimer = nullptr;
  }
  m_bmpLogo = wxNullBitmap;
  m_bmpCorner = wxNullBitmap;
}

namespace {

PROFILE_BLOCK* g_pProfile = nullptr;

}  // namespace

void CChildView::SetProfile(PROFILE_BLOCK* pProfile) { g_pProfile = pProfile; }

void CChildView::StartJoinlyOnce() {
  // The flag lives in the application's profile; without one (the view on
  // its own, as in tests) there is nowhere to record the start.
  if (g_pProfile == nullptr) return;
  PROFILE_BLOCK& profile = *g_pProfile;
  if (!platform::IsNetworkAlive() || profile.byJoinlyStarted != 0) return;
  // By its absolute path in the program folder: no shell, no search path.
  std::string strFolder;
  GetModuleFolder(strFolder);
  pid_t pid = -1;
  if (platform::SpawnProcess({strFolder + "joinly", "/quillmon"}, pid)) {
    m_pidJoinly = pid;
    m_pJoinlyTimer = new wxTimer(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (m_pidJoinly > 0 && platform::HasProcessEnded(m_pidJoinly)) {
        m_pidJoinly = -1;
        m_pJoinlyTimer->Stop();
      }
    }, m_pJoinlyTimer->GetId());
    m_pJoinlyTimer->Start(1000);
  }
  // Set whether or not the start worked: the viewer is offered once.
  profile.byJoinlyStarted = 1;
}

void CChildView::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize size = GetClientSize();
  platform::TraceState("view-size", std::to_string(size.x) + " " + std::to_string(size.y));
  LayoutHints();
  LayoutControls();
  Refresh();
}

void CChildView::OnKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      PostCloseToFrame();
      break;
    case WXK_F1:
      OpenWebPage(FormatProductPageUrl(platform::GetSystemDefaultLangID()));
      break;
    default:
      if (!HandleListKey(event)) event.Skip();
      break;
  }
}

void CChildView::PostCloseToFrame() {
  wxWindow* pFrame = GetParent();
  // Posted, so the close question comes from the event loop, not from
  // inside this handler.
  pFrame->GetEventHandler()->CallAfter([pFrame] { pFrame->Close(); });
}
