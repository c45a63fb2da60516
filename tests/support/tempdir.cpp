/*
 * Gives a test a uniquely named folder under TMPDIR, or /tmp when that is unset or empty, and
 * removes it in the destructor. Paths are built by plain joining, which relies on m_strPath ending
 * with '/'.
 */
#include "tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/snapfit-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  m_strPath = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(m_strPath, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The mode is changed before increment() enters the folder, which could not be listed
    // otherwise. Symbolic links are skipped because chmod would follow them to a target outside.
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
  }
  chmod(m_strPath.c_str(), 0700);
  // The error code form does not throw for file system errors, which matters in a destructor.
  std::filesystem::remove_all(m_strPath, ec);
}

std::string TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
  std::string full = m_strPath + name;
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::MakeFolder(const std::string& name) const {
  std::string full = m_strPath + name;
  std::filesystem::create_directories(full);
  return full;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
