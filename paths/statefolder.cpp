/*
 * Decides where the state files live and makes that folder when needed. GetStateFolder gathers the
 * facts (program folder, its ownership, environment) and passes them to ChooseStateFolder, which
 * only applies the rule and touches no files. Folders are handled with a trailing '/', since names
 * are appended to them directly.
 */
#include "statefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pathfuncs.h"

namespace {

bool IsAbsolute(const char* psz) { return psz != nullptr && psz[0] == '/'; }

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Makes the folder and its missing parents; the ones made are private to
// the user, as the XDG base directory rules ask.
void MakeFolders(const std::string& strFolder) {
  std::string path;
  // Starts at 1 to pass over the root slash: "/h/u" tries "/h" and then "/h/u".
  for (size_t pos = 1; pos <= strFolder.size(); ++pos) {
    if (pos == strFolder.size() || strFolder[pos] == '/') {
      path = strFolder.substr(0, pos);
      // An existing parent is expected. Any other error ends the work without a report to the
      // caller.
      if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
  }
}

}  // namespace

bool IsProgramFolderUsers(const std::string& strProgramFolder) {
  if (strProgramFolder.empty()) return false;
  if (GetPathType(strProgramFolder + PACKAGE_MARKER_NAME) != PATH_NONE) return false;
  return access(strProgramFolder.c_str(), W_OK | X_OK) == 0;
}

std::string ChooseStateFolder(StateFile kind, const std::string& strProgramFolder,
                              bool bProgramFolderUsers, const char* pszConfigHome,
                              const char* pszStateHome, const char* pszHome) {
  if (bProgramFolderUsers) return strProgramFolder;
  const char* pszXdg = kind == STATE_LIST ? pszStateHome : pszConfigHome;
  if (IsAbsolute(pszXdg)) return WithSlash(pszXdg) + "snapfit/";
  if (IsAbsolute(pszHome)) {
    // With the home "/home/u" the photo list goes to "/home/u/.local/state/snapfit/".
    return WithSlash(pszHome) + (kind == STATE_LIST ? ".local/state/snapfit/" : ".config/snapfit/");
  }
  return strProgramFolder;
}

std::string GetStateFolder(StateFile kind) {
  std::string strProgramFolder;
  GetModuleFolder(strProgramFolder);
  const bool bUsers = IsProgramFolderUsers(strProgramFolder);
  std::string folder = ChooseStateFolder(kind, strProgramFolder, bUsers,
                                         std::getenv("XDG_CONFIG_HOME"),
                                         std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  // A folder that differs came from an XDG or home branch, so it ends with '/' and one character
  // can be cut.
  if (folder != strProgramFolder) MakeFolders(folder.substr(0, folder.size() - 1));
  return folder;
}
