// The folder chooser behind BrowseForFolder (declared with the path
// functions, which need no window).
#include <wx/dirdlg.h>

#include "pathfuncs.h"

bool BrowseForFolder(const std::string& strPrompt, std::string& strFolder) {
  wxDirDialog dialog(nullptr, wxString::FromUTF8(strPrompt), wxString::FromUTF8(strFolder),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  std::string chosen = dialog.GetPath().ToStdString(wxConvUTF8);
  if (chosen.empty()) return false;
  strFolder = chosen;
  return true;
}
