// The ordered work pool: results in list order whatever order the workers
// finish in, workers no further ahead than the lead, largest first within
// it, a stop that lets running jobs finish and starts none, and jobs on the
// taking thread when there are no workers.
#include "orderedpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::COrderedPool;

struct Done {
  size_t nJob = SIZE_MAX;
  std::thread::id thread;
  std::shared_ptr<int> pAlive;  // counts results not yet destroyed
};
using Pool = COrderedPool<Done>;

// Records the jobs as they start; a job may be held until released.
class CJobs {
 public:
  Done Run(size_t nJob) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_arrStarted.push_back(nJob);
    }
    while (m_bHold) std::this_thread::sleep_for(1ms);
    // Later jobs quicker, so with several workers they finish out of order.
    std::this_thread::sleep_for(std::chrono::microseconds(200 * ((nJob * 7) % 5)));
    Done done;
    done.nJob = nJob;
    done.thread = std::this_thread::get_id();
    done.pAlive = m_pAlive;
    return done;
  }
  std::vector<size_t> Started() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrStarted;
  }
  // Waits until n jobs have started and no more start for a while.
  std::vector<size_t> SettledAt(size_t n) {
    for (auto end = std::chrono::steady_clock::now() + 10s;
         Started().size() < n && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(50ms);
    return Started();
  }
  long Alive() const { return m_pAlive.use_count() - 1; }

  std::atomic<bool> m_bHold{false};

 private:
  std::mutex m_mutex;
  std::vector<size_t> m_arrStarted;
  std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};

Pool::Options Opts(int nWorkers, size_t nLead, platform::PoolOrder order = platform::POOL_LIST_ORDER,
                   std::vector<uint64_t> sizes = {}) {
  Pool::Options options;
  options.nWorkers = nWorkers;
  options.nLead = nLead;
  options.order = order;
  options.arrSizes = std::move(sizes);
  return options;
}

Done Take(Pool& pool) {
  Done done;
  EXPECT_EQ(pool.TakeNext(done, 10s), Pool::TAKE_READY);
  return done;
}

TEST(OrderedPool, HandsOverInListOrderForEveryWorkerCountAndOrder) {
  struct Case {
    int nWorkers;
    size_t nLead;
    platform::PoolOrder order;
  };
  const Case cases[] = {{0, 4, platform::POOL_LIST_ORDER},     {1, 1, platform::POOL_LIST_ORDER},
                        {3, 5, platform::POOL_LIST_ORDER},     {3, SIZE_MAX, platform::POOL_LIST_ORDER},
                        {2, 16, platform::POOL_LARGEST_FIRST}, {4, SIZE_MAX, platform::POOL_LARGEST_FIRST}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nWorkers << " workers, lead " << c.nLead << ", order " << c.order);
    CJobs jobs;
    std::vector<uint64_t> sizes;
    for (size_t i = 0; i < 60; ++i) sizes.push_back((i * 37) % 11);
    Pool pool(60, [&](size_t j) { return jobs.Run(j); }, Opts(c.nWorkers, c.nLead, c.order, sizes));
    for (size_t i = 0; i < 60; ++i) {
      ASSERT_EQ(pool.GetNext(), i);
      const Done done = Take(pool);
      EXPECT_EQ(done.nJob, i);
      EXPECT_EQ(done.thread == std::this_thread::get_id(), c.nWorkers == 0);
    }
    Done none;
    EXPECT_EQ(pool.TakeNext(none, 0ms), Pool::TAKE_NEVER);
    std::vector<size_t> started = jobs.Started();
    EXPECT_EQ(started.size(), 60u) << "each job once";
    std::sort(started.begin(), started.end());
    for (size_t i = 0; i < started.size(); ++i) EXPECT_EQ(started[i], i);
  }
}

// A taker that takes nothing holds the workers at the lead; each take lets
// one more job start. Largest first, the last place of the lead (one per
// worker) goes to the first job in the list, so the hand-over goes on.
TEST(OrderedPool, WorkersStopAtTheLeadAndStartTheLargestWhileItHasRoom) {
  {
    CJobs jobs;
    Pool pool(100, [&](size_t j) { return jobs.Run(j); }, Opts(3, 5));
    std::vector<size_t> started = jobs.SettledAt(5);
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<size_t>{0, 1, 2, 3, 4}));
    Take(pool);
    Take(pool);
    started = jobs.SettledAt(7);
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
  }
  const std::vector<uint64_t> sizes = {3, 9, 1, 9, 5, 8, 2, 7};
  {
    // One worker, a lead of 4, nothing taken: the three largest, then the
    // first in the list.
    CJobs jobs;
    Pool pool(sizes.size(), [&](size_t j) { return jobs.Run(j); },
              Opts(1, 4, platform::POOL_LARGEST_FIRST, sizes));
    EXPECT_EQ(jobs.SettledAt(4), (std::vector<size_t>{1, 3, 5, 0}));
    // Taking job 0 frees the place of the list's first job waiting.
    Take(pool);
    EXPECT_EQ(jobs.SettledAt(5), (std::vector<size_t>{1, 3, 5, 0, 2}));
  }
  {
    // No bound: the whole list by size.
    CJobs jobs;
    Pool pool(sizes.size(), [&](size_t j) { return jobs.Run(j); },
              Opts(1, SIZE_MAX, platform::POOL_LARGEST_FIRST, sizes));
    for (size_t i = 0; i < sizes.size(); ++i) Take(pool);
    EXPECT_EQ(jobs.Started(), (std::vector<size_t>{1, 3, 5, 7, 4, 0, 6, 2}));
  }
}

// A stop starts no further job; a job running then still finishes and is
// handed over when it is next, a job not started never is; results not
// taken are destroyed with the pool.
TEST(OrderedPool, AStopLetsRunningJobsFinishAndStartsNoOther) {
  CJobs jobs;
  jobs.m_bHold = true;
  auto pPool = std::make_unique<Pool>(50, [&](size_t j) { return jobs.Run(j); }, Opts(2, 8));
  Pool& pool = *pPool;
  jobs.SettledAt(2);  // jobs 0 and 1 run, held
  Done done;
  EXPECT_EQ(pool.TakeNext(done, 20ms), Pool::TAKE_NOT_YET);
  pool.Stop();
  EXPECT_FALSE(pool.WaitStopped(20ms)) << "the held jobs still run";
  jobs.m_bHold = false;
  EXPECT_TRUE(pool.WaitStopped(10s));
  EXPECT_EQ(jobs.Started(), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(pool.TakeNext(done, 10s), Pool::TAKE_READY);
  EXPECT_EQ(done.nJob, 0u);
  done = Done();
  EXPECT_EQ(jobs.Alive(), 1) << "job 1's result waits in the pool";
  EXPECT_EQ(pool.TakeNext(done, 10s), Pool::TAKE_READY);
  EXPECT_EQ(pool.TakeNext(done, 10s), Pool::TAKE_NEVER) << "job 2 never started";
  done = Done();
  pPool.reset();
  EXPECT_EQ(jobs.Alive(), 0);

  // Destroyed while jobs run and results wait: it waits for the jobs and
  // destroys every result.
  CJobs more;
  {
    Pool quick(40, [&](size_t j) { return more.Run(j); }, Opts(3, 10));
    more.SettledAt(10);
  }
  EXPECT_EQ(more.Started().size(), 10u);
  EXPECT_EQ(more.Alive(), 0);
}

}  // namespace
