// The folder chooser behind BrowseForFolder (declared with the path
// functions, which need no window).
#include "browsefolder.h"

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "eventqueue.h"
#include "pathfuncs.h"
#include "trace.h"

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
  // Owned by the main window. A title is one line: it shows the prompt's
  // first line, and the whole prompt stands in the chooser. Without
  // wxDD_DIR_MUST_EXIST the chooser offers to make a new folder and makes a
  // typed one that does not exist yet.
  wxWindow* pOwner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  const wxString prompt = wxString::FromUTF8(strPrompt);
  const wxString title = prompt.BeforeFirst('\n');
  wxString start;
  if (GetPathType(strFolder) == PATH_FOLDER) start = wxString(strFolder.c_str(), *wxConvFileName);
  wxDirDialog dialog(pOwner, title, start, wxDD_DEFAULT_STYLE);
  platform::SetChooserNote(dialog.GetHandle(), strPrompt.c_str());
  platform::Trace("chooser " + title.utf8_string() + " | " + strFolder);
  if (dialog.ShowModal() != wxID_OK) return false;
  // File-system bytes, as the paths of the list are.
  std::string chosen(dialog.GetPath().fn_str());
  if (chosen.empty()) return false;
  strFolder = chosen;
  return true;
}
