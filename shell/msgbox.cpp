/*
 * Shows message boxes through wxMessageBox, unless a hook is set: it then receives text and style,
 * and its result is returned as the answer.
 */
#include "msgbox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {

std::function<int(const std::string&, long)>& Hook() {
  static std::function<int(const std::string&, long)> s_hook;
  return s_hook;
}

}  // namespace

int QuillmonMessageBox(wxWindow* pParent, const std::string& strText, long nStyle) {
  if (Hook()) return Hook()(strText, nStyle);
  wxString caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
  return wxMessageBox(wxString::FromUTF8(strText), caption, nStyle, pParent);
}

// An empty function restores the real boxes.
void SetMessageBoxHook(std::function<int(const std::string&, long)> hook) {
  Hook() = std::move(hook);
}
