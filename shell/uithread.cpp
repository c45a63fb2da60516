#include "uithread.h"

#include <wx/app.h>
#include <wx/module.h>

#include "previewmaker.h"

void PostToUiThread(std::function<void()> fn) {
  // CallAfter queues an event, which wxWidgets allows from any thread.
  if (wxAppConsole* pApp = wxTheApp) pApp->CallAfter(std::move(fn));
}

namespace {

// Ends the preview worker while the application object still exists: it
// posts its results there.
class CPreviewWorkerModule : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override { CPreviewMaker::ShutdownWorker(); }

 private:
  wxDECLARE_DYNAMIC_CLASS(CPreviewWorkerModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(CPreviewWorkerModule, wxModule);

}  // namespace
