// Starting a program (no shell in between) and watching for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (an absolute path; no PATH search, no shell) with the
// arguments argv[1..], this process's environment and current folder, and
// no descriptors other than those without close-on-exec. True and the
// child's id on success.
bool SpawnProcess(const std::vector<std::string>& argv, pid_t& pid);

// True once the child has ended (it is then reaped); false while it runs.
// pExitStatus receives its exit code, or -1 when a signal ended it.
bool HasProcessEnded(pid_t pid, int* pExitStatus = nullptr);

// Opens a folder (an absolute path) in the desktop's file manager:
// "gio open <folder>", else "xdg-open <folder>", each found on PATH and
// started with an argument vector, never through a shell. The child is
// reaped when it ends. False when neither could be started.
bool OpenFolderOnDesktop(const std::string& strFolder);

}  // namespace platform
