// Facts about the running process and system: the program file's path, the
// temporary folder and a millisecond tick count.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Full path of the running program file (/proc/self/exe); empty on failure.
std::string GetExecutablePath();

// $TMPDIR when it is set and names a folder, else /tmp; always ends with '/'.
std::string GetTempFolder();

// Milliseconds of CLOCK_MONOTONIC, wrapping at 32 bits.
uint32_t GetTickCount();

// How many workers a run starts: one per core, or the number (1 to 256) in
// the environment variable pszOverride when it holds one (benchmarks and
// tests measure one worker with it); null reads no variable.
int GetWorkerCount(const char* pszOverride = nullptr);

}  // namespace platform
