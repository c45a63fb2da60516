#include "namedlock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

constexpr char kLockFolderName[] = "snapfit";

// A folder (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

// Makes the folder with mode 0700 when missing; true when it exists as a
// folder afterwards.
bool MakeFolder(const std::string& strPath) {
  if (mkdir(strPath.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  return false;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return std::string();
}

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string LockFolder() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/' && IsPrivateFolder(run))
    return WithSlash(run);
  std::string cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
    cache = xdg;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return std::string();
    cache = WithSlash(home) + ".cache";
  }
  // The cache folder itself is the user's own (in the home folder); only the
  // lock folder inside must be private.
  std::string folder = WithSlash(cache) + kLockFolderName;
  if (!MakeFolder(cache) || !MakeFolder(folder) || !IsPrivateFolder(folder)) return std::string();
  return folder + '/';
}

std::string CNamedLock::LockFilePath(const std::string& strName) {
  std::string folder = LockFolder();
  if (folder.empty()) return std::string();
  return folder + strName + "-" + std::to_string(getuid()) + ".lock";
}

bool CNamedLock::Acquire(const std::string& strName) {
  Release();
  std::string path = LockFilePath(strName);
  if (path.empty()) return false;
  // O_NOFOLLOW and the owner check keep a planted file or link from
  // standing in for ours.
  CUniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!fd.IsValid()) return false;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() ||
      flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  m_fd = std::move(fd);
  return true;
}

void CNamedLock::Release() {
  if (!m_fd.IsValid()) return;
  // The file stays: removing it would let a third process lock a new file
  // while a second one still waits on the old one.
  flock(m_fd.Get(), LOCK_UN);
  m_fd.Reset();
}

}  // namespace platform
