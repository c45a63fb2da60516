/*
 * Builds the dialog from one template table in Japanese or English and keeps it in step with
 * integers its owner points it at. The constructor creates the controls and binds the handlers;
 * the integers are first read when wxEVT_INIT_DIALOG arrives, so the pointers can be set in
 * between. From then on data flows the other way: a click handler reads the marks back from the
 * controls and stores the result. Aspect and rotation share InitToggleGroup and ReadToggleGroup,
 * which translate between one integer and a check box with its radios. A null pointer leaves its
 * setting unread and unwritten.
 */
#include "furthersettingsdlg.h"

#include <iterator>
#include <string>
#include <vector>

#include "dlgtemplate.h"
#include "photoinfo.h"
#include "quillmonstrings.h"
#include "resize.h"

namespace {

// The hidden radios of the aspect and rotation groups.
constexpr int IDC_ASPECT_NONE = 1044;
constexpr int IDC_ROTATION_NONE = 1045;

// Templates 130 and 1503: 171 x 259 dialog units (the third rotation radio
// and the three option check boxes above the button are this program's own;
// their texts come from the string table).
const DlgItem kFurtherTemplate[] = {
    {1, DI_DEFBUTTON, "閉じる", "Close", 61, 238, 50, 14},
    {-1, DI_GROUPBOX, "画像の縦横比", "Aspect Ratio", 7, 7, 157, 51},
    {1023, DI_CHECK, "画像の縦横比を維持する", "Retain aspect ratio", 18, 19, 115, 8},
    {1024, DI_RADIO_GROUP, "内接", "Inscribe", 18, 31, 40, 8, -1, 62},
    {1027, DI_RADIO, "外接", "Outscribe", 18, 43, 40, 8, -1, 65},
    // A hidden third radio of each group carries the mark while the group is
    // off, since a toolkit radio group always has one.
    {IDC_ASPECT_NONE, DI_RADIO, "", "", 0, 0, 1, 1},
    {-1, DI_GROUPBOX, "補間方法", "Interpolation Mode", 7, 63, 157, 62},
    {1026, DI_RADIO_GROUP, "バイキュービック", "Bicubic", 18, 75, 130, 8},
    {1028, DI_RADIO, "バイリニア", "Bi-linear", 18, 87, 130, 8},
    {1029, DI_RADIO, "ニアレストネイバー", "Nearest-neighbour", 18, 99, 130, 8},
    {1030, DI_RADIO, "補間無し", "No", 18, 111, 130, 8},
    {-1, DI_GROUPBOX, "画像の回転", "Rotation Settings", 7, 130, 157, 63},
    {1031, DI_CHECK, "自動的に画像を回転する", "Auto Rotation", 18, 142, 115, 8},
    {1032, DI_RADIO_GROUP, "時計回り", "Clockwise", 18, 154, 77, 8},
    {1033, DI_RADIO, "反時計回り", "Counterclockwise", 18, 166, 77, 8},
    {CFurtherSettingsDlg::IDC_UPRIGHT, DI_RADIO, "", "", 18, 178, 144, 8},
    {IDC_ROTATION_NONE, DI_RADIO, "", "", 0, 0, 1, 1},
    {CFurtherSettingsDlg::IDC_KEEP_PHOTO_INFO, DI_CHECK, "撮影日時とカメラの情報を残す",
     "Keep date and camera information", 10, 199, 154, 8},
    {CFurtherSettingsDlg::IDC_NO_ENLARGE, DI_CHECK, "縮小のみ（拡大しない）", "Only shrink, never enlarge", 10, 211,
     154, 8},
    {CFurtherSettingsDlg::IDC_KEEP_FOLDERS, DI_CHECK, "", "", 10, 223, 154, 8},
};

// The position in this array is the stored interpolation value: 0 is bicubic, 3 is no
// interpolation. Reordering it would change the meaning of saved settings.
const int kInterpRadios[] = {CFurtherSettingsDlg::IDC_BICUBIC, CFurtherSettingsDlg::IDC_BILINEAR,
                             CFurtherSettingsDlg::IDC_NEAREST, CFurtherSettingsDlg::IDC_NO_INTERP};

}  // namespace

// Template 130 gives Japanese texts; any other number gives English.
CFurtherSettingsDlg::CFurtherSettingsDlg(int nTemplate, wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY,
               nTemplate == 130 ? wxString::FromUTF8("詳細設定") : wxString("Further Settings"),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  SetDlgTemplateFont(this, 171, 259);
  // The texts of the string table go into the template before the controls
  // are made, so they are sized for them.
  const std::string strUprightJa = quillmon::LoadString(IDS_ROTATE_UPRIGHT_JA);
  // The items below hold bare c_str() pointers into these four strings, so the strings have to
  // live, unchanged, until CreateDlgItems has run.
  const std::string strUprightEn = quillmon::LoadString(IDS_ROTATE_UPRIGHT_EN);
  const std::string strKeepJa = quillmon::LoadString(IDS_KEEP_FOLDERS_JA);
  const std::string strKeepEn = quillmon::LoadString(IDS_KEEP_FOLDERS_EN);
  // A copy, because the shared table is const and its empty texts are filled in here.
  std::vector<DlgItem> items(std::begin(kFurtherTemplate), std::end(kFurtherTemplate));
  for (DlgItem& item : items) {
    if (item.nId == IDC_UPRIGHT) {
      item.pszJapanese = strUprightJa.c_str();
      item.pszEnglish = strUprightEn.c_str();
    } else if (item.nId == IDC_KEEP_FOLDERS) {
      item.pszJapanese = strKeepJa.c_str();
      item.pszEnglish = strKeepEn.c_str();
    }
  }
  CreateDlgItems(this, items.data(), items.size(), nTemplate == 130);
  for (int id : {IDC_ASPECT_NONE, IDC_ROTATION_NONE}) {
    if (wxWindow* pWnd = FindWindow(id)) pWnd->Hide();
  }
  Centre();
  // Escape and the window's close box act as "Close".
  SetEscapeId(wxID_OK);
  // The marks can't be set here in the constructor: the setting pointers are still null until the
  // caller assigns them.
  Bind(wxEVT_INIT_DIALOG, &CFurtherSettingsDlg::OnInitDialog, this);
  Bind(wxEVT_CHECKBOX, &CFurtherSettingsDlg::OnAspect, this, IDC_RETAIN_ASPECT);
  Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnAspect, this, IDC_INSCRIBE);
  Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnAspect, this, IDC_OUTSCRIBE);
  for (int id : kInterpRadios) {
    Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnInterpolation, this, id);
  }
  Bind(wxEVT_CHECKBOX, &CFurtherSettingsDlg::OnRotation, this, IDC_AUTO_ROTATE);
  Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnRotation, this, IDC_CLOCKWISE);
  Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnRotation, this, IDC_COUNTERCLOCKWISE);
  Bind(wxEVT_RADIOBUTTON, &CFurtherSettingsDlg::OnRotation, this, IDC_UPRIGHT);
  Bind(wxEVT_CHECKBOX, &CFurtherSettingsDlg::OnOptions, this, IDC_KEEP_PHOTO_INFO);
  Bind(wxEVT_CHECKBOX, &CFurtherSettingsDlg::OnOptions, this, IDC_NO_ENLARGE);
  Bind(wxEVT_CHECKBOX, &CFurtherSettingsDlg::OnOptions, this, IDC_KEEP_FOLDERS);
}

// Splits nValue into marks and shows them. The radios are enabled only while the check box is on,
// and the third radio is tested first, then the second, then the first.
void CFurtherSettingsDlg::InitToggleGroup(int nCheckId, int nFirstId, int nSecondId, int nValue,
                                          int nThirdId, int nThirdValue) {
  ToggleGroup group = ToggleGroupFromValue(nValue, nThirdValue);
  CheckDlgButton(this, nCheckId, group.bOn);
  // With no radio marked, the group's hidden radio takes the mark.
  if (group.bThird) {
    CheckDlgButton(this, nThirdId, true);
  } else if (group.bSecond) {
    CheckDlgButton(this, nSecondId, true);
  } else if (group.bFirst) {
    CheckDlgButton(this, nFirstId, true);
  } else {
    // Only the aspect group starts with IDC_INSCRIBE, so its first id tells which hidden radio
    // belongs to the group. A further group would need its own case here.
    CheckDlgButton(this, nFirstId == IDC_INSCRIBE ? IDC_ASPECT_NONE : IDC_ROTATION_NONE, true);
  }
  EnableDlgItem(this, nFirstId, group.bOn);
  EnableDlgItem(this, nSecondId, group.bOn);
  if (nThirdId != 0) EnableDlgItem(this, nThirdId, group.bOn);
}

// The reverse of InitToggleGroup: collects the marks, enables or greys the radios to match the
// check box, and returns the value for the caller to store.
int CFurtherSettingsDlg::ReadToggleGroup(int nCheckId, int nFirstId, int nSecondId, int nThirdId,
                                         int nThirdValue) {
  ToggleGroup group;
  group.bOn = IsDlgButtonChecked(this, nCheckId);
  group.bFirst = IsDlgButtonChecked(this, nFirstId);
  group.bSecond = IsDlgButtonChecked(this, nSecondId);
  // With nThirdId 0, as for the aspect group, no control is looked up and bThird stays false.
  group.bThird = nThirdId != 0 && IsDlgButtonChecked(this, nThirdId);
  EnableDlgItem(this, nFirstId, group.bOn);
  EnableDlgItem(this, nSecondId, group.bOn);
  if (nThirdId != 0) EnableDlgItem(this, nThirdId, group.bOn);
  int nValue = ToggleGroupValue(group, nThirdValue);
  // Same precedence as in InitToggleGroup, third before first. When only bSecond is set, no mark
  // is touched.
  if (group.bThird) {
    CheckDlgButton(this, nThirdId, true);
  } else if (group.bFirst) {
    CheckDlgButton(this, nFirstId, true);
  }
  return nValue;
}

void CFurtherSettingsDlg::OnInitDialog(wxInitDialogEvent&) {
  if (m_pAspectMode != nullptr) {
    InitToggleGroup(IDC_RETAIN_ASPECT, IDC_INSCRIBE, IDC_OUTSCRIBE, *m_pAspectMode);
  }
  if (m_pInterpolation != nullptr) {
    int nValue = *m_pInterpolation;
    // A value of 2 marks nearest-neighbour; -1 or 7 falls to index 3, no interpolation. The stored
    // number itself stays as it was until a radio is clicked.
    CheckDlgButton(this, kInterpRadios[(nValue >= 0 && nValue <= 2) ? nValue : 3], true);
  }
  if (m_pRotation != nullptr) {
    // OnRotation has to pass the same ids and third value, or a stored upright rotation would not
    // survive a click.
    InitToggleGroup(IDC_AUTO_ROTATE, IDC_CLOCKWISE, IDC_COUNTERCLOCKWISE, *m_pRotation, IDC_UPRIGHT,
                    ROTATE_UPRIGHT);
  }
  // Checked when the resize keeps photo information (a mode it does not know
  // keeps none).
  if (m_pMetadata != nullptr) {
    CheckDlgButton(this, IDC_KEEP_PHOTO_INFO, *m_pMetadata == METADATA_BASIC || *m_pMetadata == METADATA_ALL);
    // When the stored mode is none, METADATA_BASIC is remembered, so a first tick gives the basic
    // mode.
    m_nKeptMetadata = *m_pMetadata == METADATA_ALL ? METADATA_ALL : METADATA_BASIC;
  }
  if (m_pNoEnlarge != nullptr) CheckDlgButton(this, IDC_NO_ENLARGE, *m_pNoEnlarge != 0);
  if (m_pKeepFolders != nullptr) CheckDlgButton(this, IDC_KEEP_FOLDERS, *m_pKeepFolders != 0);
}

// Serves the check box and both radios. The group is read even without a target pointer, since
// reading also updates which radios are enabled.
void CFurtherSettingsDlg::OnAspect(wxCommandEvent&) {
  int nValue = ReadToggleGroup(IDC_RETAIN_ASPECT, IDC_INSCRIBE, IDC_OUTSCRIBE);
  if (m_pAspectMode != nullptr) *m_pAspectMode = nValue;
}

void CFurtherSettingsDlg::OnInterpolation(wxCommandEvent&) {
  for (int i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(this, kInterpRadios[i])) {
      if (m_pInterpolation != nullptr) *m_pInterpolation = i;
      break;
    }
  }
}

// A click on one option rewrites all three settings from their boxes, so a stored 5 for never
// enlarging becomes 1 even when another box was clicked.
void CFurtherSettingsDlg::OnOptions(wxCommandEvent&) {
  if (m_pMetadata != nullptr) {
    // Ticked again, a stored "everything" stays everything.
    *m_pMetadata = IsDlgButtonChecked(this, IDC_KEEP_PHOTO_INFO) ? m_nKeptMetadata : METADATA_NONE;
  }
  if (m_pNoEnlarge != nullptr) *m_pNoEnlarge = IsDlgButtonChecked(this, IDC_NO_ENLARGE) ? 1 : 0;
  if (m_pKeepFolders != nullptr)
    *m_pKeepFolders = IsDlgButtonChecked(this, IDC_KEEP_FOLDERS) ? 1 : 0;
}

void CFurtherSettingsDlg::OnRotation(wxCommandEvent&) {
  int nValue = ReadToggleGroup(IDC_AUTO_ROTATE, IDC_CLOCKWISE, IDC_COUNTERCLOCKWISE, IDC_UPRIGHT,
                               ROTATE_UPRIGHT);
  if (m_pRotation != nullptr) *m_pRotation = nValue;
}
