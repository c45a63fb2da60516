// The batch run: the selected or all entries resized into a folder the user
// picks by the batch run's workers, with the progress window and stop
// question.
#include <memory>

#include "childview.h"
#include "msgbox.h"
#include "batchrun.h"
#include "browsefolder.h"
#include "pathfuncs.h"
#include "progressdlg.h"
#include "quillmonstrings.h"
#include "strformat.h"
#include "sysinfo.h"
#include "thumblistbox.h"
#include "trace.h"

void CChildView::RunResize(bool bAll) {
  if (!m_pResize || m_wndList == nullptr) return;
  // The chooser opens in the folder chosen last, the first time in the
  // folder of the first photo to be saved.
  std::string strFolder = m_strLastFolder;
  if (strFolder.empty()) {
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
      if (bAll || m_list.IsSelected(i)) {
        const std::string& strPath = m_list.GetEntry(i)->m_strPath;
        const size_t nSlash = strPath.find_last_of('/');
        if (nSlash != std::string::npos) strFolder = strPath.substr(0, nSlash == 0 ? 1 : nSlash);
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
  CResize settings;
  settings.CopySettingsFrom(*m_pResize);
  const size_t nDue = arrDue.size();

  platform::Trace("batch-start " + std::to_string(nDue) + " " + strFolder);
  uint64_t nHandled = 0;
  uint64_t nFailed = 0;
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
             [&run](size_t, const BatchFileResult& result) {
               // The bar counts the entries handled so far, so it is full after the last.
               run.Advance(!result.bSkipped && result.strOutput.empty());
               return run.Poll();
             },
             waiting, arrRoots);
    nHandled = run.GetHandled();
    nFailed = run.GetFailed();
  }
  platform::Trace("batch-end " + std::to_string(nHandled) + " " + std::to_string(nFailed));

  std::string strText = quillmon::LoadLangString(quillmon::IDS_COMPLETED_JA, quillmon::IDS_COMPLETED_EN);
  long nStyle = wxOK | wxICON_NONE;
  if (nFailed > 0) {
    // Not plain success: how many files were not written.
    strText += "\n" + platform::FormatResString(
                           quillmon::LoadLangString(quillmon::IDS_FILES_NOT_SAVED_JA, quillmon::IDS_FILES_NOT_SAVED_EN)
                               .c_str(),
                           static_cast<int>(nFailed));
    nStyle = wxOK | wxICON_WARNING;
  }
  QuillmonMessageBox(this, strText, nStyle);
}
