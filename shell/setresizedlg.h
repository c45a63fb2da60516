// CSetResizeDlg: the modal dialog in which the user edits the resize
// settings (its CResizeSettings part) while seeing the result on one of the list's
// pictures. The previous and next buttons send commands 213 and 214 to the
// parent, which moves *ppPreviewEntry; the dialog reads it on every redraw.
#pragma once

#include <wx/cursor.h>
#include <wx/dialog.h>

#include <memory>

#include "img.h"
#include "previewmaker.h"
#include "resize.h"
#include "settingsform.h"

class CImgThumb;

class CSetResizeDlg : public wxDialog, public CResizeSettings {
 public:
  // Control ids of the template.
  enum {
    IDC_PREVIEW = 1001,
    IDC_FILESIZE_MODE = 1010,
    IDC_CUSTOM = IDC_SIZE_CUSTOM,  // 1018
    IDC_ARROWS = 1019,             // where the two arrow buttons go
    IDC_NAVIGATOR = 1020,
    IDC_CUSTOM_WIDTH = 1021,
    IDC_CUSTOM_HEIGHT = 1022,
    IDC_QUALITY_BTN = 1025,
    IDC_FILESIZE_KB = 1034,
    IDC_QUALITY_MODE = 1035,
    IDC_FURTHER_BTN = 1036,
    IDC_RESULT_SIZE = 1038,
    IDC_RESULT_BYTES = 1039,
    IDC_PREV = 213,
    IDC_NEXT = 214,
    IDC_PORTRAIT = 218,
  };

  // nTemplate: 138 (Japanese) or 1504 (English).
  CSetResizeDlg(int nTemplate, wxWindow* pParent, CImgThumb** ppPreviewEntry);
  ~CSetResizeDlg() override;

  // ShowModal() returns wxID_OK when the caller is to copy the settings out.
  const CResizeSettings& GetSettings() const { return *this; }
  void SetSettings(const CResizeSettings& settings) { CResizeSettings::operator=(settings); }

  // The settings or the entry changed: a new preview is made on the worker
  // once the dialog's events are handled (several changes in a row make one),
  // superseding any under way. The picture shown and its size and byte count
  // stay until the new one arrives; invalid settings empty them at once.
  void RefreshPreview();
  // Checks the settings for OK; with bMessages the reason is shown. Only
  // reports: the record is left as it is.
  using wxDialog::Validate;
  bool Validate(bool bMessages);
  // The settings a preview or OK uses, in the form OK hands out: in quality
  // mode (no size limit) the limit is 0. The number in the limit's edit
  // stays for a later switch back.
  CResizeSettings GetNormalisedSettings();

  // What the preview shows now (for tests and diagnostics).
  bool HasResult() const { return m_pResultImg != nullptr; }
  // The temporary JPEG the picture shown was read from (empty: none).
  const std::string& GetResultFile() const { return m_resultFile.GetPath(); }
  // A preview for the current settings is still being made.
  bool IsPreviewPending() const { return m_bStartPosted || m_maker.IsBusy(); }
  CSize GetResultSize() const { return m_sizeResult; }
  CSize GetPan() const { return m_ptPan; }
  CRect GetShownRect() const { return m_rcShown; }
  CRect GetNavigatorFrame() const { return m_rcNaviFrame; }
  CRect GetNavigatorImageRect() const { return m_rcNaviImage; }
  // How many times the dialog started resizing the previewed picture, and
  // how many results it showed.
  int GetPreviewBuildCount() const { return m_nBuilds; }
  int GetPreviewShownCount() const { return m_nShown; }

  void EndModal(int nReturnCode) override;

 private:
  void CreateControls(bool bJapanese);
  void OnInitDialog(wxInitDialogEvent& event);
  void OnSizeRadio(wxCommandEvent& event);
  void OnPortrait(wxCommandEvent& event);
  void OnCustomWidth(wxCommandEvent& event);
  void OnCustomHeight(wxCommandEvent& event);
  void OnFileSizeMode(wxCommandEvent& event);
  void OnQualityMode(wxCommandEvent& event);
  void OnFileSizeKB(wxCommandEvent& event);
  void OnQualityButton(wxCommandEvent& event);
  void OnFurtherButton(wxCommandEvent& event);
  void OnPrevNext(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void EnableLimitControls();

  // setresizedlg_preview.cpp
  // Starts the preview for the current settings and entry, or empties it
  // when they give none.
  void StartPreview();
  // Shows a finished preview: picture, navigator picture, size and bytes.
  void OnPreviewResult(PreviewResult&& result);
  // Deletes the shown preview (file and pictures) and empties its texts.
  void DeletePreview();
  // Where the shown result, its pan and the navigator's frame go, and
  // whether the navigator is shown; called when the result, the pan or the
  // areas' sizes change. Drawing only reads what it decided.
  void LayoutPreview();
  void OnPreviewAreaSize(wxSizeEvent& event);
  // The shown part of the result in an area of sizeArea; keeps the pan
  // inside the result.
  void ComputeShownRect(const wxSize& sizeArea);
  void DrawPreview(wxDC& dc, const wxSize& sizeArea);
  void DrawNavigator(wxDC& dc, const wxSize& sizeArea);
  void OnPaintPreview(wxPaintEvent& event);
  void OnPaintNavigator(wxPaintEvent& event);
  void OnNavigatorMouseMove(wxMouseEvent& event);
  void OnNavigatorLButtonDown(wxMouseEvent& event);

  CImgThumb** m_ppPreviewEntry;
  bool m_bJapanese;
  wxWindow* m_pPreviewArea = nullptr;
  wxWindow* m_pNavigatorWnd = nullptr;
  wxCursor m_cursorHand;  // shown over the navigator's frame
  wxWindow* m_pPrevButton = nullptr;
  wxWindow* m_pNextButton = nullptr;
  std::unique_ptr<CImg> m_pResultImg;
  CTempFile m_resultFile;  // the file m_pResultImg was read from
  std::unique_ptr<CImg> m_pNavigatorImg;
  CSize m_sizeResult;
  CSize m_ptPan;
  CRect m_rcShown;
  CRect m_rcNaviImage;
  CRect m_rcNaviFrame;
  CPreviewMaker m_maker;
  // StartPreview is posted and has not run yet.
  bool m_bStartPosted = false;
  int m_nBuilds = 0;
  int m_nShown = 0;
};
