/*
 * Splits path strings, asks the file system what a name holds, and finds free names. The splitting
 * functions work on the text alone; FindExtension decides where the extension starts for both
 * halves, so stem plus extension always gives back the path. The naming functions count upwards
 * until GetPathType answers PATH_NONE. They reserve nothing, so the code that creates the file
 * must itself cope with a name taken in between.
 */
#include "pathfuncs.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "elfversion.h"
#include "sysinfo.h"

namespace {

// Position of the extension's dot, or path.size() when there is none: the
// last dot that no separator or space follows.
size_t FindExtension(const std::string& path) {
  // "x.tar.gz" gives 5, the last dot. In "/a.b/c" the dot at 2 is dropped at the next slash, so
  // the result is the size, 6.
  size_t dot = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '/' || path[i] == ' ')
      dot = std::string::npos;
    else if (path[i] == '.')
      dot = i;
  }
  return dot == std::string::npos ? path.size() : dot;
}

}  // namespace

std::string GetPathExtension(const std::string& path) {
  // Without an extension the position equals the size, which substr accepts and answers with an
  // empty string.
  return path.substr(FindExtension(path));
}

std::string GetPathWithoutExtension(const std::string& path) {
  return path.substr(0, FindExtension(path));
}

std::string GetPathFolder(const std::string& path) {
  const size_t nSlash = path.find_last_of('/');
  if (nSlash == std::string::npos) return std::string();
  // Keeps the slash for a file in the root, where cutting it would leave an empty string.
  return path.substr(0, nSlash == 0 ? 1 : nSlash);
}

std::string GetPathFileName(const std::string& path) {
  // A component starts after a '/' that is followed by something other than
  // another '/' or the end, so "/a/b/" gives "b/".
  size_t start = 0;
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty path.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] == '/' && path[i + 1] != '/') start = i + 1;
  }
  return path.substr(start);
}

int GetPathType(const std::string& path) {
  if (path.empty()) return PATH_NONE;
  struct stat st {};
  // lstat looks at the name itself, so a dangling link is still found. Any failure of lstat counts
  // as PATH_NONE, not only a missing name.
  if (lstat(path.c_str(), &st) != 0) return PATH_NONE;
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder is a folder; any other link, even a dangling one,
    // makes the name taken.
    struct stat target {};
    return (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) ? PATH_FOLDER
                                                                         : PATH_FILE;
  }
  return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_FILE;
}

uint64_t GetPathFileSize(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a file gives the size of its target.
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void MakeTempFileNameAt(std::string& strPath, const std::string& strFolder,
                        uint32_t dwTick, const std::string& strExtension) {
  char base[16];
  std::snprintf(base, sizeof base, "%08X", dwTick);
  const std::string& ext = strExtension.empty() ? std::string("tmp") : strExtension;
  for (uint64_t n = 0;; ++n) {
    char counter[24];
    std::snprintf(counter, sizeof counter, "_%llX", static_cast<unsigned long long>(n));
    // Tick 0x1A2B in "/tmp/" with ".jpg" gives "/tmp/00001A2B_0.jpg". No dot is added: an empty
    // extension gives "/tmp/00001A2B_0tmp".
    std::string candidate = strFolder + base + counter + ext;
    if (GetPathType(candidate) == PATH_NONE) {
      strPath = candidate;
      return;
    }
  }
}

void MakeTempFileName(std::string& strPath, const std::string& strExtension) {
  MakeTempFileNameAt(strPath, platform::GetTempFolder(), platform::GetTickCount(),
                     strExtension);
}

std::string MakeNumberedPath(const std::string& strPath, uint64_t n) {
  return GetPathWithoutExtension(strPath) + "_" + std::to_string(n) + GetPathExtension(strPath);
}

void MakeUniquePath(std::string& strPath, CUniquePathCache& cache) {
  if (GetPathType(strPath) == PATH_NONE) return;
  const std::string ext = GetPathExtension(strPath);
  const std::string stem = GetPathWithoutExtension(strPath) + "_";
  // A reference into the cache, keyed by the path as asked for, so the loop's counting is kept.
  // With "_0" and "_1" taken it stops at 2, and the next call for that path tests 2 again, since
  // the name may not have been used.
  uint64_t& n = cache.Next(strPath);
  for (;; ++n) {
    std::string candidate = stem + std::to_string(n) + ext;
    if (GetPathType(candidate) == PATH_NONE) {
      strPath = std::move(candidate);
      return;
    }
  }
}

void MakeUniquePath(std::string& strPath) {
  CUniquePathCache cache;
  MakeUniquePath(strPath, cache);
}

void GetModuleFolder(std::string& strFolder) {
  std::string exe = platform::GetExecutablePath();
  size_t slash = exe.rfind('/');
  // The slash stays so that callers can append a file name directly; a path without one gives an
  // empty folder.
  strFolder = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

bool GetFileVersion(const std::string& strPath, uint32_t* pdwFileVersionMS,
                    uint32_t* pdwFileVersionLS) {
  uint32_t ms = 0, ls = 0;
  if (!platform::ReadElfFileVersion(strPath, ms, ls)) return false;
  if (pdwFileVersionMS) *pdwFileVersionMS = ms;
  if (pdwFileVersionLS) *pdwFileVersionLS = ls;
  return true;
}
