// COrderedPool: a list of jobs done by worker threads and handed to one
// taking thread in list order. Workers stay a bounded distance ahead of the
// taking (so a taker that is held up, or a stop, leaves few results waiting
// or wasted), and start the jobs inside that distance either in list order
// or the largest first (so a big job does not leave one worker busy at the
// end while the others idle). The intake of thumbnails and the batch run
// both run on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

enum PoolOrder {
  POOL_LIST_ORDER = 0,     // jobs start in list order
  POOL_LARGEST_FIRST = 1,  // of the jobs allowed to start, the largest first
};

template <class T>
class COrderedPool {
 public:
  struct Options {
    // Worker threads (at most one per job); 0 runs each job on the taking
    // thread inside TakeNext, one after another.
    int nWorkers = 1;
    // Job j may start only while j < (jobs taken) + nLead.
    size_t nLead = SIZE_MAX;
    PoolOrder order = POOL_LIST_ORDER;
    // Per job, its size, for POOL_LARGEST_FIRST (equal sizes start in list
    // order; missing sizes count as 0).
    std::vector<uint64_t> arrSizes;
  };

  enum TakeResult {
    TAKE_READY,    // the next job's result was handed over
    TAKE_NOT_YET,  // still running or waiting to start; ask again
    TAKE_NEVER,    // every job was taken, or the pool stopped before the next job started
  };

  // Starts the workers on jobs 0 .. nJobs - 1; fnWork(j) does job j and is
  // called on several threads at once.
  COrderedPool(size_t nJobs, std::function<T(size_t)> fnWork, Options options)
      : m_fnWork(std::move(fnWork)),
        m_nJobs(nJobs),
        m_nLead(options.nLead > 0 ? options.nLead : 1),
        m_nWorkers(options.nWorkers > 0 ? options.nWorkers : 0),
        m_arrSizes(std::move(options.arrSizes)),
        m_queue(Earlier{options.order == POOL_LARGEST_FIRST ? &m_arrSizes : nullptr}),
        m_arrResults(nJobs),
        m_arrState(nJobs, JOB_WAITING) {
    if (m_nWorkers == 0) return;
    Admit();
    const size_t nThreads = std::min(m_nJobs, static_cast<size_t>(m_nWorkers));
    m_arrThreads.reserve(nThreads);
    for (size_t i = 0; i < nThreads; ++i) m_arrThreads.emplace_back([this] { Work(); });
  }
  // Stops and waits for the running jobs; their results and those not
  // taken are destroyed.
  ~COrderedPool() { Join(); }
  COrderedPool(const COrderedPool&) = delete;
  COrderedPool& operator=(const COrderedPool&) = delete;

  size_t GetCount() const { return m_nJobs; }
  // The job TakeNext hands over next (GetCount() once all were taken).
  size_t GetNext() const { return m_nNext; }

  // Hands over the next job's result once it is done, waiting at most wait
  // for it. After a stop a job already running is still waited for.
  TakeResult TakeNext(T& result, std::chrono::milliseconds wait) {
    if (m_nNext >= m_nJobs) return TAKE_NEVER;
    if (m_nWorkers == 0) {
      if (m_bStop) return TAKE_NEVER;
      result = m_fnWork(m_nNext++);
      return TAKE_READY;
    }
    const size_t j = m_nNext;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [&] { return m_arrState[j] == JOB_DONE || (m_bStop && m_arrState[j] == JOB_WAITING); };
    if (!m_cvDone.wait_for(lock, wait < std::chrono::milliseconds(0) ? std::chrono::milliseconds(0) : wait, ready)) {
      return TAKE_NOT_YET;
    }
    if (m_arrState[j] != JOB_DONE) return TAKE_NEVER;
    result = std::move(m_arrResults[j]);
    m_arrResults[j] = T();
    m_arrState[j] = JOB_TAKEN;
    m_nNext = j + 1;
    Admit();
    lock.unlock();
    m_cvRoom.notify_all();
    return TAKE_READY;
  }

  // No job starts any more; those running finish. Returns at once.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
    }
    m_cvRoom.notify_all();
    m_cvDone.notify_all();
  }

  // After Stop: waits at most wait until the jobs still running have
  // finished; true then.
  bool WaitStopped(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cvDone.wait_for(lock, wait, [this] { return m_bStop && m_nRunning == 0; });
  }

  // Stops and waits for the running jobs to finish.
  void Join() {
    Stop();
    for (std::thread& thread : m_arrThreads) thread.join();
    m_arrThreads.clear();
  }

 private:
  enum JobState : unsigned char { JOB_WAITING, JOB_RUNNING, JOB_DONE, JOB_TAKEN };

  // Orders the queue: the job that starts first compares greatest.
  struct Earlier {
    const std::vector<uint64_t>* pSizes;  // null: list order
    bool operator()(size_t a, size_t b) const {
      if (pSizes != nullptr) {
        const uint64_t sa = a < pSizes->size() ? (*pSizes)[a] : 0;
        const uint64_t sb = b < pSizes->size() ? (*pSizes)[b] : 0;
        if (sa != sb) return sa < sb;
      }
      return a > b;
    }
  };

  // Queues the jobs the lead now allows (under the lock).
  void Admit() {
    const size_t nLimit = m_nLead > m_nJobs - m_nNext ? m_nJobs : m_nNext + m_nLead;
    for (; m_nAdmitted < nLimit; ++m_nAdmitted) m_queue.push(m_nAdmitted);
  }

  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_cvRoom.wait(lock, [this] { return m_bStop || !m_queue.empty() || m_nAdmitted >= m_nJobs; });
      if (m_bStop || m_queue.empty()) break;
      const size_t j = m_queue.top();
      m_queue.pop();
      m_arrState[j] = JOB_RUNNING;
      ++m_nRunning;
      lock.unlock();
      T result = m_fnWork(j);
      lock.lock();
      m_arrResults[j] = std::move(result);
      m_arrState[j] = JOB_DONE;
      --m_nRunning;
      m_cvDone.notify_all();
    }
    // Wakes a WaitStopped that waits for the last running job of a stop.
    m_cvDone.notify_all();
  }

  const std::function<T(size_t)> m_fnWork;
  const size_t m_nJobs;
  const size_t m_nLead;
  const int m_nWorkers;
  const std::vector<uint64_t> m_arrSizes;
  size_t m_nNext = 0;  // taking thread only, read by Admit under the lock

  std::mutex m_mutex;
  std::condition_variable m_cvDone;  // a job finished, or a stop
  std::condition_variable m_cvRoom;  // a job may start, or a stop
  std::priority_queue<size_t, std::vector<size_t>, Earlier> m_queue;  // admitted, not started
  size_t m_nAdmitted = 0;  // jobs 0 .. m_nAdmitted - 1 were queued
  size_t m_nRunning = 0;
  bool m_bStop = false;
  std::vector<T> m_arrResults;
  std::vector<JobState> m_arrState;
  std::vector<std::thread> m_arrThreads;
};

}  // namespace platform
