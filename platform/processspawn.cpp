#include "processspawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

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

}  // namespace platform
