// The list's keys and its menu: Delete, Ctrl+A, Ctrl+O and the scrolling
// keys wherever the focus is in the frame; the right-click menu; photos and
// folders added through the choosers, which go through the drop's intake.
#include <wx/menu.h>

#include "childview.h"
#include "choosephotos.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "quillmonstrings.h"
#include "thumblistbox.h"
#include "trace.h"

namespace {

// The menu's commands.
enum {
  // These ids are only compared with what the popup hands back in ShowListMenu; they are not sent
  // on as command events.
  ID_MENU_ADD_PHOTOS = 240,
  ID_MENU_ADD_FOLDER,
  ID_MENU_REMOVE,
  ID_MENU_SELECT_ALL,
  ID_MENU_OPEN_FOLDER,
};

}  // namespace

// True means the key is taken, and that holds for a scrolling key even when there is no list
// window yet to scroll.
bool CChildView::HandleListKey(const wxKeyEvent& event) {
  const int nKey = event.GetKeyCode();
  // GetModifiers is compared for equality, so Ctrl+Shift+O is not a match; it falls through to the
  // modifier test below and is left to the caller.
  const bool bCtrl = event.GetModifiers() == wxMOD_CONTROL;
  if (bCtrl && (nKey == 'O' || nKey == 'o')) {
    // The chooser is modal, so it is opened from the event loop once this key event has been dealt
    // with, not from inside the handler.
    CallAfter(&CChildView::AddPhotosFromChooser);
    return true;
  }
  if (bCtrl && (nKey == 'A' || nKey == 'a')) {
    SelectAllImages();
    return true;
  }
  // From here on only bare keys count: Shift+Delete or Ctrl+Home returns false.
  if (event.GetModifiers() != wxMOD_NONE) return false;
  switch (nKey) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: {
      // As the Delete button: its checks and its question.
      wxCommandEvent command(wxEVT_BUTTON, ID_DELETE);
      OnCommand(command);
      return true;
    }
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      if (m_wndList != nullptr) m_wndList->ScrollPages(-1);
      return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      if (m_wndList != nullptr) m_wndList->ScrollPages(1);
      return true;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      if (m_wndList != nullptr) m_wndList->ScrollRows(-1);
      return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      if (m_wndList != nullptr) m_wndList->ScrollRows(1);
      return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      if (m_wndList != nullptr) m_wndList->ScrollToRow(0);
      return true;
    case WXK_END:
    case WXK_NUMPAD_END:
      // With no rows the last index would be -1, which the cast to size_t turns into a huge row
      // number.
      if (m_wndList != nullptr && m_wndList->GetRowCount() > 0) {
        m_wndList->ScrollToRow(static_cast<size_t>(m_wndList->GetRowCount() - 1));
      }
      return true;
    default:
      return false;
  }
}

// The selection is set in m_list first; the rows and the count line then follow once for the whole
// list instead of once per entry. The preview stays as it is.
void CChildView::SelectAllImages() {
  if (m_list.IsEmpty()) return;
  for (size_t i = 0; i < m_list.GetCount(); ++i) m_list.Select(i);
  platform::Trace("select-all " + std::to_string(m_list.GetCount()));
  if (m_wndList != nullptr) m_wndList->SyncRows();
  DrawStatusText();
}

// The result may be empty, when the list is empty and HOME is not set. The choosers check that the
// start is a folder before they use it.
std::string CChildView::GetChooserStart() const {
  // Where the photos were found last: the folder of the newest entry.
  if (!m_list.IsEmpty()) return GetPathFolder(m_list.GetEntry(m_list.GetCount() - 1)->m_strPath);
  const char* pszHome = std::getenv("HOME");
  // A std::string must not be built from a null pointer, hence the empty text for a missing HOME.
  return pszHome != nullptr ? pszHome : "";
}

void CChildView::AddPhotosFromChooser() {
  std::vector<std::string> arrPaths;
  if (!ChoosePhotoFiles(this, GetChooserStart(), arrPaths)) return;
  // The same intake as a drop: progress window, stop question, the message
  // on pictures that could not be read.
  OnDropFiles(arrPaths);
}

// The folder goes in as a single path; OnDropFiles recognises it as a folder, walks it and records
// it as the root of the files found there.
void CChildView::AddFolderFromChooser() {
  std::string strFolder;
  if (!ChoosePhotoFolder(this, GetChooserStart(), strFolder)) return;
  OnDropFiles({strFolder});
}

// Builds the menu for the row at nRow, waits for the choice and then carries it out. An nRow
// outside the list, such as -1, means that no entry was hit; only the open-folder command depends
// on it, while removing works on the selection.
void CChildView::ShowListMenu(int nRow, const wxPoint& ptInView) {
  using namespace quillmon;
  auto text = [](int nJa, int nEn) { return wxString::FromUTF8(LoadLangString(nJa, nEn)); };
  wxMenu menu;
  // The text after the tab is the shortcut shown beside the entry; keep it in step with the keys
  // that HandleListKey takes.
  menu.Append(ID_MENU_ADD_PHOTOS, text(IDS_ADD_PHOTOS_JA, IDS_ADD_PHOTOS_EN) + "\tCtrl+O");
  menu.Append(ID_MENU_ADD_FOLDER, text(IDS_ADD_FOLDER_JA, IDS_ADD_FOLDER_EN));
  menu.AppendSeparator();
  menu.Append(ID_MENU_REMOVE, text(IDS_REMOVE_JA, IDS_REMOVE_EN) + "\tDelete");
  menu.Append(ID_MENU_SELECT_ALL, text(IDS_SELECT_ALL_JA, IDS_SELECT_ALL_EN) + "\tCtrl+A");
  menu.AppendSeparator();
  menu.Append(ID_MENU_OPEN_FOLDER, text(IDS_OPEN_FOLDER_JA, IDS_OPEN_FOLDER_EN));
  const bool bRow = nRow >= 0 && static_cast<size_t>(nRow) < m_list.GetCount();
  menu.Enable(ID_MENU_REMOVE, m_list.GetSelCount() > 0);
  menu.Enable(ID_MENU_SELECT_ALL, !m_list.IsEmpty());
  menu.Enable(ID_MENU_OPEN_FOLDER, bRow);
  platform::Trace("list-menu " + std::to_string(nRow));
  // This call returns only when the menu has closed. Dismissing it gives wxID_NONE, which ends in
  // the default case.
  const int nChosen = GetPopupMenuSelectionFromUser(menu, ptInView);
  platform::Trace("list-menu-end " + std::to_string(nChosen));
  switch (nChosen) {
    case ID_MENU_ADD_PHOTOS:
      AddPhotosFromChooser();
      break;
    case ID_MENU_ADD_FOLDER:
      AddFolderFromChooser();
      break;
    case ID_MENU_REMOVE: {
      // Takes the same route as the Delete key, so both run through the ID_DELETE handling in
      // OnCommand.
      wxCommandEvent command(wxEVT_BUTTON, ID_DELETE);
      OnCommand(command);
      break;
    }
    case ID_MENU_SELECT_ALL:
      SelectAllImages();
      break;
    case ID_MENU_OPEN_FOLDER:
      if (bRow) platform::OpenFolderOnDesktop(GetPathFolder(m_list.GetEntry(static_cast<size_t>(nRow))->m_strPath));
      break;
    default:
      break;
  }
}
