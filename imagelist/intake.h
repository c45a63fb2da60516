// Taking many files into the image list: their thumbnails are made by worker
// threads, ahead of the thread that adds them, and handed over in the order
// of the paths, so rows arrive as a one-at-a-time intake would add them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "imgthumb.h"
#include "orderedpool.h"

class CThumbIntake {
 public:
  struct Item {
    // The entry with its thumbnail; null when the path was not wanted or its
    // thumbnail could not be made.
    std::unique_ptr<CImgThumb> pEntry;
    int nLoadError = LOAD_OK;  // why not, when it was tried (LOAD_*)
    bool bTried = false;       // the path was wanted and the maker ran
  };

  // Starts nWorkers threads that make a thumbnail for every path whose
  // arrWanted flag is set, in path order, at most nAhead ahead of the
  // paths taken. maker must outlive the intake.
  CThumbIntake(const CThumbMaker& maker, std::vector<std::string> arrPaths,
               const std::vector<bool>& arrWanted, int nWorkers, size_t nAhead = 32);
  // Stops: thumbnails being made are finished and dropped.
  ~CThumbIntake();
  CThumbIntake(const CThumbIntake&) = delete;
  CThumbIntake& operator=(const CThumbIntake&) = delete;

  size_t GetCount() const { return m_arrPaths.size(); }
  // The index of the path TakeNext hands over next (GetCount() at the end).
  size_t GetNext() const { return m_nNext; }
  const std::string& GetPath(size_t nIndex) const { return m_arrPaths[nIndex]; }

  // Hands over the next path's item once it is ready, waiting at most
  // nWaitMs for it: true with item filled, false when it is not ready yet
  // (or every path has been taken).
  bool TakeNext(Item& item, int nWaitMs);

  // No thumbnail is started any more; the workers end once those being made
  // are done. Called by the destructor.
  void Stop();

 private:
  const std::vector<std::string> m_arrPaths;
  std::vector<size_t> m_arrJobOf;       // per path: its job, or SIZE_MAX when not wanted
  const std::vector<size_t> m_arrJobs;  // the indices of the wanted paths, ascending
  size_t m_nNext = 0;                   // the next path to hand over
  // The wanted paths' thumbnails, in path order (declared last: its workers
  // read the members above).
  platform::COrderedPool<Item> m_pool;
};
