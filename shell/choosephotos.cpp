/*
 * Asks the user for picture files or a folder through the wxWidgets dialogs and returns the choice
 * as file-system bytes. Both choosers first look at one shared hook, which answers in place of the
 * dialog while it is set. The caller's output is written by the dialog path only after the user
 * has confirmed.
 */
#include "choosephotos.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "pathfuncs.h"
#include "quillmonstrings.h"
#include "trace.h"

namespace {

// The hook lives in a function-local static, so it is constructed on first use and is ready
// whenever SetChoosePhotosHook is called. An empty function tests as false and lets the dialogs
// through.
std::function<bool(bool, std::vector<std::string>&)>& Hook() {
  static std::function<bool(bool, std::vector<std::string>&)> s_hook;
  return s_hook;
}

// The chooser's filter: every extension the intake reads, in both cases
// (the chooser's patterns are case-sensitive).
wxString PictureWildcard() {
  // Keep these in lower case: the loop derives the upper-case form, so jpg gives "*.jpg;*.JPG". A
  // mixed form such as "Jpg" is not matched.
  static const char* const kExtensions[] = {"jpg", "jpeg", "jpe", "jfif", "heic", "heif",
                                            "png", "webp", "tif", "tiff"};
  wxString patterns;
  for (const char* pszExt : kExtensions) {
    const wxString ext(pszExt);
    for (const wxString& one : {ext, ext.Upper()}) {
      if (!patterns.empty()) patterns += ";";
      patterns += "*." + one;
    }
  }
  using namespace quillmon;
  const wxString name = wxString::FromUTF8(LoadLangString(IDS_PICTURE_FILTER_JA, IDS_PICTURE_FILTER_EN));
  return name + "|" + patterns;
}

// Anything that is not an existing folder becomes an empty string, which leaves the starting place
// to the dialog.
wxString StartFolder(const std::string& strStart) {
  return GetPathType(strStart) == PATH_FOLDER ? wxString(strStart.c_str(), *wxConvFileName) : wxString();
}

}  // namespace

void SetChoosePhotosHook(std::function<bool(bool, std::vector<std::string>&)> hook) {
  Hook() = std::move(hook);
}

bool ChoosePhotoFiles(wxWindow* pParent, const std::string& strStart, std::vector<std::string>& arrPaths) {
  if (Hook()) return Hook()(false, arrPaths);
  using namespace quillmon;
  const wxString title = wxString::FromUTF8(LoadLangString(IDS_CHOOSE_PHOTOS_JA, IDS_CHOOSE_PHOTOS_EN));
  wxFileDialog dialog(pParent, title, StartFolder(strStart), wxEmptyString, PictureWildcard(),
                      wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  platform::Trace("chooser " + title.utf8_string() + " | " + strStart);
  if (dialog.ShowModal() != wxID_OK) return false;
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  // Cleared only after OK, so a cancel leaves the caller's list untouched.
  arrPaths.clear();
  for (const wxString& path : chosen) {
    // A name that cannot be converted to file-system bytes comes out empty and is skipped; if no
    // name is left, the result is false, as on cancel.
    const wxCharBuffer bytes = path.fn_str();
    if (bytes.data() != nullptr && bytes.length() > 0) arrPaths.emplace_back(bytes.data(), bytes.length());
  }
  return !arrPaths.empty();
}

bool ChoosePhotoFolder(wxWindow* pParent, const std::string& strStart, std::string& strFolder) {
  if (Hook()) {
    std::vector<std::string> arrPaths;
    // The hook answers with a list, but only its first path is used as the folder.
    if (!Hook()(true, arrPaths) || arrPaths.empty()) return false;
    strFolder = arrPaths.front();
    return true;
  }
  using namespace quillmon;
  const wxString title = wxString::FromUTF8(LoadLangString(IDS_CHOOSE_FOLDER_JA, IDS_CHOOSE_FOLDER_EN));
  wxDirDialog dialog(pParent, title, StartFolder(strStart), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  platform::Trace("chooser " + title.utf8_string() + " | " + strStart);
  if (dialog.ShowModal() != wxID_OK) return false;
  std::string chosen(dialog.GetPath().fn_str());
  if (chosen.empty()) return false;
  strFolder = chosen;
  return true;
}
