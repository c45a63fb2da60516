// A per-user named lock, in place of a named mutex created with initial
// ownership: an advisory lock (flock) on a file in $XDG_RUNTIME_DIR (else the
// temporary folder) named after the lock's name and the user id. The kernel
// releases it when the process ends, however it ends.
#pragma once

#include <string>

namespace platform {

class CNamedLock {
 public:
  CNamedLock() = default;
  ~CNamedLock() { Release(); }
  CNamedLock(const CNamedLock&) = delete;
  CNamedLock& operator=(const CNamedLock&) = delete;

  // True when this process now holds the lock; false when another process
  // holds it or the lock file cannot be opened safely (not a regular file of
  // this user, a symbolic link, no folder).
  bool Acquire(const std::string& strName);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // The lock file used for that name: folder + name + "-" + uid + ".lock".
  static std::string LockFilePath(const std::string& strName);

 private:
  int m_fd = -1;
};

}  // namespace platform
