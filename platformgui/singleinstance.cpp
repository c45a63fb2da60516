#include "singleinstance.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "namedlock.h"
#include "uniquefd.h"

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
CUniqueFd ConnectToFirst(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return CUniqueFd();
  for (int attempt = 0; attempt < 40; ++attempt) {
    CUniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid()) return fd;
    if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // Only a listener of our own user is told anything; in a shared
      // temporary folder another user could have put a socket there.
      if (PeerIsSameUser(fd.Get())) return fd;
      return CUniqueFd();
    }
    const int err = errno;
    if (err != ENOENT && err != ECONNREFUSED && err != EINTR) return CUniqueFd();
    fd.Reset();
    usleep(50 * 1000);
  }
  return CUniqueFd();
}

void AskFirstToRaise(const std::string& path) {
  const CUniqueFd fd = ConnectToFirst(path);
  if (!fd.IsValid()) return;
  SendAll(fd.Get(), kRaiseRequest, sizeof kRaiseRequest - 1);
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
  const CUniqueFd socket = ConnectToFirst(path);
  if (!socket.IsValid()) return false;
  const int fd = socket.Get();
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

// How long one connection may take to deliver its request: a sender writes
// it at once, so a peer that trickles or stalls is cut off.
constexpr int kConnectionDeadlineMs = 2000;

int64_t NowMs() { return g_get_monotonic_time() / 1000; }

// Reads one request from a connected peer within the deadline and the size
// limit; true when it arrived whole (the peer shut its side). Something to
// read on fdWake (the listener is being stopped) ends it at once.
bool ReadRequest(int fd, int fdWake, std::string& request) {
  const int64_t deadline = NowMs() + kConnectionDeadlineMs;
  char buf[65536];
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {fdWake, POLLIN, 0}};
    const int r = poll(p, 2, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || p[1].revents != 0) return false;
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (request.size() + static_cast<size_t>(n) > SingleInstance::MAX_REQUEST_BYTES) return false;
    request.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// The connections are read on a thread of their own, one after another,
// each within its deadline; a finished request is handed to the main loop,
// which never waits for a peer.
struct SingleInstance::Listener {
  CUniqueFd fdListen;
  CUniqueFd fdWake[2];  // written by Release to end the thread
  std::thread thread;
  // Shared with the requests queued on the main loop: a request that arrives
  // after Release finds the handler gone.
  std::shared_ptr<RequestHandler> handler;
};

std::string SingleInstance::LockFolder() { return platform::LockFolder(); }

SingleInstance::SingleInstance() = default;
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
  CUniqueFd fd(open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.IsValid()) return FAILED;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) return FAILED;
  m_strSocketPath = base + ".sock";
  int rc;
  do {
    rc = flock(fd.Get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    fd.Reset();
    if (err != EWOULDBLOCK) return FAILED;
    const std::string path = m_strSocketPath;
    m_strSocketPath.clear();
    if (pFiles == nullptr || pFiles->empty()) {
      AskFirstToRaise(path);
      return SECOND;
    }
    return HandFilesToFirst(path, *pFiles) ? SECOND : FAILED;
  }
  m_fdLock = std::move(fd);

  // The lock is ours, so a socket left by a copy that died is stale.
  unlink(m_strSocketPath.c_str());
  sockaddr_un addr;
  CUniqueFd fdListen(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  int fdWake[2] = {-1, -1};
  // Without a listener it is still the only copy; a second start just
  // cannot bring this one forward.
  if (fdListen.IsValid() && FillAddress(m_strSocketPath, addr) &&
      bind(fdListen.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      listen(fdListen.Get(), 4) == 0 && pipe2(fdWake, O_CLOEXEC) == 0) {
    auto listener = std::make_unique<Listener>();
    listener->fdListen = std::move(fdListen);
    listener->fdWake[0].Reset(fdWake[0]);
    listener->fdWake[1].Reset(fdWake[1]);
    listener->handler = std::make_shared<RequestHandler>(std::move(onRequest));
    listener->thread = std::thread(ListenLoop, listener.get());
    m_pListener = std::move(listener);
  }
  return FIRST;
}

namespace {

struct Delivery {
  std::weak_ptr<SingleInstance::RequestHandler> handler;
  std::vector<std::string> files;
};

gboolean Deliver(gpointer data) {
  std::unique_ptr<Delivery> d(static_cast<Delivery*>(data));
  if (auto handler = d->handler.lock()) {
    if (*handler) (*handler)(std::move(d->files));
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void SingleInstance::ServeConnection(int fdListen, int fdWake,
                                     const std::weak_ptr<RequestHandler>& handler) {
  const CUniqueFd peer(accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC));
  if (!peer.IsValid() || !PeerIsSameUser(peer.Get())) return;
  const int fdPeer = peer.Get();
  std::string request;
  const bool bComplete = ReadRequest(fdPeer, fdWake, request);
  bool bRequest = false;
  std::vector<std::string> files;
  if (bComplete && request == kRaiseRequest) {
    bRequest = true;
  } else if (bComplete && request.compare(0, sizeof kOpenRequest - 1, kOpenRequest) == 0) {
    bRequest = true;
    files = ParseFiles(request.substr(sizeof kOpenRequest - 1));
    SendAll(fdPeer, &kAnswer, 1);
  }
  if (bRequest)
    g_idle_add_full(G_PRIORITY_DEFAULT, Deliver, new Delivery{handler, std::move(files)}, nullptr);
}

void SingleInstance::ListenLoop(Listener* listener) {
  std::weak_ptr<RequestHandler> handler = listener->handler;
  for (;;) {
    pollfd fds[2] = {{listener->fdListen.Get(), POLLIN, 0}, {listener->fdWake[0].Get(), POLLIN, 0}};
    const int r = poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || fds[1].revents != 0) return;
    if (fds[0].revents & POLLIN) ServeConnection(listener->fdListen.Get(), listener->fdWake[0].Get(), handler);
  }
}

void SingleInstance::Release() {
  if (m_pListener) {
    // Ends the thread, also while it reads a connection.
    const char c = 0;
    while (write(m_pListener->fdWake[1].Get(), &c, 1) < 0 && errno == EINTR) {
    }
    m_pListener->thread.join();
    m_pListener.reset();  // closes its descriptors
    unlink(m_strSocketPath.c_str());
  }
  // Closing the descriptor releases the lock; the lock file itself stays,
  // since removing it could split the lock between two later starts.
  m_fdLock.Reset();
  m_strSocketPath.clear();
}

}  // namespace platform
