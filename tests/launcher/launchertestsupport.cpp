#include "launchertestsupport.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "kicker.h"
#include "processspawn.h"
#include "tempdir.h"

extern char** environ;

pid_t SpawnReadingStdout(const std::vector<std::string>& argv, platform::CUniqueFd& fdOut) {
  fdOut.Reset();
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return -1;
  platform::CUniqueFd fdRead(fds[0]);
  platform::CUniqueFd fdWrite(fds[1]);
  std::vector<char*> cargv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fdWrite.Get(), 1);
  posix_spawn_file_actions_addclose(&actions, fdRead.Get());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  fdWrite.Reset();
  if (rc != 0) return -1;
  fdOut = std::move(fdRead);
  return pid;
}

WebHostProcess::WebHostProcess(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {PYTHON3, WEBHOST_SCRIPT, "--port", "0", "--exit-with-parent"};
  for (const std::string& a : args) {
    if (a == "--tls") {
      m_bTls = true;
      argv.insert(argv.end(), {"--tls", TLS_CERT, TLS_KEY});
    } else {
      argv.push_back(a);
    }
  }
  platform::CUniqueFd fd;
  m_pid = SpawnReadingStdout(argv, fd);
  if (m_pid < 0) return;
  // The first line is "port N".
  std::string line;
  char c;
  while (read(fd.Get(), &c, 1) == 1 && c != '\n') line += c;
  fd.Reset();
  if (line.rfind("port ", 0) == 0) m_nPort = std::atoi(line.c_str() + 5);
}

WebHostProcess::~WebHostProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_strName(name) {
  if (const char* old = getenv(name)) {
    m_bHadOld = true;
    m_strOld = old;
  }
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (m_bHadOld) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
  else unsetenv(m_strName.c_str());
}

CPublisher TestPublisher() {
  CPublisher p;
  p.strName = TEST_PUBLISHER_NAME;
  ParsePublisherKey(TEST_KEY_HEX, p.key);
  return p;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::string s = ReadWholeFile(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

std::vector<unsigned char> MakeSignedPackage(const std::vector<CArchiveEntry>& entries, uint32_t ms,
                                             uint32_t ls, const std::string& publisher,
                                             const std::string& pem) {
  std::vector<unsigned char> archive, package;
  if (!BuildArchive(entries, false, archive)) return {};
  if (!SignPackage(archive, ms, ls, publisher, pem, package)) return {};
  return package;
}

CArchiveEntry FileEntry(const std::string& name, const std::string& sourcePath) {
  CArchiveEntry e;
  e.strName = name;
  e.strData = ReadWholeFile(sourcePath);
  e.nMode = 0755;
  return e;
}

bool CopyProgram(const std::string& from, const std::string& to) {
  std::string data = ReadWholeFile(from);
  if (data.empty()) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  return out.good() && chmod(to.c_str(), 0755) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool WaitForProcess(pid_t pid, double seconds, int* pStatus) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (platform::HasProcessEnded(pid, pStatus)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WaitForFileLine(const std::string& path, double seconds, size_t nLines) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ReadLines(path).size() >= nLines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  return WriteFileFromBuffer(path, bytes.size(), bytes.data());
}
