// COrderedPool: a list of jobs done by worker threads and handed to one
// taking thread in list order. At most a bounded number of jobs (the lead)
// are started and not yet taken, so a taker that is held up, or a stop,
// leaves few results waiting or wasted. Jobs start in list order, or the
// largest first (so a big job does not leave one worker busy at the end
// while the others idle) as long as the lead leaves a job for each worker:
// the last of it goes to the first jobs in the list, so the hand-over never
// stalls behind a full lead. The intake of thumbnails and the batch run both
// run on it.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

enum PoolOrder {
  POOL_LIST_ORDER = 0,     // jobs start in list order
  POOL_LARGEST_FIRST = 1,  // the largest first, while the lead has room
};

template <class T>
class COrderedPool {
 public:
  struct Options {
    // Worker threads (at most one per job); 0 runs each job on the taking
    // thread inside TakeNext, one after another.
    int nWorkers = 1;
    // At most this many jobs are started and not yet taken.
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
        m_arrResults(nJobs),
        m_arrState(nJobs, JOB_WAITING) {
    if (m_nWorkers == 0) return;
    const size_t nThreads = std::min(m_nJobs, static_cast<size_t>(m_nWorkers));
    // The last places of the lead, one per worker, go to the first jobs in
    // the list.
    m_nListOrderFrom = m_nLead > nThreads ? m_nLead - nThreads : 0;
    if (options.order == POOL_LARGEST_FIRST) {
      const std::vector<uint64_t>& sizes = options.arrSizes;
      auto size = [&sizes](size_t j) { return j < sizes.size() ? sizes[j] : 0; };
      m_arrBySize.resize(m_nJobs);
      for (size_t j = 0; j < m_nJobs; ++j) m_arrBySize[j] = j;
      // The largest at the back, where the next is taken; of equal sizes
      // the first in the list.
      std::sort(m_arrBySize.begin(), m_arrBySize.end(), [&size](size_t a, size_t b) {
        return size(a) != size(b) ? size(a) < size(b) : a > b;
      });
    }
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
    if (!m_cvDone.wait_for(lock, std::max(wait, std::chrono::milliseconds(0)), ready)) return TAKE_NOT_YET;
    if (m_arrState[j] != JOB_DONE) return TAKE_NEVER;
    result = std::move(m_arrResults[j]);
    m_arrResults[j] = T();
    m_arrState[j] = JOB_TAKEN;
    m_nNext = j + 1;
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

  // The job to start now (under the lock), or SIZE_MAX when the lead is
  // full or every job has started.
  size_t NextJob() {
    while (m_nFirstWaiting < m_nJobs && m_arrState[m_nFirstWaiting] != JOB_WAITING) ++m_nFirstWaiting;
    if (m_nFirstWaiting >= m_nJobs) return SIZE_MAX;
    const size_t nOutstanding = m_nStarted - m_nNext;
    if (nOutstanding >= m_nLead) return SIZE_MAX;
    if (nOutstanding < m_nListOrderFrom) {
      while (!m_arrBySize.empty()) {
        const size_t j = m_arrBySize.back();
        m_arrBySize.pop_back();
        if (m_arrState[j] == JOB_WAITING) return j;
      }
    }
    return m_nFirstWaiting;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      size_t j = SIZE_MAX;
      m_cvRoom.wait(lock, [&] {
        if (m_bStop) return true;
        j = NextJob();
        return j != SIZE_MAX || m_nFirstWaiting >= m_nJobs;
      });
      if (m_bStop || j == SIZE_MAX) break;
      m_arrState[j] = JOB_RUNNING;
      ++m_nStarted;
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
  size_t m_nListOrderFrom = 0;  // from this many jobs outstanding on, list order
  size_t m_nNext = 0;           // written by the taking thread under the lock

  std::mutex m_mutex;
  std::condition_variable m_cvDone;  // a job finished, or a stop
  std::condition_variable m_cvRoom;  // a job may start, or a stop
  std::vector<size_t> m_arrBySize;   // largest first: jobs by size, the next at the back
  size_t m_nFirstWaiting = 0;        // no job before it waits to start
  size_t m_nStarted = 0;
  size_t m_nRunning = 0;
  bool m_bStop = false;
  std::vector<T> m_arrResults;
  std::vector<JobState> m_arrState;
  std::vector<std::thread> m_arrThreads;
};

}  // namespace platform
