// The image list: adding, removing and browsing entries, and IMG.DAT.
#include "childview.h"
#include "thumblistbox.h"

bool CChildView::AddImage(const std::string&) { return false; }
void CChildView::RemoveImage(int) {}
void CChildView::RemoveImages(bool) {}
void CChildView::ShowPrevImage() {}
void CChildView::ShowNextImage() {}
void CChildView::DiscardPreview() { m_nPreview = -1; }
void CChildView::LoadImageList() {}
void CChildView::SaveImageList() {}
void CChildView::OnRowClick(int) {}
