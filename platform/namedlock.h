// A per-user named lock, held by one process at a time: an advisory lock
// (flock) on a file named after the lock's name and the user id, in a folder
// private to the user. The kernel releases it when the process ends, however
// it ends.
#pragma once

#include <string>

#include "uniquefd.h"

namespace platform {

class CNamedLock {
 public:
  CNamedLock() = default;
  ~CNamedLock() { Release(); }
  CNamedLock(const CNamedLock&) = delete;
  CNamedLock& operator=(const CNamedLock&) = delete;

  // True when this process now holds the lock; false when another process
  // holds it or the lock file cannot be opened safely (not a regular file of
  // this user, a symbolic link, no private folder).
  bool Acquire(const std::string& strName);
  void Release();
  bool IsHeld() const { return m_fd.IsValid(); }

  // The lock file used for that name: LockFolder() + name + "-" + uid + ".lock".
  static std::string LockFilePath(const std::string& strName);

 private:
  CUniqueFd m_fd;
};

// The folder for the user's lock files, ending with '/': $XDG_RUNTIME_DIR
// when it is a folder of this user that no one else may enter; otherwise
// "snapfit" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache),
// made with mode 0700 when missing. Never the shared temporary folder, where
// another user could take a guessable name first. "" when there is no such
// folder and none can be made.
std::string LockFolder();

}  // namespace platform
