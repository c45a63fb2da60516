// The commands of the view's buttons, with their checks in a fixed order,
// and the settings dialog seen from the view.
#include <wx/toplevel.h>

#include "childview.h"
#include "helpwnd.h"
#include "lang.h"
#include "msgbox.h"
#include "quillmonstrings.h"
#include "setresizedlg.h"
#include "thumblistbox.h"
#include "webpages.h"

namespace {

void Notice(wxWindow* pParent, int nJa, int nEn) {
  QuillmonMessageBox(pParent, quillmon::LoadLangString(nJa, nEn), wxOK | wxICON_INFORMATION);
}

bool Confirm(wxWindow* pParent, int nJa, int nEn) {
  return QuillmonMessageBox(pParent, quillmon::LoadLangString(nJa, nEn),
                            wxYES_NO | wxICON_QUESTION) == wxYES;
}

}  // namespace

void CChildView::OnCommand(wxCommandEvent& event) {
  const int nId = event.GetId();
  const bool bEmpty = m_list.IsEmpty();
  const bool bNoSelection = m_list.GetSelCount() == 0;
  const int nLang = platform::GetSystemDefaultLangID();
  switch (nId) {
    case ID_SAVE:
      // The selection is tested before the settings.
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else if (bNoSelection) {
        Notice(this, quillmon::IDS_NO_SELECTION_JA, quillmon::IDS_NO_SELECTION_EN);
      } else if (!m_settings) {
        Notice(this, quillmon::IDS_NO_SETTINGS_JA, quillmon::IDS_NO_SETTINGS_EN);
      } else {
        RunResize(false);
      }
      break;
    case ID_SAVE_ALL:
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else if (!m_settings) {
        Notice(this, quillmon::IDS_NO_SETTINGS_JA, quillmon::IDS_NO_SETTINGS_EN);
      } else {
        RunResize(true);
      }
      break;
    case ID_DELETE:
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else if (bNoSelection) {
        Notice(this, quillmon::IDS_NO_SELECTION_JA, quillmon::IDS_NO_SELECTION_EN);
      } else if (Confirm(this, quillmon::IDS_CONFIRM_DELETE_JA, quillmon::IDS_CONFIRM_DELETE_EN)) {
        RemoveImages(false);
      }
      break;
    case ID_DELETE_ALL:
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else if (Confirm(this, quillmon::IDS_CONFIRM_DELETE_JA, quillmon::IDS_CONFIRM_DELETE_EN)) {
        RemoveImages(true);
      }
      break;
    case ID_SETTINGS:
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else {
        OnSettingsCommand();
      }
      break;
    case ID_PREV:
    case ID_NEXT:
      if (bEmpty) {
        Notice(this, quillmon::IDS_ADD_IMAGES_FIRST_JA, quillmon::IDS_ADD_IMAGES_FIRST_EN);
      } else if (nId == ID_PREV) {
        ShowPrevImage();
      } else {
        ShowNextImage();
      }
      break;
    case ID_HOME:
      OpenWebPage(FormatHomePageUrl(nLang));
      break;
    case ID_HELP:
      OpenWebPage(FormatProductPageUrl(nLang));
      break;
    case ID_MINIMIZE:
      if (auto* pFrame = dynamic_cast<wxTopLevelWindow*>(GetParent())) pFrame->Iconize(true);
      break;
    case ID_CLOSE:
      PostCloseToFrame();
      break;
    default:
      event.Skip();
      break;
  }
}

void CChildView::OnSettingsCommand() {
  // The dialog previews the entry in the preview panel, and follows it as
  // its own previous and next buttons move it (commands 213 and 214).
  const int nShown = m_list.GetPreviewIndex();
  const bool bShown = nShown >= 0 && static_cast<size_t>(nShown) < m_list.GetCount();
  m_list.SetPreviewEntry(m_list.GetEntry(bShown ? static_cast<size_t>(nShown) : 0));
  const int nTemplate = platform::IsJapanese(platform::GetSystemDefaultLangID()) ? 138 : 1504;
  CSetResizeDlg dialog(nTemplate, this, m_list.GetPreviewEntrySlot());
  if (m_settings) dialog.SetSettings(*m_settings);
  if (dialog.ShowModal() != wxID_OK) return;

  m_settings = dialog.GetSettings();
  // The preview made with the old settings goes; the same entry is shown
  // again with the new ones.
  DiscardPreviewPicture();
  OnPreviewDue();
  if (m_pSettingsWnd) m_pSettingsWnd->Refresh();
  UpdateAccessibleSettingsText();
  if (m_pHelpSettings) m_pHelpSettings->Hide();
  // The settings panel is as tall as its text needs.
  LayoutControls();
}
