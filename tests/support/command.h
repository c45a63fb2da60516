// Running a command line for a test and reading what it prints.
#pragma once

#include <string>

// What a command line did: its exit status (-1 when it could not start or
// was killed by a signal) and what it wrote to its standard output.
struct CommandRun {
  int status = -1;
  std::string out;
};

// Runs strCommand through the shell to its end.
CommandRun RunCommandLine(const std::string& strCommand);

// Runs strCommand through the shell to its end; its standard output.
std::string CommandOutput(const std::string& strCommand);
