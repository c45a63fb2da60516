// The image list: adding, removing and browsing entries, and IMG.DAT.
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "browse.h"
#include "childview.h"
#include "helpwnd.h"
#include "imgdat.h"
#include "paintpump.h"
#include "pathfuncs.h"
#include "progressdlg.h"
#include "skipped.h"
#include "thumblistbox.h"
#include "trace.h"

CImgThumbListBox* CChildView::CreateListBox() {
  if (m_wndList == nullptr) m_wndList = new CImgThumbListBox(this, ID_LIST);
  return m_wndList;
}

void CChildView::InvalidatePreviewPanel() {
  if (m_pPreviewWnd != nullptr) m_pPreviewWnd->Refresh(true);
}

void CChildView::UpdateDropHint() {
  if (m_pHelpDrop != nullptr) m_pHelpDrop->Show(m_arrThumbs.empty());
}

bool CChildView::AddImage(const std::string& strPath) {
  for (const auto& pEntry : m_arrThumbs) {
    if (pEntry->m_strPath == strPath) return false;
  }
  if (!IsPictureFileName(strPath)) return false;
  if (CreateListBox() == nullptr) return false;

  auto pThumb = std::make_unique<CImg>();
  CSize size(THUMB_BOX, THUMB_BOX);
  if (pThumb->LoadFile(strPath, size, true) != 0) {
    // A drop reports the pictures it could not read once it is done.
    if (m_pSkipped != nullptr) m_pSkipped->Add(strPath, pThumb->GetLastErrorKind());
    return false;
  }
  auto pEntry = std::make_unique<CImgThumb>();
  pEntry->m_strPath = strPath;
  pEntry->m_pThumb = std::move(pThumb);
  pEntry->m_nSrcWidth = size.cx;
  pEntry->m_nSrcHeight = size.cy;
  m_wndList->AddRow(pEntry.get());
  m_arrThumbs.push_back(std::move(pEntry));

  if (m_nPreview == -1) {
    m_nPreview = 0;
    InvalidatePreviewPanel();
  }
  DrawStatusText();
  UpdateDropHint();
  return true;
}

void CChildView::RemoveImage(int nIndex) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_arrThumbs.size()) return;
  // The row goes first, so no row is left pointing at a deleted entry.
  if (m_wndList != nullptr) m_wndList->DeleteRow(nIndex);
  if (m_pPreviewEntry == m_arrThumbs[static_cast<size_t>(nIndex)].get()) m_pPreviewEntry = nullptr;
  m_arrThumbs.erase(m_arrThumbs.begin() + nIndex);

  const int nCount = static_cast<int>(m_arrThumbs.size());
  if (m_nPreview >= nCount) {
    DiscardPreview();
    m_nPreview = nCount - 1;
    InvalidatePreviewPanel();
  } else if (nIndex < m_nPreview) {
    // The shown entry moved up one row: the index follows it, the picture
    // stays valid.
    --m_nPreview;
  } else if (nIndex == m_nPreview) {
    // The shown entry is gone; the one that took its row is shown instead.
    DiscardPreview();
    m_nPreview = nIndex;
    InvalidatePreviewPanel();
  }
  DrawStatusText();
  UpdateDropHint();
}

void CChildView::RemoveImages(bool bAll) {
  if (m_arrThumbs.empty()) return;
  if (bAll) {
    while (!m_arrThumbs.empty()) RemoveImage(0);
    return;
  }
  if (m_wndList == nullptr) return;
  std::vector<int> sel = m_wndList->GetSelRows();
  // From the highest row down, so every index still names its entry.
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) RemoveImage(*it);
}

void CChildView::ShowPrevImage() { StepPreview(false); }

void CChildView::ShowNextImage() { StepPreview(true); }

void CChildView::StepPreview(bool bNext) {
  if (m_wndList == nullptr || m_arrThumbs.empty()) return;
  int nNew = StepPreviewIndex(m_nPreview, static_cast<int>(m_arrThumbs.size()),
                              m_wndList->GetSelRows(), bNext);
  DiscardPreview();
  m_nPreview = nNew;
  InvalidatePreviewPanel();
  m_pPreviewEntry = m_arrThumbs[static_cast<size_t>(nNew)].get();
}

void CChildView::DiscardPreview() {
  if (m_pResize != nullptr && !m_pResize->m_strOutputFile.empty() &&
      GetPathType(m_pResize->m_strOutputFile) != PATH_NONE) {
    unlink(m_pResize->m_strOutputFile.c_str());
  }
  m_pPreviewImg.reset();
  ForgetPreviewResult();
  m_nPreview = -1;
}

void CChildView::OnRowClick(int nRow) {
  if (m_wndList == nullptr || nRow < 0 || static_cast<size_t>(nRow) >= m_arrThumbs.size()) return;
  platform::Trace("row-click " + std::to_string(nRow));
  // The count line names the selected entries too.
  DrawStatusText();
  if (m_wndList->IsSelected(static_cast<size_t>(nRow)) || m_wndList->GetSelCount() == 0) {
    DiscardPreview();
    m_nPreview = nRow;
    InvalidatePreviewPanel();
  } else {
    // The click took the row out of a selection that still has others.
    ShowPrevImage();
  }
}

void CChildView::SaveImageList() {
  std::vector<std::string> paths;
  paths.reserve(m_arrThumbs.size());
  for (const auto& pEntry : m_arrThumbs) paths.push_back(pEntry->m_strPath);
  // Not reported when it cannot be written: the old file then stays.
  SaveImgDat(m_strImgDatPath, paths);
}

void CChildView::LoadImageList() {
  CImgDatReader reader;
  if (m_strImgDatPath.empty() || !reader.Open(m_strImgDatPath)) return;
  CImgThumbListBox* pList = CreateListBox();
  pList->Freeze();
  uint64_t nLength = std::min<uint64_t>(reader.GetLength(), INT_MAX);
  auto* pProgress = new CProgressDlg(this, static_cast<int>(nLength));
  uint64_t nDone = 0;
  std::string strPath;
  while (reader.Next(strPath)) {
    // Records that add nothing (file gone, undecodable, duplicate) pass
    // without a step, a question or a paint.
    if (!AddImage(strPath)) continue;
    nDone += IMGDAT_RECORD_SIZE;
    pProgress->SetPos(static_cast<int>(std::min<uint64_t>(nDone, INT_MAX)));
    if (CProgressDlg::QueryAbort()) break;
    PumpPaintMessages();
  }
  pProgress->Destroy();
  pList->Thaw();
}
