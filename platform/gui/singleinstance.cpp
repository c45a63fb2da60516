#include "singleinstance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "namedlock.h"

namespace platform {

namespace {

constexpr char kRaiseRequest[] = "raise";

// The name as file-name-safe text: letters and digits stay, every other
// byte becomes its two hex digits (the product title is Japanese text).
std::string SafeName(const std::string& strName) {
  std::string out;
  for (unsigned char c : strName) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      out += hex;
    }
  }
  return out;
}

// The peer of a connected Unix socket runs as this user.
bool PeerIsSameUser(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void AskFirstToRaise(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Only a listener of our own user is told anything; in a shared temporary
  // folder another user could have put a socket there.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && PeerIsSameUser(fd)) {
    ssize_t n;
    do {
      n = send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
  }
  close(fd);
}

gboolean OnListenReady(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
  static_cast<SingleInstance*>(data)->ServeConnection();
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::string SingleInstance::LockFolder() { return platform::LockFolder(); }

SingleInstance::~SingleInstance() { Release(); }

SingleInstance::Result SingleInstance::Acquire(const std::string& strName,
                                               std::function<void()> onRaise) {
  Release();
  const std::string folder = LockFolder();
  if (folder.empty()) return FAILED;
  std::string base = folder + "snapfit-" + SafeName(strName) + "-" +
                     std::to_string(static_cast<unsigned long>(getuid()));
  int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FAILED;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    return FAILED;
  }
  m_strSocketPath = base + ".sock";
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    if (errno != EWOULDBLOCK) return FAILED;
    AskFirstToRaise(m_strSocketPath);
    m_strSocketPath.clear();
    return SECOND;
  }
  m_fdLock = fd;
  m_onRaise = std::move(onRaise);

  // The lock is ours, so a socket left by a copy that died is stale.
  unlink(m_strSocketPath.c_str());
  sockaddr_un addr;
  int fdListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fdListen >= 0 && FillAddress(m_strSocketPath, addr) &&
      bind(fdListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      listen(fdListen, 4) == 0) {
    m_fdListen = fdListen;
    m_nSourceId = g_unix_fd_add(m_fdListen, G_IO_IN, OnListenReady, this);
  } else if (fdListen >= 0) {
    // Still the only copy; a second start just cannot bring this one forward.
    close(fdListen);
  }
  return FIRST;
}

void SingleInstance::ServeConnection() {
  int fdPeer = accept4(m_fdListen, nullptr, nullptr, SOCK_CLOEXEC);
  if (fdPeer < 0) return;
  bool bRaise = false;
  if (PeerIsSameUser(fdPeer)) {
    // The request is a few bytes sent at once; wait briefly for them.
    timeval tv{1, 0};
    setsockopt(fdPeer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[16];
    ssize_t n = recv(fdPeer, buf, sizeof buf, 0);
    bRaise = n == static_cast<ssize_t>(sizeof kRaiseRequest - 1) &&
             std::memcmp(buf, kRaiseRequest, sizeof kRaiseRequest - 1) == 0;
  }
  close(fdPeer);
  if (bRaise && m_onRaise) m_onRaise();
}

void SingleInstance::Release() {
  if (m_nSourceId != 0) {
    g_source_remove(m_nSourceId);
    m_nSourceId = 0;
  }
  if (m_fdListen >= 0) {
    close(m_fdListen);
    m_fdListen = -1;
    unlink(m_strSocketPath.c_str());
  }
  if (m_fdLock >= 0) {
    // Closing the descriptor releases the lock; the lock file itself stays,
    // since removing it could split the lock between two later starts.
    close(m_fdLock);
    m_fdLock = -1;
  }
  m_strSocketPath.clear();
  m_onRaise = nullptr;
}

}  // namespace platform
