/*
 * Small queries about the process and machine: its program path, temporary folder, a millisecond
 * clock and a thread count.
 */
#include "sysinfo.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace platform {

std::string GetExecutablePath() {
  // readlink does not say whether it truncated; grow until the answer fits.
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // A completely filled buffer may hold a cut path, so only a shorter answer counts.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() >= 65536) return std::string();
    buf.resize(buf.size() * 2);
  }
}

std::string GetTempFolder() {
  std::string folder = "/tmp";
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) {
    struct stat st {};
    if (stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode)) folder = tmpdir;
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

uint32_t GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeping the low 32 bits makes the count wrap to 0 after about 49.7 days; unsigned subtraction
  // still gives right intervals below that.
  return static_cast<uint32_t>(ms);
}

int GetWorkerCount(const char* pszOverride) {
  if (const char* psz = pszOverride ? std::getenv(pszOverride) : nullptr) {
    char* pEnd = nullptr;
    const long n = std::strtol(psz, &pEnd, 10);
    // The whole text must be a number: "8x" and "0" are ignored, "300" becomes 256.
    if (pEnd != psz && *pEnd == '\0' && n >= 1) return static_cast<int>(std::min(n, 256L));
  }
  // hardware_concurrency may return 0 when the count is unknown.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace platform
