#include "intake.h"

#include <chrono>
#include <cstdint>

namespace {

// The entry made on a worker, copied into memory taken on this thread. A
// worker's allocator then holds only what one decode needs for a moment,
// never a thumbnail that lives on in the list between those: freed whole,
// that memory goes back to the system instead of staying with the worker.
std::unique_ptr<CImgThumb> TakeHome(std::unique_ptr<CImgThumb> pMade) {
  const CImg& thumb = *pMade->m_pThumb;
  auto pCopy = thumb.CopyRect(CRect(0, 0, thumb.GetWidth(), thumb.GetHeight()));
  if (pCopy == nullptr) return pMade;  // no memory: the worker's will do
  return std::make_unique<CImgThumb>(pMade->m_strPath, std::move(pCopy),
                                     CSize(pMade->m_nSrcWidth, pMade->m_nSrcHeight));
}

}  // namespace

CThumbIntake::CThumbIntake(const CThumbMaker& maker, std::vector<std::string> arrPaths,
                           const std::vector<bool>& arrWanted, int nWorkers, size_t nAhead)
    : m_maker(maker), m_arrPaths(std::move(arrPaths)), m_nAhead(nAhead > 0 ? nAhead : 1) {
  m_arrJobOf.assign(m_arrPaths.size(), SIZE_MAX);
  for (size_t i = 0; i < m_arrPaths.size(); ++i) {
    if (i < arrWanted.size() && arrWanted[i]) {
      m_arrJobOf[i] = m_arrJobs.size();
      m_arrJobs.push_back(i);
    }
  }
  m_arrItems.resize(m_arrJobs.size());
  m_arrDone.assign(m_arrJobs.size(), false);
  const size_t nThreads = std::min(m_arrJobs.size(), static_cast<size_t>(nWorkers > 0 ? nWorkers : 1));
  for (size_t i = 0; i < nThreads; ++i) m_arrWorkers.emplace_back([this] { Work(); });
}

CThumbIntake::~CThumbIntake() { Stop(); }

void CThumbIntake::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_cvRoom.notify_all();
  for (std::thread& worker : m_arrWorkers) worker.join();
  m_arrWorkers.clear();
}

void CThumbIntake::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    // Not too far ahead of the taking thread: a stop wastes little, and the
    // thumbnails waiting to be taken stay few.
    m_cvRoom.wait(lock, [this] {
      return m_bStop || m_nJobsStarted >= m_arrJobs.size() || m_nJobsStarted < m_nJobsTaken + m_nAhead;
    });
    if (m_bStop || m_nJobsStarted >= m_arrJobs.size()) return;
    const size_t nJob = m_nJobsStarted++;
    const std::string& strPath = m_arrPaths[m_arrJobs[nJob]];
    lock.unlock();

    Item item;
    item.bTried = true;
    auto pThumb = std::make_unique<CImg>();
    CSize size;
    item.nLoadError = m_maker.MakeThumb(strPath, *pThumb, size);
    if (item.nLoadError == LOAD_OK) {
      item.pEntry = std::make_unique<CImgThumb>(strPath, std::move(pThumb), size);
    }

    lock.lock();
    m_arrItems[nJob] = std::move(item);
    m_arrDone[nJob] = true;
    m_cvDone.notify_all();
  }
}

bool CThumbIntake::TakeNext(Item& item, int nWaitMs) {
  if (m_nNext >= m_arrPaths.size()) return false;
  const size_t nJob = m_arrJobOf[m_nNext];
  if (nJob == SIZE_MAX) {
    // Not wanted: handed over at once, empty.
    item = Item();
    ++m_nNext;
    return true;
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_cvDone.wait_for(lock, std::chrono::milliseconds(nWaitMs > 0 ? nWaitMs : 0),
                         [&] { return static_cast<bool>(m_arrDone[nJob]); })) {
    return false;
  }
  item = std::move(m_arrItems[nJob]);
  m_arrItems[nJob] = Item();
  m_nJobsTaken = nJob + 1;
  ++m_nNext;
  lock.unlock();
  m_cvRoom.notify_all();
  if (item.pEntry != nullptr && item.pEntry->m_pThumb != nullptr) item.pEntry = TakeHome(std::move(item.pEntry));
  return true;
}
