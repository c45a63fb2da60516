#include "modaltracker.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

#include "eventqueue.h"

int CModalTracker::Enter(wxDialog* pDialog) {
  m_arrOpen.push_back(pDialog);
  return wxID_NONE;
}

void CModalTracker::Exit(wxDialog* pDialog) {
  auto it = std::find(m_arrOpen.rbegin(), m_arrOpen.rend(), pDialog);
  if (it != m_arrOpen.rend()) m_arrOpen.erase(std::next(it).base());
  if (m_pEnding == pDialog) m_pEnding = nullptr;
}

bool CModalTracker::EndInnermost() {
  if (m_arrOpen.empty()) return false;
  wxDialog* pDialog = m_arrOpen.back();
  if (pDialog == m_pEnding) return true;  // asked already; its loop is ending
  m_pEnding = pDialog;
  if (dynamic_cast<wxMessageDialog*>(pDialog) != nullptr) {
    // GTK's own message box runs gtk_dialog_run, which only a response ends.
    platform::CloseNativeDialog(pDialog->GetHandle());
  } else {
    pDialog->EndModal(wxID_CANCEL);
  }
  return true;
}
