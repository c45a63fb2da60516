// A program started for a test, ended when the test is done.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "uniquefd.h"

class ChildProcess {
 public:
  // Starts args[0] with args (no shell) in this process's environment plus
  // env ("NAME=value" entries replace same-named ones). With stdoutPipe the
  // child's standard output can be read with ReadLine(); with errFile its
  // standard error goes to that file.
  ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
               bool stdoutPipe = false, const std::string& errFile = std::string());
  // Ends the child if it still runs (SIGTERM, then SIGKILL) and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return m_pid; }
  // True while the child has not ended; reaps it when it has.
  bool IsRunning();
  // The exit status once ended (128 + signal for a signal), else -1.
  int ExitCode() const { return m_nExit; }
  // One line of standard output without its newline; "" at its end.
  std::string ReadLine();

 private:
  pid_t m_pid = -1;
  int m_nExit = -1;
  platform::CUniqueFd m_fdOut;
};
