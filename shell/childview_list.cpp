// The image list: adding, removing and browsing entries, and IMG.DAT.
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "childview.h"
#include "helpwnd.h"
#include "imgdat.h"
#include "intake.h"
#include "pathfuncs.h"
#include "progressdlg.h"
#include "skipped.h"
#include "sysinfo.h"
#include "thumblistbox.h"
#include "trace.h"

CImgThumbListBox* CChildView::CreateListBox() {
  if (m_wndList == nullptr) m_wndList = new CImgThumbListBox(this, ID_LIST, &m_list);
  return m_wndList;
}

void CChildView::InvalidatePreviewPanel() {
  if (m_pPreviewWnd != nullptr) m_pPreviewWnd->Refresh(true);
  UpdateAccessiblePreviewText();
}

void CChildView::OnPreviewDue() {
  // A view being taken down starts nothing more.
  if (!m_bDestroyed && !m_pPreviewImg) StartPreview();
  InvalidatePreviewPanel();
}

void CChildView::UpdateDropHint() {
  if (m_pHelpDrop != nullptr) m_pHelpDrop->Show(m_list.IsEmpty());
}

bool CChildView::AddImage(const std::string& strPath) {
  if (CreateListBox() == nullptr) return false;
  const int nPreviewBefore = m_list.GetPreviewIndex();
  int nLoadError = LOAD_OK;
  const CImageList::AddResult result = m_list.Add(strPath, &nLoadError);
  // A drop reports the pictures it could not read once it is done.
  if (result == CImageList::ADD_UNREADABLE && m_pSkipped != nullptr) m_pSkipped->Add(strPath, nLoadError);
  if (result != CImageList::ADD_ADDED) return false;
  OnImagesAdded(nPreviewBefore);
  return true;
}

void CChildView::OnImagesAdded(int nPreviewBefore) {
  if (m_wndList != nullptr) m_wndList->SyncRows();
  // The first entry of a list without preview is shown.
  if (nPreviewBefore == -1 && m_list.GetPreviewIndex() != -1) OnPreviewDue();
  DrawStatusText();
  UpdateDropHint();
}

void CChildView::RemoveImage(int nIndex) {
  const CImgThumb* pEntry = nIndex >= 0 ? m_list.GetEntry(static_cast<size_t>(nIndex)) : nullptr;
  const std::string strPath = pEntry != nullptr ? pEntry->m_strPath : std::string();
  const CImageList::RemoveResult result = m_list.Remove(nIndex);
  if (result == CImageList::REMOVE_NONE) return;
  if (!m_bDestroyed) platform::Trace("removed " + strPath);
  if (m_wndList != nullptr) m_wndList->SyncRows();
  if (result == CImageList::REMOVE_PREVIEW_CHANGED) {
    DiscardPreviewPicture();
    OnPreviewDue();
  }
  DrawStatusText();
  UpdateDropHint();
}

void CChildView::RemoveImages(bool bAll) {
  if (m_list.IsEmpty()) return;
  if (bAll) {
    while (!m_list.IsEmpty()) RemoveImage(0);
    return;
  }
  std::vector<int> sel = m_list.GetSelRows();
  // From the highest row down, so every index still names its entry.
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) RemoveImage(*it);
}

void CChildView::ShowPrevImage() { StepPreview(false); }

void CChildView::ShowNextImage() { StepPreview(true); }

void CChildView::StepPreview(bool bNext) {
  if (m_wndList == nullptr || m_list.IsEmpty()) return;
  DiscardPreviewPicture();
  m_list.StepPreview(bNext);
  OnPreviewDue();
}

void CChildView::DiscardPreviewPicture() {
  m_previewFile.Remove();
  m_pPreviewImg.reset();
  m_bCanPan = false;
  ForgetPreviewResult();
  UpdateAccessiblePreviewText();
}

void CChildView::DiscardPreview() {
  DiscardPreviewPicture();
  m_list.SetPreviewIndex(-1);
}

void CChildView::OnRowClick(int nRow) {
  if (m_wndList == nullptr || nRow < 0 || static_cast<size_t>(nRow) >= m_list.GetCount()) return;
  platform::Trace("row-click " + std::to_string(nRow));
  // The count line names the selected entries too.
  DrawStatusText();
  DiscardPreviewPicture();
  m_list.ShowClickedRow(nRow);
  OnPreviewDue();
}

void CChildView::SaveImageList() {
  // Not reported when it cannot be written: the old file then stays.
  SaveImgDat(m_strImgDatPath, m_list.GetPaths(), m_list.GetRoots());
}

bool CChildView::OfferImages(const std::vector<std::string>& arrPaths, CProgressRun& run,
                             const std::function<bool(size_t nIndex, bool bAdded, bool bTick)>& fnAfter,
                             const std::vector<std::string>& arrRoots) {
  if (CreateListBox() == nullptr) return false;
  // Thumbnails are made only for paths that would be tried now; a path that
  // comes twice is tried twice and its second entry refused as a duplicate,
  // as one add after the other would.
  std::vector<bool> arrWanted(arrPaths.size());
  for (size_t i = 0; i < arrPaths.size(); ++i) {
    arrWanted[i] = m_list.CheckNew(arrPaths[i]) == CImageList::ADD_ADDED;
  }
  CThumbIntake intake(m_list.GetThumbMaker(), arrPaths, arrWanted,
                      m_nIntakeWorkers > 0 ? m_nIntakeWorkers : platform::GetWorkerCount());
  // The rows, the count line, the paint pump and the stop question are
  // served once per tick rather than once per file: with the thumbnails made
  // by workers, files arrive faster than the window could be redrawn for
  // each, and the window's own work would hold the workers up.
  using Clock = std::chrono::steady_clock;
  constexpr auto kTick = std::chrono::milliseconds(20);
  Clock::time_point lastTick = Clock::now() - kTick;  // the first file is a tick
  int nPreviewBefore = m_list.GetPreviewIndex();
  bool bAddedSinceTick = false;
  auto showAdded = [&] {
    if (!bAddedSinceTick) return;
    OnImagesAdded(nPreviewBefore);
    nPreviewBefore = m_list.GetPreviewIndex();
    bAddedSinceTick = false;
  };
  for (size_t i = 0; i < arrPaths.size(); ++i) {
    CThumbIntake::Item item;
    while (!intake.TakeNext(item, 15)) {
      // The next thumbnail is not made yet: the windows stay painted and a
      // click asks whether to stop.
      showAdded();
      if (!run.Poll()) return false;
    }
    bool bAdded = false;
    if (item.pEntry != nullptr) {
      if (i < arrRoots.size()) item.pEntry->m_strRoot = arrRoots[i];
      bAdded = m_list.Append(std::move(item.pEntry)) == CImageList::ADD_ADDED;
      bAddedSinceTick = bAddedSinceTick || bAdded;
    } else if (item.bTried && m_pSkipped != nullptr &&
               m_list.CheckNew(arrPaths[i]) == CImageList::ADD_ADDED) {
      // A drop reports the pictures it could not read once it is done.
      m_pSkipped->Add(arrPaths[i], item.nLoadError);
    }
    const Clock::time_point now = Clock::now();
    const bool bTick = i + 1 == arrPaths.size() || now - lastTick >= kTick;
    if (bTick) {
      lastTick = now;
      showAdded();
    }
    if (!fnAfter(i, bAdded, bTick)) {
      showAdded();
      return false;
    }
  }
  return true;
}

void CChildView::LoadImageList() {
  CImgDatReader reader;
  if (m_strImgDatPath.empty() || !reader.Open(m_strImgDatPath)) return;
  CImgThumbListBox* pList = CreateListBox();
  pList->Freeze();
  {
    // Counted in records, so the window's count reads as photos.
    CProgressRun run(this, (reader.GetLength() + IMGDAT_RECORD_SIZE - 1) / IMGDAT_RECORD_SIZE);
    uint64_t nDone = 0;
    auto fnAfter = [&](size_t, bool bAdded, bool bTick) {
      // Records that add nothing (file gone, undecodable, duplicate) pass
      // without a step, a question or a paint.
      if (!bAdded) return true;
      ++nDone;
      run.SetPos(nDone);
      return !bTick || run.Poll();
    };
    // The file is read in pieces, so a long foreign file never sits in memory
    // whole, and a stop leaves the rest unread.
    constexpr size_t kPiece = 4096;
    std::vector<std::string> arrPaths, arrRoots;
    std::string strPath, strRoot;
    bool bGoOn = true;
    while (bGoOn) {
      arrPaths.clear();
      arrRoots.clear();
      while (arrPaths.size() < kPiece && reader.Next(strPath, &strRoot)) {
        arrPaths.push_back(strPath);
        arrRoots.push_back(strRoot);
      }
      if (arrPaths.empty()) break;
      bGoOn = OfferImages(arrPaths, run, fnAfter, arrRoots) && arrPaths.size() == kPiece;
    }
  }
  pList->Thaw();
}
