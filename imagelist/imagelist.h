// CImageList: the image list without windows. The entries in the order they
// were added, which of them are selected, the preview index (the entry the
// preview panel shows) and the entry the settings dialog previews, with the
// rules that keep them consistent. The view wires it to its list box and
// panels; the thumbnails come from a CThumbMaker passed in.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "imgthumb.h"

class CImageList {
 public:
  explicit CImageList(const CThumbMaker& maker) : m_maker(maker) {}
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  const CThumbMaker& GetThumbMaker() const { return m_maker; }

  // ---- Entries ----
  size_t GetCount() const { return m_arrEntries.size(); }
  bool IsEmpty() const { return m_arrEntries.empty(); }
  // Entry nIndex (below GetCount()); its address stays the same while it is
  // in the list.
  CImgThumb* GetEntry(size_t nIndex) const { return m_arrEntries[nIndex].get(); }
  // Every entry's path, in list order.
  std::vector<std::string> GetPaths() const;
  // Every entry's folder root (CImgThumb::m_strRoot), in list order.
  std::vector<std::string> GetRoots() const;

  enum AddResult {
    ADD_ADDED,
    ADD_DUPLICATE,         // a path already in the list (compared exactly)
    ADD_NOT_PICTURE_NAME,  // not a name of a picture the engine reads
    ADD_UNREADABLE,        // the thumbnail could not be made
  };
  // The tests an add makes before the thumbnail, in their order: duplicate,
  // then the name. ADD_ADDED when both pass.
  AddResult CheckNew(const std::string& strPath) const;
  // Tests, makes the thumbnail and appends the entry. *pnLoadError gets why
  // the file could not be read (LOAD_*) on ADD_UNREADABLE. The first entry
  // of a list without preview becomes the preview.
  AddResult Add(const std::string& strPath, int* pnLoadError = nullptr);
  // Appends an entry whose thumbnail was made beforehand (by a worker),
  // testing the path again as Add does; refused entries are deleted.
  AddResult Append(std::unique_ptr<CImgThumb> pEntry);

  // What Remove did to the preview.
  enum RemoveResult {
    REMOVE_NONE,             // no such entry: nothing changed
    REMOVE_PREVIEW_KEPT,     // the preview index still names the shown entry
    REMOVE_PREVIEW_CHANGED,  // it names another entry, or none: the picture goes
  };
  // Removes entry nIndex; later entries and their selection move up one row.
  // The preview index follows the shown entry when an entry above it goes;
  // when the shown entry goes, the one that takes its row is shown (the new
  // last one when it was the last; -1 when the list became empty). The
  // settings dialog's entry is cleared when it is the one removed.
  RemoveResult Remove(int nIndex);

  // ---- Selection: each row independently selected or not ----
  bool IsSelected(size_t nIndex) const { return nIndex < m_arrSelected.size() && m_arrSelected[nIndex]; }
  void Select(size_t nIndex, bool bSelect = true);
  void Toggle(size_t nIndex) { Select(nIndex, !IsSelected(nIndex)); }
  void DeselectAll();
  size_t GetSelCount() const { return m_nSelCount; }
  // The selected rows, ascending.
  std::vector<int> GetSelRows() const;

  // ---- Preview ----
  // The entry the preview panel shows; -1 = none.
  int GetPreviewIndex() const { return m_nPreview; }
  void SetPreviewIndex(int nIndex) { m_nPreview = nIndex; }
  // Moves the preview one step on (bNext) or back within the selection, or
  // within all entries when none is selected (StepPreviewIndex), and makes
  // the new one the settings dialog's entry. The new index; -1 and nothing
  // changed when the list is empty.
  int StepPreview(bool bNext);

  enum ClickResult { CLICK_NONE, CLICK_SHOWN, CLICK_STEPPED };
  // After a click toggled row nRow: the row is shown when it is now
  // selected or nothing is (CLICK_SHOWN); a click that took it out of a
  // selection that still has rows steps back within them (CLICK_STEPPED).
  // CLICK_NONE for a row that does not exist.
  ClickResult ShowClickedRow(int nRow);

  // The entry the settings dialog previews (null: none); the dialog reads it
  // through the slot on every redraw.
  CImgThumb* GetPreviewEntry() const { return m_pPreviewEntry; }
  void SetPreviewEntry(CImgThumb* pEntry) { m_pPreviewEntry = pEntry; }
  CImgThumb** GetPreviewEntrySlot() { return &m_pPreviewEntry; }

 private:
  void AppendEntry(std::unique_ptr<CImgThumb> pEntry);

  const CThumbMaker& m_maker;
  std::vector<std::unique_ptr<CImgThumb>> m_arrEntries;  // in row order
  // The entries' paths, so that the duplicate test of every add is not a
  // scan of the whole list (a drop of thousands would be quadratic).
  std::unordered_set<std::string> m_setPaths;
  std::vector<bool> m_arrSelected;                        // one per entry
  size_t m_nSelCount = 0;
  int m_nPreview = -1;
  CImgThumb* m_pPreviewEntry = nullptr;
};
