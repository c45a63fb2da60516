/*
 * Expands a path into file paths by a recursive walk, sorting each child into file, folder or link
 * to a folder. The starting path is judged by GetPathType alone, while children go through KindOf
 * first, which keeps links apart from real folders.
 */
#include "collectfiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "pathfuncs.h"

namespace {

enum class EntryKind { File, Folder, FolderLink };

EntryKind KindOf(const std::string& full, const dirent* e) {
  unsigned char type = e->d_type;
  if (type == DT_UNKNOWN) {
    // Some file systems do not report the type in the listing.
    struct stat st {};
    // An entry that cannot be examined counts as a file, so it is still listed.
    if (lstat(full.c_str(), &st) != 0) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    type = S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
  }
  if (type == DT_DIR) return EntryKind::Folder;
  // A link to a file, or one that leads nowhere, falls through and counts as a file.
  if (type == DT_LNK && GetPathType(full) == PATH_FOLDER) return EntryKind::FolderLink;
  return EntryKind::File;
}

}  // namespace

bool CollectFiles(const std::string& path, std::vector<std::string>& arr, bool bRecursive) {
  switch (GetPathType(path)) {
    case PATH_NONE:
      return false;
    case PATH_FILE:
      arr.push_back(path);
      return true;
    default:
      break;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  bool ok = true;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string full = path + "/" + e->d_name;
    EntryKind kind = KindOf(full, e);
    if (kind == EntryKind::File) {
      arr.push_back(full);
    } else if (kind == EntryKind::Folder && bRecursive) {
      if (!CollectFiles(full, arr, bRecursive)) {
        ok = false;
        // Leaving the loop instead of returning lets closedir run on failure too.
        break;
      }
    }
  }
  closedir(dir);
  return ok;
}
