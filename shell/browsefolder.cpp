// The folder chooser behind BrowseForFolder (declared with the path
// functions, which need no window).
#include "browsefolder.h"

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "pathfuncs.h"

namespace {

std::function<bool(const std::string&, std::string&)>& Hook() {
  static std::function<bool(const std::string&, std::string&)> s_hook;
  return s_hook;
}

}  // namespace

void SetBrowseForFolderHook(std::function<bool(const std::string&, std::string&)> hook) {
  Hook() = std::move(hook);
}

bool BrowseForFolder(const std::string& strPrompt, std::string& strFolder) {
  if (Hook()) return Hook()(strPrompt, strFolder);
  // Owned by the main window, starting from the whole file system.
  wxWindow* pOwner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  wxDirDialog dialog(pOwner, wxString::FromUTF8(strPrompt), wxEmptyString,
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  // File-system bytes, as the paths of the list are.
  std::string chosen(dialog.GetPath().fn_str());
  if (chosen.empty()) return false;
  strFolder = chosen;
  return true;
}
