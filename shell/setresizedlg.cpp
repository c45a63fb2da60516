// A minimal stand-in: OK and Cancel only, the settings pass through as given.
#include "setresizedlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

CSetResizeDlg::CSetResizeDlg(int nTemplate, wxWindow* pParent, CImgThumb** ppPreviewEntry)
    : wxDialog(pParent, nTemplate, nTemplate == 138 ? wxString::FromUTF8("縮小の設定")
                                                    : wxString("Resize Settings")),
      m_ppPreviewEntry(ppPreviewEntry) {
  auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
  pSizer->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 8);
  pSizer->Add(new wxButton(this, wxID_CANCEL, nTemplate == 138 ? wxString::FromUTF8("キャンセル")
                                                               : wxString("Cancel")),
              0, wxALL, 8);
  SetSizerAndFit(pSizer);
}

CSetResizeDlg::~CSetResizeDlg() = default;
