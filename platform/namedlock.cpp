#include "namedlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "sysinfo.h"

namespace platform {

std::string CNamedLock::LockFilePath(const std::string& strName) {
  std::string folder;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
    struct stat st {};
    if (stat(run, &st) == 0 && S_ISDIR(st.st_mode)) folder = run;
  }
  if (folder.empty()) folder = GetTempFolder();
  if (folder.back() != '/') folder += '/';
  return folder + strName + "-" + std::to_string(getuid()) + ".lock";
}

bool CNamedLock::Acquire(const std::string& strName) {
  Release();
  // O_NOFOLLOW and the owner check keep another user's planted file or link
  // in a shared temporary folder from standing in for ours.
  int fd = open(LockFilePath(strName).c_str(),
                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() ||
      flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void CNamedLock::Release() {
  if (m_fd < 0) return;
  // The file stays: removing it would let a third process lock a new file
  // while a second one still waits on the old one.
  flock(m_fd, LOCK_UN);
  close(m_fd);
  m_fd = -1;
}

}  // namespace platform
