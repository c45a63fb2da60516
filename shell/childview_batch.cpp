// The batch run: the selected or all entries resized into a folder the user
// picks by the batch run's workers, with the progress window and stop
// question.
#include <algorithm>
#include <climits>
#include <memory>

#include "childview.h"
#include "msgbox.h"
#include "batchrun.h"
#include "browsefolder.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "progressdlg.h"
#include "quillmonstrings.h"
#include "strformat.h"
#include "sysinfo.h"
#include "thumblistbox.h"
#include "trace.h"

void CChildView::RunResize(bool bAll) {
  if (!m_settings || m_wndList == nullptr) return;
  // The chooser opens in the folder chosen last, the first time in the
  // folder of the first photo to be saved.
  std::string strFolder = m_strLastFolder;
  if (GetPathType(strFolder) != PATH_FOLDER) {
    strFolder.clear();
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
      if (bAll || m_list.IsSelected(i)) {
        strFolder = GetPathFolder(m_list.GetEntry(i)->m_strPath);
        break;
      }
    }
  }
  if (!BrowseForFolder(
          quillmon::LoadLangString(quillmon::IDS_CHOOSE_OUTPUT_FOLDER_JA, quillmon::IDS_CHOOSE_OUTPUT_FOLDER_EN),
          strFolder)) {
    return;
  }
  if (GetPathType(strFolder) != PATH_FOLDER) return;
  m_strLastFolder = strFolder;
  SaveLastOutputFolder(m_strLastFolderPath, strFolder);

  // The list cannot change during the run (only paints are delivered), but
  // the paths and the settings are taken first all the same: the workers
  // read them while the window paints.
  std::vector<std::string> arrDue, arrRoots;
  for (size_t i = 0; i < m_list.GetCount(); ++i) {
    if (bAll || m_list.IsSelected(i)) {
      arrDue.push_back(m_list.GetEntry(i)->m_strPath);
      arrRoots.push_back(m_list.GetEntry(i)->m_strRoot);
    }
  }
  const CResizeSettings settings = *m_settings;
  const size_t nDue = arrDue.size();

  platform::Trace("batch-start " + std::to_string(nDue) + " " + strFolder);
  uint64_t nHandled = 0;
  uint64_t nFailed = 0;
  uint64_t nWritten = 0;
  bool bStopped = false;
  {
    CProgressRun run(this, arrDue.size());
    // The window paints and takes the stop click while the workers resize.
    // A Yes starts no further file; the ones being resized finish whole, and
    // only those before them in the list are saved, as when the files are
    // resized one at a time.
    BatchWaiting waiting;
    waiting.fnWait = [&run] { return run.Poll(); };
    // The biggest files start first (within the workers' lead), so no worker
    // is left idle behind a big file at the end; outputs are still named in
    // list order: a new file under the source's name, numbered when the name
    // is taken, also when it is taken between the test and the creation; a
    // failed write leaves nothing behind. A source gone from disk is skipped.
    waiting.bListOrder = false;
    RunBatch(settings, arrDue, strFolder, m_nSaveWorkers > 0 ? m_nSaveWorkers : platform::GetWorkerCount(),
             [&run, &nWritten](size_t, const BatchFileResult& result) {
               if (!result.strOutput.empty()) ++nWritten;
               // The bar counts the entries handled so far, so it is full after the last.
               run.Advance(!result.bSkipped && result.strOutput.empty());
               return run.Poll();
             },
             waiting, arrRoots);
    nHandled = run.GetHandled();
    nFailed = run.GetFailed();
    // A stop asked for while the last file was finishing stops nothing.
    bStopped = run.IsStopped() && nHandled < nDue;
  }
  platform::Trace("batch-end " + std::to_string(nHandled) + " " + std::to_string(nFailed) +
                  (bStopped ? " stopped" : ""));
  ReportRunEnd(strFolder, nDue, nHandled, nWritten, nFailed, bStopped);
}

void CChildView::ReportRunEnd(const std::string& strFolder, uint64_t nDue, uint64_t nHandled,
                              uint64_t nWritten, uint64_t nFailed, bool bStopped) {
  using namespace quillmon;
  auto count = [](uint64_t n) { return static_cast<int>(std::min<uint64_t>(n, INT_MAX)); };
  // What happened first: a stop with how far it came, or the end.
  std::string strText =
      bStopped ? platform::FormatResString(LoadLangString(IDS_STOPPED_AT_JA, IDS_STOPPED_AT_EN).c_str(),
                                           count(nHandled), count(nDue))
               : LoadLangString(IDS_COMPLETED_JA, IDS_COMPLETED_EN);
  strText += "\n" + platform::FormatResString(LoadLangString(IDS_RUN_COUNTS_JA, IDS_RUN_COUNTS_EN).c_str(),
                                              count(nWritten), count(nFailed));
  long nStyle = wxOK | (nFailed > 0 ? wxICON_WARNING : wxICON_NONE);
  // With something written, the folder it went to is offered.
  if (nWritten > 0) {
    strText += "\n\n" + LoadLangString(IDS_OPEN_OUTPUT_JA, IDS_OPEN_OUTPUT_EN);
    nStyle = wxYES_NO | (nFailed > 0 ? wxICON_WARNING : wxICON_QUESTION);
  }
  if (QuillmonMessageBox(this, strText, nStyle) == wxYES) platform::OpenFolderOnDesktop(strFolder);
}
