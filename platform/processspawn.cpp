#include "processspawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "trace.h"

extern char** environ;

namespace platform {

bool SpawnProcess(const std::vector<std::string>& argv, pid_t& pid) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child starts with no blocked signals and default handlers, whatever
  // this process set up for itself.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  int rc = posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0;
}

bool HasProcessEnded(pid_t pid, int* pExitStatus) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (pExitStatus) {
    *pExitStatus = (r == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  }
  return true;  // ended, or not our child any more: nothing to wait for
}

namespace {

// The program's absolute path from the folders of PATH; "" when none has it.
std::string FindOnPath(const std::string& strName) {
  const char* pszPath = std::getenv("PATH");
  std::string path = pszPath != nullptr && *pszPath != '\0' ? pszPath : "/usr/local/bin:/usr/bin:/bin";
  size_t nStart = 0;
  while (nStart <= path.size()) {
    size_t nEnd = path.find(':', nStart);
    if (nEnd == std::string::npos) nEnd = path.size();
    const std::string folder = path.substr(nStart, nEnd - nStart);
    // Only absolute folders: a relative one would depend on the current folder.
    if (!folder.empty() && folder[0] == '/') {
      const std::string candidate = folder + "/" + strName;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    nStart = nEnd + 1;
  }
  return std::string();
}

}  // namespace

bool OpenFolderOnDesktop(const std::string& strFolder) {
  // An absolute path can never be taken for an option of the opener.
  if (strFolder.empty() || strFolder[0] != '/') return false;
  Trace("open-folder " + strFolder);
  std::vector<std::vector<std::string>> openers;
  const std::string gio = FindOnPath("gio");
  if (!gio.empty()) openers.push_back({gio, "open", strFolder});
  const std::string xdg = FindOnPath("xdg-open");
  if (!xdg.empty()) openers.push_back({xdg, strFolder});
  for (const auto& argv : openers) {
    pid_t pid = -1;
    if (!SpawnProcess(argv, pid)) continue;
    // The opener hands the folder to the file manager and ends; it is
    // reaped on a thread of its own so the window never waits for it.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }
  return false;
}

}  // namespace platform
