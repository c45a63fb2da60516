// CUniqueFd: owns one open file descriptor and closes it when it goes, so
// that no return path leaks one. Move-only.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace platform {

class CUniqueFd {
 public:
  CUniqueFd() = default;
  // Takes over fd (negative: none, as a failed open returns).
  explicit CUniqueFd(int fd) : m_fd(fd) {}
  ~CUniqueFd() { Reset(); }
  CUniqueFd(CUniqueFd&& other) noexcept : m_fd(other.Release()) {}
  CUniqueFd& operator=(CUniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  CUniqueFd(const CUniqueFd&) = delete;
  CUniqueFd& operator=(const CUniqueFd&) = delete;

  int Get() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  // Gives the descriptor up unclosed.
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  // Closes the one held (if any) and takes over fd.
  void Reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }
  // Closes it now, for a writer that must know whether the data reached the
  // file: 0, or the errno of the failed close. Holds none afterwards.
  int Close() {
    if (m_fd < 0) return 0;
    const int err = ::close(Release()) == 0 ? 0 : errno;
    return err;
  }

 private:
  int m_fd = -1;
};

}  // namespace platform
