#include "thumblistbox.h"

#include "imgthumb.h"

CImgThumbListBox::CImgThumbListBox(wxWindow* pParent, int nId)
    : wxVListBox(pParent, nId, wxPoint(0, 0), wxSize(100, 100), wxLB_MULTIPLE | wxBORDER_NONE) {}

int CImgThumbListBox::AddRow(CImgThumb* pEntry) {
  m_arrEntries.push_back(pEntry);
  SetItemCount(m_arrEntries.size());
  return static_cast<int>(m_arrEntries.size()) - 1;
}

void CImgThumbListBox::DeleteRow(int nIndex) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_arrEntries.size()) return;
  m_arrEntries.erase(m_arrEntries.begin() + nIndex);
  SetItemCount(m_arrEntries.size());
}

CImgThumb* CImgThumbListBox::GetRowEntry(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_arrEntries.size()) return nullptr;
  return m_arrEntries[static_cast<size_t>(nIndex)];
}

void CImgThumbListBox::OnDrawItem(wxDC&, const wxRect&, size_t) const {}

wxCoord CImgThumbListBox::OnMeasureItem(size_t) const { return 100; }
