// The batch run: the selected or all entries resized into a folder the user
// picks, one after another, with the progress window and stop question.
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
  // the paths and the selection are taken first all the same.
  std::vector<std::string> arrSources;
  std::vector<bool> arrDue;
  int nDue = 0;
  for (size_t i = 0; i < m_list.GetCount(); ++i) {
    const bool bDue = bAll || m_list.IsSelected(i);
    arrSources.push_back(m_list.GetEntry(i)->m_strPath);
    arrDue.push_back(bDue);
    nDue += bDue ? 1 : 0;
  }

  platform::Trace("batch-start " + std::to_string(nDue) + " " + strFolder);
  auto* pProgress = new CProgressDlg(this, nDue);
  int nHandled = 0;
  int nFailed = 0;
  for (size_t i = 0; i < arrSources.size(); ++i) {
    if (arrDue[i]) {
      // A new file under the source's name, numbered when the name is taken,
      // also when it is taken between the test and the creation; a failed
      // copy leaves nothing behind. A source gone from disk is skipped.
      BatchFileResult result = ResizeIntoFolder(*m_pResize, arrSources[i], strFolder);
      if (!result.bSkipped && result.strOutput.empty()) ++nFailed;
      ++nHandled;
    }
    // The bar counts the entries due so far, so it is full after the last.
    pProgress->SetPos(nHandled);
    if (CProgressDlg::QueryAbort()) break;
    PumpPaintMessages();
  }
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
