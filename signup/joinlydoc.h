// Joinly's document: it holds no data and is never modified, so closing the
// window never asks to save.
#pragma once

#include <wx/docview.h>

class CJoinlyDoc : public wxDocument {
 public:
  bool OnNewDocument() override;

 private:
  wxDECLARE_DYNAMIC_CLASS(CJoinlyDoc);
};
