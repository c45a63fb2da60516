#include "dlgtemplate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "accessible.h"

int DlgItemWindowId(int nId) {
  if (nId == 1) return wxID_OK;
  if (nId == 2) return wxID_CANCEL;
  return nId < 0 ? wxID_ANY : nId;
}

void SetDlgTemplateFont(wxDialog* pDlg, int cx, int cy) {
  // Liberation Sans has Arial's metrics, so dialog units come out near the
  // template's in every locale (the desktop's "Sans" is a CJK face in a
  // Japanese locale, with much taller lines); Japanese text falls back to
  // the CJK face glyph by glyph.
  wxFont font(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
              "Liberation Sans");
  if (!font.IsOk()) {
    font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(8);
  }
  pDlg->SetFont(font);
  pDlg->SetClientSize(pDlg->ConvertDialogToPixels(wxSize(cx, cy)));
}

void SetDlgItemAccessibleName(wxWindow* pDlg, int nId, const char* pszName) {
  if (wxWindow* pWnd = pDlg->FindWindow(nId)) platform::SetAccessibleName(pWnd->GetHandle(), pszName);
}

wxRect DlgUnitRect(wxWindow* pDlg, int x, int y, int cx, int cy) {
  wxPoint pt = pDlg->ConvertDialogToPixels(wxPoint(x, y));
  // The far edge is converted too, so neighbouring controls meet exactly.
  wxPoint ptEnd = pDlg->ConvertDialogToPixels(wxPoint(x + cx, y + cy));
  return wxRect(pt, wxSize(ptEnd.x - pt.x, ptEnd.y - pt.y));
}

void CreateDlgItems(wxDialog* pDlg, const DlgItem* pItems, size_t nCount, bool bJapanese) {
  for (size_t i = 0; i < nCount; ++i) {
    const DlgItem& item = pItems[i];
    int x = (!bJapanese && item.xEnglish >= 0) ? item.xEnglish : item.x;
    int cx = (!bJapanese && item.cxEnglish >= 0) ? item.cxEnglish : item.cx;
    wxRect rc = DlgUnitRect(pDlg, x, item.y, cx, item.cy);
    wxString text = wxString::FromUTF8(bJapanese ? item.pszJapanese : item.pszEnglish);
    int id = DlgItemWindowId(item.nId);
    wxPoint pos = rc.GetPosition();
    wxSize size = rc.GetSize();
    wxWindow* pWnd = nullptr;
    switch (item.nKind) {
      case DI_BUTTON:
      case DI_DEFBUTTON: {
        // Made without its id first: GTK would show its own translated
        // caption for an OK or Cancel button whose text is the stock one
        // ("OK(O)" in Japanese) instead of the template's text.
        auto* pButton = new wxButton(pDlg, wxID_ANY, text, pos, size);
        pButton->SetId(id);
        if (item.nKind == DI_DEFBUTTON) pButton->SetDefault();
        break;
      }
      case DI_GROUPBOX:
        new wxStaticBox(pDlg, id, text, pos, size);
        break;
      case DI_RADIO_GROUP:
        pWnd = new wxRadioButton(pDlg, id, text, pos, size, wxRB_GROUP);
        break;
      case DI_RADIO:
        pWnd = new wxRadioButton(pDlg, id, text, pos, size);
        break;
      case DI_CHECK:
        pWnd = new wxCheckBox(pDlg, id, text, pos, size);
        break;
      case DI_NUMBER_EDIT:
        new wxTextCtrl(pDlg, id, text, pos, size, 0, wxTextValidator(wxFILTER_DIGITS));
        break;
      case DI_TEXT:
        pWnd = new wxStaticText(pDlg, id, text, pos, size, wxST_NO_AUTORESIZE);
        break;
      case DI_TEXT_CENTRE:
        new wxStaticText(pDlg, id, text, pos, size, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        break;
      case DI_TEXT_RIGHT:
        new wxStaticText(pDlg, id, text, pos, size, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        break;
      case DI_SLIDER:
        new wxSlider(pDlg, id, 0, 0, 100, pos, size, wxSL_HORIZONTAL);
        break;
      case DI_OWNERDRAWN:
        new wxWindow(pDlg, id, pos, size, wxBORDER_NONE);
        break;
    }
    // The toolkit cannot clip a radio or check box: one that needs more room
    // than the template gives keeps its line's centre and grows to its mark's
    // height and its text's width. A fixed text grows likewise instead of
    // losing its last letters.
    if (pWnd != nullptr && !text.empty()) {
      wxSize sizeBest = pWnd->GetBestSize();
      if (sizeBest.y > size.y || sizeBest.x > size.x) {
        int cy = std::max(size.y, sizeBest.y);
        pWnd->SetSize(pos.x, pos.y - (cy - size.y) / 2, std::max(size.x, sizeBest.x), cy);
      }
    }
  }
}

int GetDlgItemNumber(wxWindow* pDlg, int nId) {
  auto* pEdit = dynamic_cast<wxTextCtrl*>(pDlg->FindWindow(nId));
  if (pEdit == nullptr) return 0;
  std::string text = pEdit->GetValue().ToStdString(wxConvUTF8);
  const char* psz = text.c_str();
  while (*psz == ' ') ++psz;
  if (*psz == '\0') return 0;
  char* pEnd = nullptr;
  errno = 0;
  long long n = std::strtoll(psz, &pEnd, 10);
  while (*pEnd == ' ') ++pEnd;
  if (errno != 0 || *pEnd != '\0' || n < INT_MIN || n > INT_MAX) return 0;
  return static_cast<int>(n);
}

void SetDlgItemNumber(wxWindow* pDlg, int nId, int nValue) {
  if (auto* pEdit = dynamic_cast<wxTextCtrl*>(pDlg->FindWindow(nId))) {
    pEdit->ChangeValue(wxString::Format("%d", nValue));
  }
}

bool IsDlgButtonChecked(wxWindow* pDlg, int nId) {
  wxWindow* pWnd = pDlg->FindWindow(nId);
  if (auto* pRadio = dynamic_cast<wxRadioButton*>(pWnd)) return pRadio->GetValue();
  if (auto* pCheck = dynamic_cast<wxCheckBox*>(pWnd)) return pCheck->GetValue();
  return false;
}

void CheckDlgButton(wxWindow* pDlg, int nId, bool bCheck) {
  wxWindow* pWnd = pDlg->FindWindow(nId);
  if (auto* pRadio = dynamic_cast<wxRadioButton*>(pWnd)) {
    pRadio->SetValue(bCheck);
  } else if (auto* pCheck = dynamic_cast<wxCheckBox*>(pWnd)) {
    pCheck->SetValue(bCheck);
  }
}

void EnableDlgItem(wxWindow* pDlg, int nId, bool bEnable) {
  if (wxWindow* pWnd = pDlg->FindWindow(nId)) pWnd->Enable(bEnable);
}
