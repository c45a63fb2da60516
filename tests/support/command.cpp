/*
 * Runs command lines through popen and collects standard output in blocks by length, so zero bytes
 * are kept; standard error is not captured.
 */
#include "command.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun RunCommandLine(const std::string& strCommand) {
  CommandRun run;
  FILE* p = popen(strCommand.c_str(), "r");
  if (p == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int st = pclose(p);
  run.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

std::string CommandOutput(const std::string& strCommand) { return RunCommandLine(strCommand).out; }
