// Running a command line for a test and reading what it prints.
#pragma once

#include <string>

// Runs strCommand through the shell to its end; its standard output.
std::string CommandOutput(const std::string& strCommand);
