/*
 * Runs a program with posix_spawn and follows it until it is reaped. The constructor leaves a pid,
 * or -1 on failure; IsRunning() polls that pid and records the exit status, which tells the
 * destructor whether signals are still needed.
 */
#include "childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, bool stdoutPipe,
                           const std::string& errFile) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const std::string& over : env) {
      // Comparing up to and including the '=' keeps "HOME=x" from replacing "HOMEDIR=y".
      if (entry.compare(0, over.find('=') + 1, over, 0, over.find('=') + 1) == 0) replaced = true;
    }
    if (!replaced) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());

  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (stdoutPipe && pipe2(fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  }
  // The parent's write end must close when the constructor returns, or ReadLine() would never see
  // the end of output.
  platform::CUniqueFd fdWrite(fds[1]);
  m_fdOut.Reset(fds[0]);
  if (!errFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  m_fdOut.Reset();
  if (!IsRunning()) return;
  kill(m_pid, SIGTERM);
  // At most 100 waits of 20 ms, about 2 seconds, before SIGKILL.
  for (int i = 0; i < 100 && IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (IsRunning()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

bool ChildProcess::IsRunning() {
  // A reaped pid may be reused, and -1 would make waitpid take any child, so neither gets that
  // far.
  if (m_pid <= 0 || m_nExit >= 0) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
  // Exit status 3 gives 3; death by SIGTERM (15) gives 143.
  m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::string ChildProcess::ReadLine() {
  std::string line;
  // Single-byte reads leave whatever follows the newline for the next call.
  char c = 0;
  while (m_fdOut.IsValid() && read(m_fdOut.Get(), &c, 1) == 1 && c != '\n') line += c;
  return line;
}
