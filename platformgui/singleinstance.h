// One running copy per user and name: an advisory lock on a file in the
// user's private lock folder (platform::LockFolder), and a Unix socket beside
// it through which a second start asks the first to bring its window forward
// and hands it the files it was started with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uniquefd.h"

namespace platform {

class SingleInstance {
 public:
  enum Result {
    FAILED,   // the lock file cannot be made: behave as if the mutex failed
    FIRST,    // this is the only copy; raise requests reach the callback
    SECOND,   // another copy runs; it has been asked to come forward
  };
  // The files of one request (absolute paths, file-system bytes); empty for
  // a start without files.
  using RequestHandler = std::function<void(std::vector<std::string> arrFiles)>;

  // The most a request may carry: paths of a few thousand files.
  static constexpr size_t MAX_REQUEST_BYTES = 16u << 20;

  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock named after strName (any text) and the user id. As FIRST,
  // listens on the socket (on a thread of its own, each connection within a
  // short deadline and the size limit); onRaise then runs on the GLib main
  // loop for every request from a process of the same user.
  Result Acquire(const std::string& strName, std::function<void()> onRaise);
  // The same, and as SECOND hands arrFiles (absolute paths) to the first
  // copy with the request (without files it only asks it to come forward).
  // As FIRST, onRequest receives each request's files. A SECOND whose files
  // could not be handed over gives FAILED.
  Result Acquire(const std::string& strName, RequestHandler onRequest,
                 const std::vector<std::string>& arrFiles);

  // Stops listening, removes the socket and releases the lock. Idempotent.
  void Release();

  // The folder that holds the lock files, ending with '/' (platform::LockFolder:
  // never the shared temporary folder); "" when there is none.
  static std::string LockFolder();

 private:
  struct Listener;
  // Reads one connection on the listening socket (on the listening thread)
  // and queues its request for the main loop.
  static void ServeConnection(int fdListen, int fdWake, const std::weak_ptr<RequestHandler>& handler);
  static void ListenLoop(Listener* listener);

  // pFiles null or empty: a bare raise request.
  Result AcquireWith(const std::string& strName, RequestHandler onRequest,
                     const std::vector<std::string>* pFiles);

  CUniqueFd m_fdLock;
  std::unique_ptr<Listener> m_pListener;
  std::string m_strSocketPath;
};

}  // namespace platform
