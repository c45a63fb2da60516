// CFurtherSettingsDlg: aspect handling, interpolation, automatic rotation,
// photo information, never enlarging and keeping sub-folders, of the
// settings being edited. Every
// click is written at once through the pointers; "Close" and Escape both keep
// what was clicked.
#pragma once

#include <wx/dialog.h>

#include "settingsform.h"

class CFurtherSettingsDlg : public wxDialog {
 public:
  enum {
    IDC_RETAIN_ASPECT = 1023,
    IDC_INSCRIBE = 1024,
    IDC_OUTSCRIBE = 1027,
    IDC_BICUBIC = 1026,
    IDC_BILINEAR = 1028,
    IDC_NEAREST = 1029,
    IDC_NO_INTERP = 1030,
    IDC_AUTO_ROTATE = 1031,
    IDC_CLOCKWISE = 1032,
    IDC_COUNTERCLOCKWISE = 1033,
    IDC_KEEP_PHOTO_INFO = 1046,
    IDC_NO_ENLARGE = 1047,
    IDC_UPRIGHT = 1048,
    IDC_KEEP_FOLDERS = 1049,
  };

  // nTemplate: 130 (Japanese) or 1503 (English). Set the pointers before
  // the dialog is shown.
  CFurtherSettingsDlg(int nTemplate, wxWindow* pParent);

  int* m_pAspectMode = nullptr;
  int* m_pInterpolation = nullptr;
  int* m_pRotation = nullptr;
  // The photo information mode (METADATA_*) and the never-enlarge option.
  int* m_pMetadata = nullptr;
  int* m_pNoEnlarge = nullptr;
  // Save into the sub-folders of the dropped folders.
  int* m_pKeepFolders = nullptr;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnAspect(wxCommandEvent& event);
  void OnInterpolation(wxCommandEvent& event);
  void OnRotation(wxCommandEvent& event);
  void OnOptions(wxCommandEvent& event);
  // A check box with its two radios: marks from the value, and the value
  // after a click.
  // nThirdId and nThirdValue: a third radio, or 0.
  void InitToggleGroup(int nCheckId, int nFirstId, int nSecondId, int nValue, int nThirdId = 0,
                       int nThirdValue = 0);
  int ReadToggleGroup(int nCheckId, int nFirstId, int nSecondId, int nThirdId = 0,
                      int nThirdValue = 0);

  // The mode a tick gives: everything when the stored settings said so.
  int m_nKeptMetadata = 0;
};
