// Drop intake: files and folder trees dropped on the view.
#include <wx/dnd.h>

#include "childview.h"
#include "collectfiles.h"
#include "lang.h"
#include "msgbox.h"
#include "pathfuncs.h"
#include "skipped.h"
#include "progressdlg.h"
#include "thumblistbox.h"
#include "trace.h"

namespace {

// Takes the names of files dropped from other programs (X drag and drop) and
// hands them to the view once the drop has finished.
class CViewDropTarget : public wxFileDropTarget {
 public:
  explicit CViewDropTarget(CChildView* pView) : m_pView(pView) {}

  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    // Back to the file system's own bytes.
    for (const wxString& name : files) {
      wxCharBuffer bytes = name.fn_str();
      if (bytes.data() != nullptr && bytes.length() > 0) paths.emplace_back(bytes.data(), bytes.length());
    }
    if (paths.empty()) return false;
    // The intake runs its own loop with a progress window; run it after the
    // drop, so the program the files came from is not kept waiting.
    CChildView* pView = m_pView;
    pView->CallAfter([pView, paths] { pView->OnDropFiles(paths); });
    return true;
  }

 private:
  CChildView* m_pView;
};

}  // namespace

void CChildView::AcceptDroppedFiles() {
  if (GetDropTarget() == nullptr) SetDropTarget(new CViewDropTarget(this));
}

void CChildView::OnDropFiles(const std::vector<std::string>& arrDropped) {
  std::vector<std::string> gathered, roots;
  // What a failed walk gathered before it stopped is still offered. Each
  // file found in a dropped folder keeps that folder as its root.
  for (const std::string& strPath : arrDropped) {
    const bool bFolder = GetPathType(strPath) == PATH_FOLDER;
    CollectFiles(strPath, gathered, true);
    roots.resize(gathered.size(), bFolder ? strPath : std::string());
  }
  if (gathered.empty()) return;

  CImgThumbListBox* pList = CreateListBox();
  pList->Freeze();
  CSkippedFiles skipped;
  m_pSkipped = &skipped;
  {
    CProgressRun run(this, gathered.size());
    // Thumbnails are made by workers; the rows arrive in the gathered order.
    OfferImages(gathered, run, [&run](size_t i, bool, bool bTick) {
      run.SetPos(i + 1);
      return !bTick || run.Poll();
    }, roots);
  }
  m_pSkipped = nullptr;
  pList->Thaw();
  OnPreviewDue();
  // Pictures that could not be read are named, not dropped without a word.
  if (!skipped.IsEmpty()) {
    QuillmonMessageBox(this, skipped.FormatMessage(platform::GetSystemDefaultLangID()),
                       wxOK | wxICON_WARNING);
  }
  platform::Trace("drop-end " + std::to_string(m_list.GetCount()));
}
