// The batch run: the selected or all entries resized into a folder the user
// picks by the batch run's workers, with the progress window and stop
// question.
#include <memory>

#include "childview.h"
#include "msgbox.h"
#include "batchrun.h"
#include "browsefolder.h"
#include "paintpump.h"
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
  if (!BrowseForFolder(quillmon::LoadLangString(142, 185), strFolder)) return;
  if (GetPathType(strFolder) != PATH_FOLDER) return;
  m_strLastFolder = strFolder;

  // The list cannot change during the run (only paints are delivered), but
  // the paths and the settings are taken first all the same: the workers
  // read them while the window paints.
  std::vector<std::string> arrDue;
  for (size_t i = 0; i < m_list.GetCount(); ++i) {
    if (bAll || m_list.IsSelected(i)) arrDue.push_back(m_list.GetEntry(i)->m_strPath);
  }
  CResize settings;
  settings.CopySettingsFrom(*m_pResize);
  const int nDue = static_cast<int>(arrDue.size());

  platform::Trace("batch-start " + std::to_string(nDue) + " " + strFolder);
  auto* pProgress = new CProgressDlg(this, nDue);
  int nHandled = 0;
  int nFailed = 0;
  bool bStop = false;
  // The stop question, asked when a click is pending: Yes starts no further
  // file; the ones being resized finish whole, and only those before them
  // in the list are saved, as when the files are resized one at a time.
  auto askStop = [&bStop] {
    if (!bStop && CProgressDlg::QueryAbort()) bStop = true;
    return !bStop;
  };
  BatchWaiting waiting;
  // The window paints and takes the stop click while the workers resize.
  waiting.fnWait = [&askStop] {
    PumpPaintMessages();
    return askStop();
  };
  // Files start in list order, so the bar follows them as they finish.
  waiting.bListOrder = true;
  // Outputs are named in list order: a new file under the source's name,
  // numbered when the name is taken, also when it is taken between the test
  // and the creation; a failed copy leaves nothing behind. A source gone
  // from disk is skipped.
  RunBatch(settings, arrDue, strFolder, platform::GetWorkerCount("SNAPFIT_JOBS"),
           [&](size_t, const BatchFileResult& result) {
             if (!result.bSkipped && result.strOutput.empty()) ++nFailed;
             ++nHandled;
             // The bar counts the entries handled so far, so it is full after the last.
             pProgress->SetPos(nHandled);
             const bool bGoOn = askStop();
             PumpPaintMessages();
             return bGoOn;
           },
           waiting);
  pProgress->Destroy();
  platform::Trace("batch-end " + std::to_string(nHandled) + " " + std::to_string(nFailed));

  std::string strText = quillmon::LoadLangString(137, 144);
  long nStyle = wxOK | wxICON_NONE;
  if (nFailed > 0) {
    // Not plain success: how many files were not written.
    strText += "\n" + platform::FormatResString(quillmon::LoadLangString(190, 191).c_str(), nFailed);
    nStyle = wxOK | wxICON_WARNING;
  }
  QuillmonMessageBox(this, strText, nStyle);
}
