// The resize settings dialog: its controls, initial state and handlers. The
// preview and the navigator are in setresizedlg_preview.cpp.
#include "setresizedlg.h"

#include <wx/button.h>

#include "dlgtemplate.h"
#include "furthersettingsdlg.h"
#include "imgthumb.h"
#include "msgbox.h"
#include "picturebutton.h"
#include "pictures.h"
#include "qualitydlg.h"
#include "quillmonstrings.h"
#include "resbitmap.h"
#include "uithread.h"

namespace {

// Templates 138 and 1504: 507 x 303 dialog units.
const DlgItem kSetResizeTemplate[] = {
    {1, DI_DEFBUTTON, "OK", "OK", 350, 283, 50, 14},
    {2, DI_BUTTON, "キャンセル", "Cancel", 429, 283, 50, 14},
    {1001, DI_OWNERDRAWN, "", "", 7, 7, 313, 290},
    {-1, DI_GROUPBOX, "画像サイズ", "Size of Picture", 332, 7, 168, 126},
    {1003, DI_RADIO_GROUP, "160×120(QQVGA)", "160×120(QQVGA)", 341, 20, 72, 8},
    {1004, DI_RADIO, "320×240(QVGA)", "320×240(QVGA)", 341, 32, 72, 8},
    {1005, DI_RADIO, "640×480(VGA)", "640×480(VGA)", 341, 44, 72, 8},
    {1006, DI_RADIO, "800×600(SVGA)", "800×600(SVGA)", 341, 56, 72, 8},
    {1007, DI_RADIO, "1024×768(XGA)", "1024×768(XGA)", 341, 68, 72, 8},
    {1008, DI_RADIO, "1280×1024(SXGA)", "1280×1024(SXGA)", 341, 80, 72, 8},
    {1009, DI_RADIO, "1600×1200(UXGA)", "1600×1200(UXGA)", 341, 92, 72, 8},
    {1026, DI_RADIO, "32×32", "32×32", 422, 20, 72, 8},
    {1012, DI_RADIO, "64×64", "64×64", 422, 32, 72, 8},
    {1013, DI_RADIO, "128×128", "128×128", 422, 44, 72, 8},
    {1014, DI_RADIO, "256×256", "256×256", 422, 56, 72, 8},
    {1015, DI_RADIO, "512×512", "512×512", 422, 68, 72, 8},
    {1016, DI_RADIO, "1024×1024", "1024×1024", 422, 80, 72, 8},
    {1017, DI_RADIO, "2048×2048", "2048×2048", 422, 92, 72, 8},
    {1018, DI_RADIO, "カスタム", "Custom", 341, 104, 38, 8},
    {1021, DI_NUMBER_EDIT, "", "", 389, 102, 33, 12},
    {-1, DI_TEXT, "×", "×", 428, 104, 8, 8},
    {1022, DI_NUMBER_EDIT, "", "", 436, 102, 33, 12},
    {218, DI_CHECK, "縦長のサイズ", "Portrait", 341, 118, 126, 8},
    {-1, DI_GROUPBOX, "ファイルサイズ", "File size", 332, 140, 168, 40},
    // The Japanese radio text needs more room than the template gives it:
    // the limit edit and its unit move right, within the group box.
    {1010, DI_RADIO_GROUP, "ファイルサイズを指定する", "Specify file size", 341, 152, 106, 8, 341, 93},
    {1035, DI_RADIO, "JPEGの品質を指定する", "Specify Jpeg Quality", 341, 166, 91, 8},
    {1034, DI_NUMBER_EDIT, "", "", 450, 150, 32, 12, 439, 39},
    {-1, DI_TEXT, "KB", "KB", 485, 152, 10, 8, 482, 8},
    {1025, DI_BUTTON, "品質の設定", "Quality", 438, 164, 54, 12},
    {1036, DI_BUTTON, "詳細設定", "Further Settings", 441, 186, 59, 14, 435, 65},
    {1020, DI_OWNERDRAWN, "", "", 423, 207, 77, 69},
    {-1, DI_TEXT, "画像サイズ", "Size of Picture", 327, 208, 47, 8},
    {-1, DI_TEXT, "ファイルサイズ", "File size", 327, 184, 47, 8},
    {1038, DI_TEXT, "", "", 336, 220, 77, 8},
    {1039, DI_TEXT, "", "", 336, 196, 102, 8, -1, 95},
};

// The fifteen size radios in the order their check is searched.
const int kSizeRadios[] = {
    IDC_SIZE_160X120,   IDC_SIZE_320X240,   IDC_SIZE_640X480,   IDC_SIZE_800X600,
    IDC_SIZE_1024X768,  IDC_SIZE_1280X1024, IDC_SIZE_1600X1200, IDC_SIZE_32X32,
    IDC_SIZE_64X64,     IDC_SIZE_128X128,   IDC_SIZE_256X256,   IDC_SIZE_512X512,
    IDC_SIZE_1024X1024, IDC_SIZE_2048X2048, IDC_SIZE_CUSTOM};

// The placeholder of the arrow buttons, 1019.
const int kArrowsX = 327, kArrowsY = 257, kArrowsCx = 26, kArrowsCy = 9;

}  // namespace

// The dialog carries the settings it edits as its own members, and OnInitDialog copies them into
// the controls, so the caller can fill them after construction but before showing it. nTemplate
// 138 selects Japanese text, other values English. ppPreviewEntry is kept as a pointer to the
// caller's pointer, so a later change of entry stays visible through it.
CSetResizeDlg::CSetResizeDlg(int nTemplate, wxWindow* pParent, CImgThumb** ppPreviewEntry)
    : wxDialog(pParent, wxID_ANY,
               nTemplate == 138 ? wxString::FromUTF8("縮小の設定") : wxString("Resize Settings"),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_ppPreviewEntry(ppPreviewEntry),
      m_bJapanese(nTemplate == 138),
      m_maker(PostToUiThread, [this](PreviewResult&& result) { OnPreviewResult(std::move(result)); }) {
  // The controls are made before the handlers are bound, so no event raised during their creation
  // reaches a handler. Command events climb from a control to the dialog, which is why binding
  // here by identifier is enough.
  CreateControls(m_bJapanese);
  Centre();
  Bind(wxEVT_INIT_DIALOG, &CSetResizeDlg::OnInitDialog, this);
  for (int id : kSizeRadios) Bind(wxEVT_RADIOBUTTON, &CSetResizeDlg::OnSizeRadio, this, id);
  Bind(wxEVT_CHECKBOX, &CSetResizeDlg::OnPortrait, this, IDC_PORTRAIT);
  Bind(wxEVT_TEXT, &CSetResizeDlg::OnCustomWidth, this, IDC_CUSTOM_WIDTH);
  Bind(wxEVT_TEXT, &CSetResizeDlg::OnCustomHeight, this, IDC_CUSTOM_HEIGHT);
  Bind(wxEVT_RADIOBUTTON, &CSetResizeDlg::OnFileSizeMode, this, IDC_FILESIZE_MODE);
  Bind(wxEVT_RADIOBUTTON, &CSetResizeDlg::OnQualityMode, this, IDC_QUALITY_MODE);
  Bind(wxEVT_TEXT, &CSetResizeDlg::OnFileSizeKB, this, IDC_FILESIZE_KB);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnQualityButton, this, IDC_QUALITY_BTN);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnFurtherButton, this, IDC_FURTHER_BTN);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnPrevNext, this, IDC_PREV);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnPrevNext, this, IDC_NEXT);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CSetResizeDlg::OnCancel, this, wxID_CANCEL);
}

// Also covers a dialog destroyed without EndModal. After a normal end this is the second call, so
// DeletePreview has to cope with nothing being left.
CSetResizeDlg::~CSetResizeDlg() { DeletePreview(); }

void CSetResizeDlg::CreateControls(bool bJapanese) {
  SetDlgTemplateFont(this, 507, 303);
  CreateDlgItems(this, kSetResizeTemplate, sizeof kSetResizeTemplate / sizeof kSetResizeTemplate[0],
                 bJapanese);
  // The edits have no text of their own: screen readers name them by the
  // labels around them.
  SetDlgItemAccessibleName(this, IDC_CUSTOM_WIDTH, bJapanese ? "カスタム（横）" : "Custom width");
  SetDlgItemAccessibleName(this, IDC_CUSTOM_HEIGHT, bJapanese ? "カスタム（縦）" : "Custom height");
  SetDlgItemAccessibleName(this, IDC_FILESIZE_KB,
                           bJapanese ? "ファイルサイズを指定する（KB）" : "Specify file size (KB)");
  // Both pointers are used unchecked below, so the template must keep an item for each identifier.
  m_pPreviewArea = FindWindow(IDC_PREVIEW);
  m_pNavigatorWnd = FindWindow(IDC_NAVIGATOR);
  // With this style the background is not erased beforehand, so the paint handlers must cover the
  // whole area.
  for (wxWindow* pArea : {m_pPreviewArea, m_pNavigatorWnd}) {
    pArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
  }
  // Paint, size and mouse events do not climb to the parent as command events do, so they are
  // bound on the areas themselves.
  m_pPreviewArea->Bind(wxEVT_PAINT, &CSetResizeDlg::OnPaintPreview, this);
  m_pPreviewArea->Bind(wxEVT_SIZE, &CSetResizeDlg::OnPreviewAreaSize, this);
  m_pNavigatorWnd->Bind(wxEVT_SIZE, &CSetResizeDlg::OnPreviewAreaSize, this);
  m_pNavigatorWnd->Bind(wxEVT_PAINT, &CSetResizeDlg::OnPaintNavigator, this);
  m_pNavigatorWnd->Bind(wxEVT_MOTION, &CSetResizeDlg::OnNavigatorMouseMove, this);
  m_pNavigatorWnd->Bind(wxEVT_LEFT_DOWN, &CSetResizeDlg::OnNavigatorLButtonDown, this);
  m_pNavigatorWnd->Bind(wxEVT_LEFT_DCLICK, &CSetResizeDlg::OnNavigatorLButtonDown, this);
  m_pNavigatorWnd->Hide();
  m_cursorHand = LoadResourceCursor(quillmon::IDC_OPEN_HAND);

  // The arrow buttons over the placeholder: 213 at its top-left, 214 right
  // beside it, each one cell of the 2 x 3 picture.
  wxBitmap bmpArrows = LoadResourceBitmap(quillmon::IDR_ARROW_BTNS);
  wxPoint pt = DlgUnitRect(this, kArrowsX, kArrowsY, kArrowsCx, kArrowsCy).GetPosition();
  // Used only when the picture fails to load; otherwise the cell size replaces it. A 40 by 54
  // picture, for instance, gives 40 / 2 by 54 / 3, also 20 by 18.
  wxSize sizeCell(20, 18);
  if (bmpArrows.IsOk()) {
    auto* pPrev = new CPictureButton(this, IDC_PREV, bmpArrows, 0, 2, false);
    m_pNextButton = new CPictureButton(this, IDC_NEXT, bmpArrows, 1, 2, false);
    m_pPrevButton = pPrev;
    sizeCell = pPrev->GetCellSize();
  } else {
    // Without the picture: plain buttons without caption.
    m_pPrevButton = new wxButton(this, IDC_PREV, wxString(), pt, sizeCell, wxBU_EXACTFIT);
    m_pNextButton = new wxButton(this, IDC_NEXT, wxString(), pt, sizeCell, wxBU_EXACTFIT);
  }
  m_pPrevButton->SetSize(pt.x, pt.y, sizeCell.x, sizeCell.y);
  // Starts where the first button ends: with 20-pixel cells, 20 pixels right of pt.x.
  m_pNextButton->SetSize(pt.x + sizeCell.x, pt.y, sizeCell.x, sizeCell.y);
  // Escape acts as the Cancel button and so ends in OnCancel.
  SetEscapeId(wxID_CANCEL);
}

// Copies the settings into the controls when the dialog is about to be shown. The event is not
// skipped, so wxDialog's own handler, which would transfer validator data, does not run.
void CSetResizeDlg::OnInitDialog(wxInitDialogEvent&) {
  int nRadio = MatchSizePreset(*this);
  CheckDlgButton(this, nRadio, true);
  // For a preset the two edits are not filled, only disabled; the numbers are then held in
  // m_nWidth and m_nHeight alone.
  if (nRadio == IDC_CUSTOM) {
    SetDlgItemNumber(this, IDC_CUSTOM_WIDTH, m_nWidth);
    SetDlgItemNumber(this, IDC_CUSTOM_HEIGHT, m_nHeight);
  }
  EnableDlgItem(this, IDC_CUSTOM_WIDTH, nRadio == IDC_CUSTOM);
  EnableDlgItem(this, IDC_CUSTOM_HEIGHT, nRadio == IDC_CUSTOM);
  CheckDlgButton(this, IDC_PORTRAIT, m_bPortrait != 0);
  // A limit of 0 KB stands for quality mode; any other number selects the file size mode. The
  // control belonging to the mode not chosen is disabled.
  if (m_nFileSizeKB != 0) {
    CheckDlgButton(this, IDC_FILESIZE_MODE, true);
    SetDlgItemNumber(this, IDC_FILESIZE_KB, m_nFileSizeKB);
    EnableDlgItem(this, IDC_QUALITY_BTN, false);
  } else {
    CheckDlgButton(this, IDC_QUALITY_MODE, true);
    // CQualityDlg's slider runs from 1 to 100, so a stored quality is brought into that range: 0
    // becomes 1 and 150 becomes 100.
    if (m_nQuality < 1) m_nQuality = 1;
    if (m_nQuality > 100) m_nQuality = 100;
    EnableDlgItem(this, IDC_FILESIZE_KB, false);
  }
  RefreshPreview();
}

// Shared by the fifteen size radios. It looks for the checked radio instead of using the event's
// identifier, and stops at the first one found. If none is checked, the size stays as it was.
void CSetResizeDlg::OnSizeRadio(wxCommandEvent&) {
  bool bCustom = IsDlgButtonChecked(this, IDC_CUSTOM);
  EnableDlgItem(this, IDC_CUSTOM_WIDTH, bCustom);
  EnableDlgItem(this, IDC_CUSTOM_HEIGHT, bCustom);
  for (int id : kSizeRadios) {
    if (!IsDlgButtonChecked(this, id)) continue;
    // A radio with no preset takes its size from the two edits, whatever they hold at that moment.
    if (const SizePreset* pPreset = FindSizePreset(id)) {
      m_nWidth = pPreset->nWidth;
      m_nHeight = pPreset->nHeight;
    } else {
      m_nWidth = GetDlgItemNumber(this, IDC_CUSTOM_WIDTH);
      m_nHeight = GetDlgItemNumber(this, IDC_CUSTOM_HEIGHT);
    }
    break;
  }
  RefreshPreview();
}

void CSetResizeDlg::OnPortrait(wxCommandEvent&) {
  // Only the flag changes; width and height are not swapped here.
  m_bPortrait = IsDlgButtonChecked(this, IDC_PORTRAIT) ? 1 : 0;
  RefreshPreview();
}

void CSetResizeDlg::OnCustomWidth(wxCommandEvent&) {
  // wxEVT_TEXT comes with each change of the text, so unfinished numbers are stored and previewed
  // too: typing 640 stores 6, 64 and then 640. The range is not checked until Validate.
  m_nWidth = GetDlgItemNumber(this, IDC_CUSTOM_WIDTH);
  RefreshPreview();
}

void CSetResizeDlg::OnCustomHeight(wxCommandEvent&) {
  m_nHeight = GetDlgItemNumber(this, IDC_CUSTOM_HEIGHT);
  RefreshPreview();
}

// Reads the radios rather than the event, so either mode handler can call it once the check has
// moved.
void CSetResizeDlg::EnableLimitControls() {
  EnableDlgItem(this, IDC_FILESIZE_KB, IsDlgButtonChecked(this, IDC_FILESIZE_MODE));
  EnableDlgItem(this, IDC_QUALITY_BTN, IsDlgButtonChecked(this, IDC_QUALITY_MODE));
}

void CSetResizeDlg::OnFileSizeMode(wxCommandEvent&) {
  EnableLimitControls();
  // Takes up the number standing in the edit, since m_nFileSizeKB is 0 when the dialog opened in
  // quality mode.
  m_nFileSizeKB = GetDlgItemNumber(this, IDC_FILESIZE_KB);
  RefreshPreview();
}

// m_nFileSizeKB is left alone here, so after a switch from 200 KB it still holds 200 and no longer
// tells the mode. Validate and GetNormalisedSettings therefore pass the radio's state along.
void CSetResizeDlg::OnQualityMode(wxCommandEvent&) {
  EnableLimitControls();
  RefreshPreview();
}

void CSetResizeDlg::OnFileSizeKB(wxCommandEvent&) {
  m_nFileSizeKB = GetDlgItemNumber(this, IDC_FILESIZE_KB);
  RefreshPreview();
}

// The quality dialog writes through the pointer while its thumb is dragged, so the new value holds
// however that dialog is closed, and the result of ShowModal is not needed. The pointer has to be
// set before ShowModal, as the dialog's initialisation reads it.
void CSetResizeDlg::OnQualityButton(wxCommandEvent&) {
  CQualityDlg dlg(m_bJapanese ? 141 : 1502, this);
  dlg.m_pQuality = &m_nQuality;
  dlg.ShowModal();
  RefreshPreview();
}

// The six settings are handed over by address and the return code is ignored, so whatever is
// written through the pointers is kept.
void CSetResizeDlg::OnFurtherButton(wxCommandEvent&) {
  CFurtherSettingsDlg dlg(m_bJapanese ? 130 : 1503, this);
  dlg.m_pAspectMode = &m_nAspectMode;
  dlg.m_pInterpolation = &m_nInterpolation;
  dlg.m_pRotation = &m_nRotation;
  dlg.m_pMetadata = &m_nMetadata;
  dlg.m_pNoEnlarge = &m_bNoEnlarge;
  dlg.m_pKeepFolders = &m_bKeepFolders;
  dlg.ShowModal();
  RefreshPreview();
}

void CSetResizeDlg::OnPrevNext(wxCommandEvent& event) {
  // The parent moves its previewed entry; the preview follows it.
  if (wxWindow* pParent = GetParent()) {
    // wxDialog does not let command events through to its parent by default, so the click is sent
    // on as a new event with the same identifier. ProcessEvent runs the parent's handler at once;
    // a posted event would be handled only after RefreshPreview had run for the old entry.
    wxCommandEvent command(wxEVT_BUTTON, event.GetId());
    command.SetEventObject(this);
    pParent->GetEventHandler()->ProcessEvent(command);
  }
  RefreshPreview();
}

// Checks the current members together with the two mode radios. At most one message appears per
// call, and bMessages false gives the verdict silently. Any result other than the two bad ones
// counts as valid.
bool CSetResizeDlg::Validate(bool bMessages) {
  int nResult = ValidateSettings(*this, IsDlgButtonChecked(this, IDC_CUSTOM),
                                 IsDlgButtonChecked(this, IDC_FILESIZE_MODE));
  if (nResult == SETTINGS_BAD_SIZE) {
    if (bMessages) {
      QuillmonMessageBox(this, quillmon::LoadLangString(quillmon::IDS_SIZE_RANGE_JA, quillmon::IDS_SIZE_RANGE_EN),
                         wxOK | wxICON_INFORMATION);
    }
    return false;
  }
  if (nResult == SETTINGS_BAD_FILESIZE) {
    if (bMessages) {
      QuillmonMessageBox(this,
                         quillmon::LoadLangString(quillmon::IDS_FILE_SIZE_RANGE_JA, quillmon::IDS_FILE_SIZE_RANGE_EN),
                         wxOK | wxICON_INFORMATION);
    }
    return false;
  }
  return true;
}

CResizeSettings CSetResizeDlg::GetNormalisedSettings() {
  // A copy of the settings part alone is normalised, so the values being edited stay as typed.
  CResizeSettings settings = *this;
  NormaliseSettings(settings, IsDlgButtonChecked(this, IDC_FILESIZE_MODE));
  return settings;
}

void CSetResizeDlg::OnOK(wxCommandEvent&) {
  // A failed check leaves the dialog open with the input untouched.
  if (!Validate(true)) return;
  // Stored before the dialog ends, so the caller finds the normalised settings once ShowModal
  // returns.
  SetSettings(GetNormalisedSettings());
  EndDialog(wxID_OK);
}

// Nothing is restored: the members keep the edits, unchecked, so the caller must go by the return
// code.
void CSetResizeDlg::OnCancel(wxCommandEvent&) { EndDialog(wxID_CANCEL); }

void CSetResizeDlg::EndModal(int nReturnCode) {
  // The preview file is the dialog's own and goes with it; one still being
  // made is dropped.
  m_maker.Cancel();
  // Comes after Cancel, so the maker is stopped before the preview file is removed, and before the
  // base class lets ShowModal return.
  DeletePreview();
  wxDialog::EndModal(nReturnCode);
}
