// Shared fixtures of the launcher's tests: the reference web host as a child
// process, test packages, program folders with the test-key programs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "package.h"
#include "packagewriter.h"
#include "uniquefd.h"

// Starts argv[0] (absolute path) with its standard output on a pipe whose
// reading end goes to fdOut. The child's id, or -1.
pid_t SpawnReadingStdout(const std::vector<std::string>& argv, platform::CUniqueFd& fdOut);

// tools/webhost/webhost.py on 127.0.0.1, on a free port, until destroyed.
// Among the args, "--tls" makes it an https host with the test certificate.
class WebHostProcess {
 public:
  explicit WebHostProcess(const std::vector<std::string>& args = {});
  ~WebHostProcess();
  WebHostProcess(const WebHostProcess&) = delete;
  WebHostProcess& operator=(const WebHostProcess&) = delete;

  bool ok() const { return m_nPort > 0; }
  std::string host() const { return "127.0.0.1:" + std::to_string(m_nPort); }
  std::string url(const std::string& pathAndQuery) const {
    return (m_bTls ? "https://" : "http://") + host() + pathAndQuery;
  }

 private:
  pid_t m_pid = -1;
  int m_nPort = 0;
  bool m_bTls = false;
};

// Sets (or, with nullptr, removes) an environment variable until destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_strName, m_strOld;
  bool m_bHadOld = false;
};

// The publisher the test-key programs trust.
CPublisher TestPublisher();

// Version numbers as the .qversion section holds them.
constexpr uint32_t VersionMS(unsigned a, unsigned b) { return a << 16 | b; }

// The bytes of a file; empty when it cannot be read.
std::vector<unsigned char> ReadBytes(const std::string& path);

// A signed package of the entries (pem: private key file).
std::vector<unsigned char> MakeSignedPackage(const std::vector<CArchiveEntry>& entries,
                                             uint32_t ms, uint32_t ls,
                                             const std::string& publisher = TEST_PUBLISHER_NAME,
                                             const std::string& pem = TEST_KEY_PEM);

// An entry holding a whole file (mode 0755).
CArchiveEntry FileEntry(const std::string& name, const std::string& sourcePath);

// Copies a file, keeping it executable.
bool CopyProgram(const std::string& from, const std::string& to);

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

// Waits until the process ends or the seconds pass; true when it ended
// (its exit code in *pStatus).
bool WaitForProcess(pid_t pid, double seconds, int* pStatus = nullptr);

// Polls until the file exists and has nLines lines, or the seconds pass.
bool WaitForFileLine(const std::string& path, double seconds, size_t nLines = 1);

// Lines of a text file.
std::vector<std::string> ReadLines(const std::string& path);

// Writes the bytes as a new file (WriteFileFromBuffer).
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
