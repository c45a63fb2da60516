// CSetResizeDlg: the modal dialog in which the user edits the resize
// settings (its CResize part) while seeing the result on one of the list's
// pictures. The previous and next buttons send commands 213 and 214 to the
// parent, which moves *ppPreviewEntry; the dialog reads it on every redraw.
#pragma once

#include <wx/dialog.h>

#include "resize.h"

class CImgThumb;

class CSetResizeDlg : public wxDialog, public CResize {
 public:
  // nTemplate: 138 (Japanese) or 1504 (English).
  CSetResizeDlg(int nTemplate, wxWindow* pParent, CImgThumb** ppPreviewEntry);
  ~CSetResizeDlg() override;

  // ShowModal() returns wxID_OK when the caller is to copy the eight
  // settings out.

 private:
  CImgThumb** m_ppPreviewEntry;
};
