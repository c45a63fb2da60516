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

CThumbIntake::Item MakeItem(const CThumbMaker& maker, const std::string& strPath) {
  CThumbIntake::Item item;
  item.bTried = true;
  auto pThumb = std::make_unique<CImg>();
  CSize size;
  item.nLoadError = maker.MakeThumb(strPath, *pThumb, size);
  if (item.nLoadError == LOAD_OK) item.pEntry = std::make_unique<CImgThumb>(strPath, std::move(pThumb), size);
  return item;
}

std::vector<size_t> JobsOf(const std::vector<std::string>& arrPaths, const std::vector<bool>& arrWanted,
                           std::vector<size_t>& arrJobOf) {
  std::vector<size_t> arrJobs;
  arrJobOf.assign(arrPaths.size(), SIZE_MAX);
  for (size_t i = 0; i < arrPaths.size(); ++i) {
    if (i < arrWanted.size() && arrWanted[i]) {
      arrJobOf[i] = arrJobs.size();
      arrJobs.push_back(i);
    }
  }
  return arrJobs;
}

platform::COrderedPool<CThumbIntake::Item>::Options PoolOptions(int nWorkers, size_t nAhead) {
  platform::COrderedPool<CThumbIntake::Item>::Options options;
  options.nWorkers = nWorkers > 0 ? nWorkers : 1;
  // Not too far ahead of the taking thread: a stop wastes little, and the
  // thumbnails waiting to be taken stay few.
  options.nLead = nAhead;
  options.order = platform::POOL_LIST_ORDER;
  return options;
}

}  // namespace

CThumbIntake::CThumbIntake(const CThumbMaker& maker, std::vector<std::string> arrPaths,
                           const std::vector<bool>& arrWanted, int nWorkers, size_t nAhead)
    : m_arrPaths(std::move(arrPaths)),
      m_arrJobs(JobsOf(m_arrPaths, arrWanted, m_arrJobOf)),
      m_pool(m_arrJobs.size(), [this, &maker](size_t nJob) { return MakeItem(maker, m_arrPaths[m_arrJobs[nJob]]); },
             PoolOptions(nWorkers, nAhead)) {}

CThumbIntake::~CThumbIntake() { Stop(); }

void CThumbIntake::Stop() { m_pool.Join(); }

bool CThumbIntake::TakeNext(Item& item, int nWaitMs) {
  if (m_nNext >= m_arrPaths.size()) return false;
  if (m_arrJobOf[m_nNext] == SIZE_MAX) {
    // Not wanted: handed over at once, empty.
    item = Item();
    ++m_nNext;
    return true;
  }
  if (m_pool.TakeNext(item, std::chrono::milliseconds(nWaitMs)) != platform::COrderedPool<Item>::TAKE_READY) {
    return false;
  }
  ++m_nNext;
  if (item.pEntry != nullptr && item.pEntry->m_pThumb != nullptr) item.pEntry = TakeHome(std::move(item.pEntry));
  return true;
}
