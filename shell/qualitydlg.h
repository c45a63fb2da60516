// CQualityDlg: the fixed JPEG quality of the settings being edited, set by
// dragging a slider 1..100. Only dragging the thumb changes the quality;
// keys and clicks in the channel move the slider alone.
#pragma once

#include <wx/dialog.h>

class wxSlider;

class CQualityDlg : public wxDialog {
 public:
  enum {
    IDC_SLIDER = 1026,
    IDC_VALUE = 1028,
  };

  // nTemplate: 141 (Japanese) or 1502 (English). Set m_pQuality before the
  // dialog is shown.
  CQualityDlg(int nTemplate, wxWindow* pParent);

  int* m_pQuality = nullptr;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnHScroll(wxScrollEvent& event);
  void OnSliderLButtonDown(wxMouseEvent& event);
  void ShowValue();

  wxSlider* m_pSlider = nullptr;
};
