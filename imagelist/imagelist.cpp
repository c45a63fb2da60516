/*
 * Keeps the rows, their selection flags, the path set and the selection count in step. Both ways
 * of adding pass CheckNew and end in AppendEntry, and Remove undoes the same four pieces of state.
 * Stepping and clicks choose the preview from the selection, with StepPreviewIndex doing the index
 * arithmetic.
 */
#include "imagelist.h"

#include "browse.h"

std::vector<std::string> CImageList::GetPaths() const {
  std::vector<std::string> paths;
  paths.reserve(m_arrEntries.size());
  for (const auto& pEntry : m_arrEntries) paths.push_back(pEntry->m_strPath);
  return paths;
}

std::vector<std::string> CImageList::GetRoots() const {
  std::vector<std::string> roots;
  roots.reserve(m_arrEntries.size());
  for (const auto& pEntry : m_arrEntries) roots.push_back(pEntry->m_strRoot);
  return roots;
}

CImageList::AddResult CImageList::CheckNew(const std::string& strPath) const {
  // Paths are compared exactly, byte for byte.
  if (m_setPaths.count(strPath) != 0) return ADD_DUPLICATE;
  if (!IsPictureFileName(strPath)) return ADD_NOT_PICTURE_NAME;
  return ADD_ADDED;
}

CImageList::AddResult CImageList::Add(const std::string& strPath, int* pnLoadError) {
  const AddResult result = CheckNew(strPath);
  if (result != ADD_ADDED) return result;
  auto pThumb = std::make_unique<CImg>();
  CSize size;
  // The thumbnail is made only after the cheap tests pass, so a duplicate or a wrong name costs no
  // decoding. On failure nothing has been added to the list yet.
  const int nError = m_maker.MakeThumb(strPath, *pThumb, size);
  if (nError != LOAD_OK) {
    if (pnLoadError != nullptr) *pnLoadError = nError;
    return ADD_UNREADABLE;
  }
  AppendEntry(std::make_unique<CImgThumb>(strPath, std::move(pThumb), size));
  return ADD_ADDED;
}

CImageList::AddResult CImageList::Append(std::unique_ptr<CImgThumb> pEntry) {
  const AddResult result = CheckNew(pEntry->m_strPath);
  if (result == ADD_ADDED) AppendEntry(std::move(pEntry));
  return result;
}

void CImageList::AppendEntry(std::unique_ptr<CImgThumb> pEntry) {
  // The path must be copied into the set before the move below leaves pEntry null.
  m_setPaths.insert(pEntry->m_strPath);
  m_arrEntries.push_back(std::move(pEntry));
  m_arrSelected.push_back(false);
  if (m_nPreview == -1) m_nPreview = 0;
}

CImageList::RemoveResult CImageList::Remove(int nIndex) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_arrEntries.size()) return REMOVE_NONE;
  const size_t n = static_cast<size_t>(nIndex);
  // This must come before the entry is erased, or the settings dialog would read a deleted entry
  // through its slot.
  if (m_pPreviewEntry == m_arrEntries[n].get()) m_pPreviewEntry = nullptr;
  if (m_arrSelected[n]) --m_nSelCount;
  m_arrSelected.erase(m_arrSelected.begin() + nIndex);
  // The path is read from the entry itself, so the set is updated while the entry still exists.
  // Afterwards the same path can be added again.
  m_setPaths.erase(m_arrEntries[n]->m_strPath);
  m_arrEntries.erase(m_arrEntries.begin() + nIndex);

  const int nCount = static_cast<int>(m_arrEntries.size());
  if (m_nPreview >= nCount) {
    m_nPreview = nCount - 1;
    return REMOVE_PREVIEW_CHANGED;
  }
  if (nIndex < m_nPreview) {
    // The shown entry moved up one row: the index follows it, the picture
    // stays valid.
    --m_nPreview;
  } else if (nIndex == m_nPreview) {
    // The shown entry is gone; the one that took its row is shown instead.
    return REMOVE_PREVIEW_CHANGED;
  }
  return REMOVE_PREVIEW_KEPT;
}

void CImageList::Select(size_t nIndex, bool bSelect) {
  // Leaving early when the state is unchanged keeps the count right: selecting a row twice counts
  // it once.
  if (nIndex >= m_arrSelected.size() || m_arrSelected[nIndex] == bSelect) return;
  m_arrSelected[nIndex] = bSelect;
  if (bSelect) {
    ++m_nSelCount;
  } else {
    --m_nSelCount;
  }
}

void CImageList::DeselectAll() {
  m_arrSelected.assign(m_arrSelected.size(), false);
  m_nSelCount = 0;
}

std::vector<int> CImageList::GetSelRows() const {
  std::vector<int> sel;
  sel.reserve(m_nSelCount);
  for (size_t i = 0; i < m_arrSelected.size(); ++i) {
    if (m_arrSelected[i]) sel.push_back(static_cast<int>(i));
  }
  return sel;
}

int CImageList::StepPreview(bool bNext) {
  if (m_arrEntries.empty()) return -1;
  // The list is not empty here, so the result is a valid row even if the stored index was -1 or
  // too large, as StepPreviewIndex clamps it first.
  m_nPreview = StepPreviewIndex(m_nPreview, static_cast<int>(m_arrEntries.size()), GetSelRows(), bNext);
  m_pPreviewEntry = m_arrEntries[static_cast<size_t>(m_nPreview)].get();
  return m_nPreview;
}

CImageList::ClickResult CImageList::ShowClickedRow(int nRow) {
  if (nRow < 0 || static_cast<size_t>(nRow) >= m_arrEntries.size()) return CLICK_NONE;
  // The click has already changed the selection, so this tests the new state. Only the index moves
  // here; the settings dialog's entry stays as it was.
  if (IsSelected(static_cast<size_t>(nRow)) || m_nSelCount == 0) {
    m_nPreview = nRow;
    return CLICK_SHOWN;
  }
  // If row 2 was shown and has just been deselected, leaving rows 1 and 4, the step starts from
  // row 1 and wraps back to row 4. With one row left, that row is shown.
  StepPreview(false);
  return CLICK_STEPPED;
}
