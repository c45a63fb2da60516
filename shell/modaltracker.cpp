#include "modaltracker.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

#include "eventqueue.h"
#include "trace.h"

namespace {

// What a modal dialog shows as it starts: a message box's text; another
// dialog's title and the places of its numbered controls in its client area.
void TraceDialog(wxDialog* pDialog) {
  if (!platform::TraceEnabled()) return;
  if (auto* pMessage = dynamic_cast<wxMessageDialog*>(pDialog)) {
    platform::Trace("message " + pMessage->GetMessage().utf8_string());
    return;
  }
  platform::Trace("modal " + pDialog->GetTitle().utf8_string());
  for (wxWindow* pChild : pDialog->GetChildren()) {
    if (pChild->GetId() < 0) continue;
    wxRect rc = pChild->GetRect();
    platform::Trace("control " + std::to_string(pChild->GetId()) + " " + std::to_string(rc.x) + " " +
                    std::to_string(rc.y) + " " + std::to_string(rc.width) + " " +
                    std::to_string(rc.height));
  }
}

}  // namespace

int CModalTracker::Enter(wxDialog* pDialog) {
  m_arrOpen.push_back(pDialog);
  ++s_nOpen;
  TraceDialog(pDialog);
  return wxID_NONE;
}

void CModalTracker::Exit(wxDialog* pDialog) {
  platform::Trace("modal-end " + pDialog->GetTitle().utf8_string());
  auto it = std::find(m_arrOpen.rbegin(), m_arrOpen.rend(), pDialog);
  if (it != m_arrOpen.rend()) {
    m_arrOpen.erase(std::next(it).base());
    --s_nOpen;
  }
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
