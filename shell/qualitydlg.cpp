#include "qualitydlg.h"

#include <wx/slider.h>

#include "dlgtemplate.h"

namespace {

// Half the width of the toolkit's slider thumb, in pixels.
const int kThumbHalfWidth = 10;
// Positions moved by a click in the channel, a fifth of the range as the
// trackbar has it.
const int kChannelPage = 20;

// Templates 141 and 1502: 229 x 62 dialog units.
const DlgItem kQualityTemplate[] = {
    {1, DI_DEFBUTTON, "閉じる", "Close", 89, 40, 50, 14},
    {1028, DI_TEXT_CENTRE, "", "", 91, 8, 46, 8},
    {-1, DI_TEXT_RIGHT, "1", "1", 10, 22, 10, 8},
    {1026, DI_SLIDER, "", "", 26, 18, 177, 16},
    {-1, DI_TEXT, "100", "100", 204, 22, 14, 8},
};

}  // namespace

CQualityDlg::CQualityDlg(int nTemplate, wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY,
               nTemplate == 141 ? wxString::FromUTF8("JPEG再圧縮時の品質の設定")
                                : wxString("Jpeg Quality"),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  SetDlgTemplateFont(this, 229, 62);
  CreateDlgItems(this, kQualityTemplate, sizeof kQualityTemplate / sizeof kQualityTemplate[0],
                 nTemplate == 141);
  m_pSlider = static_cast<wxSlider*>(FindWindow(IDC_SLIDER));
  Centre();
  SetEscapeId(wxID_OK);
  Bind(wxEVT_INIT_DIALOG, &CQualityDlg::OnInitDialog, this);
  m_pSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &CQualityDlg::OnHScroll, this);
  m_pSlider->Bind(wxEVT_SCROLL_THUMBRELEASE, &CQualityDlg::OnHScroll, this);
  m_pSlider->Bind(wxEVT_LEFT_DOWN, &CQualityDlg::OnSliderLButtonDown, this);
  m_pSlider->Bind(wxEVT_LEFT_DCLICK, &CQualityDlg::OnSliderLButtonDown, this);
}

void CQualityDlg::OnInitDialog(wxInitDialogEvent&) {
  m_pSlider->SetRange(1, 100);
  if (m_pQuality != nullptr) m_pSlider->SetValue(*m_pQuality);
  ShowValue();
}

void CQualityDlg::ShowValue() {
  if (m_pQuality != nullptr) FindWindow(IDC_VALUE)->SetLabel(wxString::Format("%d", *m_pQuality));
}

void CQualityDlg::OnHScroll(wxScrollEvent& event) {
  // A drag in progress or a thumb let go at a position.
  if (m_pQuality != nullptr) {
    *m_pQuality = event.GetPosition();
    ShowValue();
  }
  event.Skip();
}

void CQualityDlg::OnSliderLButtonDown(wxMouseEvent& event) {
  // GTK moves the thumb to a click in the channel and reports it as a drag.
  // A press on the thumb goes on to the toolkit; a press beside it pages
  // towards the pointer, as the trackbar does, and the quality stays.
  int nRange = m_pSlider->GetMax() - m_pSlider->GetMin();
  int nTravel = m_pSlider->GetClientSize().x - 2 * kThumbHalfWidth;
  int xThumb = kThumbHalfWidth;
  if (nRange > 0) xThumb += (m_pSlider->GetValue() - m_pSlider->GetMin()) * nTravel / nRange;
  int dx = event.GetX() - xThumb;
  if (dx >= -kThumbHalfWidth && dx <= kThumbHalfWidth) {
    event.Skip();
    return;
  }
  m_pSlider->SetFocus();
  m_pSlider->SetValue(m_pSlider->GetValue() + (dx < 0 ? -kChannelPage : kChannelPage));
}
