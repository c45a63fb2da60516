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

// A request is "raise" (come forward), or "open" followed by each file's
// path ending with a NUL byte. Requests with files are answered with kAnswer
// once read, so the second copy stays until they have arrived.
constexpr char kRaiseRequest[] = "raise";
constexpr char kOpenRequest[] = "open";
constexpr char kAnswer = 'k';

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

bool SendAll(int fd, const char* p, size_t cb) {
  while (cb > 0) {
    ssize_t n = send(fd, p, cb, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    cb -= static_cast<size_t>(n);
  }
  return true;
}

// Connects to the first copy's socket. The first copy binds it right after
// taking the lock, so a start in that moment waits for it briefly.
int ConnectToFirst(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  for (int attempt = 0; attempt < 40; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // Only a listener of our own user is told anything; in a shared
      // temporary folder another user could have put a socket there.
      if (PeerIsSameUser(fd)) return fd;
      close(fd);
      return -1;
    }
    const int err = errno;
    close(fd);
    if (err != ENOENT && err != ECONNREFUSED && err != EINTR) return -1;
    usleep(50 * 1000);
  }
  return -1;
}

void AskFirstToRaise(const std::string& path) {
  int fd = ConnectToFirst(path);
  if (fd < 0) return;
  SendAll(fd, kRaiseRequest, sizeof kRaiseRequest - 1);
  close(fd);
}

// Hands the files to the first copy; true once the whole request is sent.
bool HandFilesToFirst(const std::string& path, const std::vector<std::string>& arrFiles) {
  std::string request(kOpenRequest, sizeof kOpenRequest - 1);
  for (const std::string& file : arrFiles) {
    // A path with a NUL byte cannot exist; it would split the list.
    if (file.empty() || file.find('\0') != std::string::npos) continue;
    request += file;
    request += '\0';
  }
  if (request.size() > SingleInstance::MAX_REQUEST_BYTES) return false;
  int fd = ConnectToFirst(path);
  if (fd < 0) return false;
  const bool ok = SendAll(fd, request.data(), request.size()) && shutdown(fd, SHUT_WR) == 0;
  if (ok) {
    // The first copy reads the request from its main loop. Its answer is
    // awaited for a while; a first copy busy with a long run (a batch of
    // thousands of files) reads the request once the run has ended, since
    // the whole request already waits in its socket.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char answer = 0;
    ssize_t n;
    do {
      n = recv(fd, &answer, 1, 0);
    } while (n < 0 && errno == EINTR);
  }
  close(fd);
  return ok;
}

// Splits the body of an "open" request into its paths; only absolute paths
// are taken.
std::vector<std::string> ParseFiles(const std::string& body) {
  std::vector<std::string> files;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\0', start);
    if (end == std::string::npos) break;  // a cut-off last path is dropped
    if (end > start && body[start] == '/') files.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  return files;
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
  RequestHandler onRequest;
  if (onRaise) onRequest = [onRaise = std::move(onRaise)](std::vector<std::string>) { onRaise(); };
  return AcquireWith(strName, std::move(onRequest), nullptr);
}

SingleInstance::Result SingleInstance::Acquire(const std::string& strName, RequestHandler onRequest,
                                               const std::vector<std::string>& arrFiles) {
  return AcquireWith(strName, std::move(onRequest), &arrFiles);
}

SingleInstance::Result SingleInstance::AcquireWith(const std::string& strName,
                                                   RequestHandler onRequest,
                                                   const std::vector<std::string>* pFiles) {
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
    const int err = errno;
    close(fd);
    if (err != EWOULDBLOCK) return FAILED;
    const std::string path = m_strSocketPath;
    m_strSocketPath.clear();
    if (pFiles == nullptr || pFiles->empty()) {
      AskFirstToRaise(path);
      return SECOND;
    }
    return HandFilesToFirst(path, *pFiles) ? SECOND : FAILED;
  }
  m_fdLock = fd;
  m_onRequest = std::move(onRequest);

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
  if (!PeerIsSameUser(fdPeer)) {
    close(fdPeer);
    return;
  }
  // The request is sent at once and ends with the sender's shutdown; a peer
  // that stalls is given up on after a second.
  timeval tv{1, 0};
  setsockopt(fdPeer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string request;
  char buf[65536];
  bool bComplete = false;
  while (request.size() <= MAX_REQUEST_BYTES) {
    ssize_t n = recv(fdPeer, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      bComplete = true;
      break;
    }
    request.append(buf, static_cast<size_t>(n));
  }
  bool bRequest = false;
  std::vector<std::string> files;
  if (bComplete && request == kRaiseRequest) {
    bRequest = true;
  } else if (bComplete && request.compare(0, sizeof kOpenRequest - 1, kOpenRequest) == 0) {
    bRequest = true;
    files = ParseFiles(request.substr(sizeof kOpenRequest - 1));
    SendAll(fdPeer, &kAnswer, 1);
  }
  close(fdPeer);
  if (bRequest && m_onRequest) m_onRequest(std::move(files));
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
  m_onRequest = nullptr;
}

}  // namespace platform
