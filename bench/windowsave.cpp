// Save All through the resizer's real window: the view in a frame on the X
// display, its photos added, its settings from a RESIZE.DAT file, and its
// Save All button pressed, with the folder chooser and the closing message
// answered by their hooks. Prints the wall time of the run (button to
// message). bench/window_save.sh runs it next to quillmon-batch; the
// window's worker count follows SNAPFIT_JOBS, as the program's does.
//
//   windowsave --make-settings W H MAX_KB FILE   writes a RESIZE.DAT
//   windowsave SETTINGS OUT_DIR PHOTO...         times one Save All
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "browsefolder.h"
#include "childview.h"
#include "msgbox.h"
#include "pathfuncs.h"
#include "settingsfile.h"
#include "sysinfo.h"

namespace {

using Clock = std::chrono::steady_clock;

void RunEventsFor(int nMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(nMs);
  while (Clock::now() < end) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int MakeSettings(int argc, char** argv) {
  if (argc != 6) return 2;
  CResizeSettings settings;
  settings.m_nWidth = std::atoi(argv[2]);
  settings.m_nHeight = std::atoi(argv[3]);
  settings.m_nFileSizeKB = std::atoi(argv[4]);
  // As quillmon-batch's defaults otherwise, but no turning: the corpus runs
  // of bench/run.sh use --rotate off.
  settings.m_nRotation = ROTATE_OFF;
  return SaveResizeSettings(argv[5], settings) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--make-settings") return MakeSettings(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: windowsave SETTINGS OUT_DIR PHOTO...\n"
                         "       windowsave --make-settings W H MAX_KB FILE\n");
    return 2;
  }
  const std::string strOut = argv[2];
  // The view keeps its state files in the program's folder: start with the
  // settings given and no image list.
  std::string strFolder;
  GetModuleFolder(strFolder);
  unlink((strFolder + "IMG.DAT").c_str());
  std::filesystem::copy_file(argv[1], strFolder + "RESIZE.DAT",
                             std::filesystem::copy_options::overwrite_existing);

  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  auto* pLoop = new wxGUIEventLoop;
  wxEventLoopBase::SetActive(pLoop);

  std::string strMessage;
  // The end message on one line; its question (open the output folder?)
  // is answered No.
  SetMessageBoxHook([&](const std::string& text, long style) {
    strMessage = text;
    std::replace(strMessage.begin(), strMessage.end(), '\n', ' ');
    return (style & wxYES_NO) != 0 ? wxNO : wxOK;
  });
  SetBrowseForFolderHook([&](const std::string&, std::string& folder) {
    folder = strOut;
    return true;
  });

  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(100, 80), wxDefaultSize,
                             wxBORDER_NONE);
  pFrame->SetClientSize(wxSize(800, 600));
  CAppInfo info;
  info.strTitle = "Snapfit";
  auto* pView = new CChildView(pFrame, info);
  pView->SetWorkerCounts(platform::GetWorkerCount(), platform::GetWorkerCount("SNAPFIT_JOBS"));
  pFrame->Show();
  while (!pView->HasStarted()) RunEventsFor(10);
  int nAdded = 0;
  for (int i = 3; i < argc; ++i) nAdded += pView->AddImage(argv[i]) ? 1 : 0;
  // The preview of the first photo is made and shown before the clock runs.
  RunEventsFor(1500);

  wxWindow* pButton = pView->FindWindow(CChildView::ID_SAVE_ALL);
  wxCommandEvent click(wxEVT_BUTTON, CChildView::ID_SAVE_ALL);
  click.SetEventObject(pButton);
  const auto start = Clock::now();
  pButton->ProcessWindowEvent(click);
  const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  size_t nWritten = 0;
  for (const auto& e : std::filesystem::directory_iterator(strOut)) nWritten += e.is_regular_file();
  std::printf("%d photos, %zu written, %.2f s (%s)\n", nAdded, nWritten, dSeconds,
              strMessage.c_str());

  pFrame->Destroy();
  RunEventsFor(200);
  unlink((strFolder + "IMG.DAT").c_str());
  SetMessageBoxHook(nullptr);
  SetBrowseForFolderHook(nullptr);
  wxEventLoopBase::SetActive(nullptr);
  delete pLoop;
  wxEntryCleanup();
  return nWritten == static_cast<size_t>(nAdded) ? 0 : 1;
}
