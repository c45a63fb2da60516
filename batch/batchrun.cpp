#include "batchrun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "newfile.h"
#include "pathfuncs.h"

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

void WalkFolder(const std::string& strFolder, std::vector<std::string>& files,
                std::vector<std::string>& errors) {
  DIR* dir = opendir(strFolder.c_str());
  if (!dir) {
    errors.push_back(strFolder + ": " + std::strerror(errno));
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  const std::string prefix = strFolder.back() == '/' ? strFolder : strFolder + "/";
  for (const std::string& name : names) {
    const std::string path = prefix + name;
    struct stat st {};
    // Links to folders are not followed, so a loop of links cannot trap the walk.
    // An entry that cannot be looked at (a path past the system's length
    // limit, thousands of folders deep) is a failure with its reason.
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) errors.push_back(path + ": " + std::strerror(errno));
      continue;
    }
    if (S_ISDIR(st.st_mode))
      WalkFolder(path, files, errors);
    else if (IsPictureFileName(path) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      files.push_back(path);
  }
}

int ReadFile(const std::string& strPath, std::vector<uint8_t>& data) {
  int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return err;
  }
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    close(fd);
    return ENOMEM;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  data.resize(done);
  return 0;
}

}  // namespace

void GatherPictureFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files,
                        std::vector<std::string>& errors) {
  for (const std::string& input : inputs) {
    switch (GetPathType(input)) {
      case PATH_FOLDER: WalkFolder(input, files, errors); break;
      case PATH_FILE: files.push_back(input); break;
      default: errors.push_back(input + ": " + std::strerror(ENOENT)); break;
    }
  }
}

std::string MakeOutputPath(const std::string& strFolder, const std::string& strSource) {
  const std::string name = GetPathFileName(strSource);
  const std::string ext = GetPathExtension(name);
  if (EqualsNoCase(ext, ".jpg") || EqualsNoCase(ext, ".jpeg")) return strFolder + "/" + name;
  return strFolder + "/" + GetPathWithoutExtension(name) + ".jpg";
}

int CopyToNewFile(const std::string& strFrom, std::string& strOutput, CUniquePathCache* pCache) {
  std::vector<uint8_t> data;
  if (int err = ReadFile(strFrom, data)) return err;
  CUniquePathCache cacheOwn;
  CUniquePathCache& cache = pCache ? *pCache : cacheOwn;
  const std::string base = strOutput;
  MakeUniquePath(strOutput, cache);
  for (;;) {
    const int err = WriteNewFile(strOutput, data.data(), data.size());
    if (err != EEXIST) return err;
    // Someone took the name between the test and the creation: number on
    // past it. Each failed creation moves on, even where the name test
    // would still call the name free.
    if (strOutput != base) ++cache.Next(base);
    uint64_t& n = cache.Next(base);
    while (GetPathType(strOutput = MakeNumberedPath(base, n)) != PATH_NONE) ++n;
  }
}

namespace {

// The resize half of an entry: everything but the copy, which RunBatch does
// in list order. The temporary file's path is left in strOutput.
BatchFileResult ResizeToTemp(const CResize& settings, const std::string& strSource) {
  BatchFileResult result;
  result.strSource = strSource;
  if (GetPathType(strSource) == PATH_NONE) {
    result.bSkipped = true;
    return result;
  }
  CResize resize;
  resize.CopySettingsFrom(settings);
  if (!resize.ResizeFile(strSource) || GetPathType(resize.m_strOutputFile) == PATH_NONE) {
    result.strError = resize.m_strError.empty() ? "cannot be resized" : resize.m_strError;
    return result;
  }
  result.strOutput = resize.m_strOutputFile;
  result.nQuality = resize.m_nQualityUsed;
  result.sizeOutput = resize.m_sizeOutput;
  result.nBytes = GetPathFileSize(resize.m_strOutputFile);
  return result;
}

// The copy half: the temporary file goes to the output folder and is deleted
// whether or not the copy worked.
void CopyIntoFolder(BatchFileResult& result, const std::string& strFolder,
                    CUniquePathCache* pCache) {
  if (result.strOutput.empty()) return;
  const std::string temp = result.strOutput;
  result.strOutput = MakeOutputPath(strFolder, result.strSource);
  if (int err = CopyToNewFile(temp, result.strOutput, pCache)) {
    result.strError = "cannot write " + result.strOutput + ": " + std::strerror(err);
    result.strOutput.clear();
  }
  unlink(temp.c_str());
}

// How long the calling thread waits for a worker before it calls fnWait.
constexpr std::chrono::milliseconds kWaitStep(30);

}  // namespace

BatchFileResult ResizeIntoFolder(const CResize& settings, const std::string& strSource,
                                 const std::string& strFolder) {
  BatchFileResult result = ResizeToTemp(settings, strSource);
  CopyIntoFolder(result, strFolder, nullptr);
  return result;
}

std::vector<BatchFileResult> RunBatch(
    const CResize& settings, const std::vector<std::string>& sources, const std::string& strFolder,
    int nJobs, const std::function<bool(size_t nIndex, const BatchFileResult& result)>& fnProgress,
    const BatchWaiting& waiting) {
  std::vector<BatchFileResult> results(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) results[i].strSource = sources[i];
  // Numbering goes on per name through the run instead of from "_0" for
  // every file (thousands of sources of one name would be quadratic).
  CUniquePathCache names;
  if ((nJobs <= 1 || sources.size() <= 1) && !waiting.fnWait) {
    for (size_t i = 0; i < sources.size(); ++i) {
      results[i] = ResizeToTemp(settings, sources[i]);
      CopyIntoFolder(results[i], strFolder, &names);
      if (fnProgress && !fnProgress(i, results[i])) break;
    }
    return results;
  }
  if (sources.empty()) return results;
  const size_t nThreads =
      std::min<size_t>(static_cast<size_t>(std::max(nJobs, 1)), sources.size());

  // The biggest files take longest; starting them first keeps the workers
  // busy to the end instead of leaving one with a big file at the tail.
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) order[i] = i;
  if (nThreads > 1 && !waiting.bListOrder) {
    std::vector<uint64_t> bytes(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) bytes[i] = GetPathFileSize(sources[i]);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });
  }

  std::mutex mutex;
  std::condition_variable cv;
  std::vector<char> done(sources.size(), 0), started(sources.size(), 0);
  size_t nextJob = 0;
  bool bStop = false;  // written under the lock, by the calling thread only
  int running = 0;

  // In list order the workers stay at most this many sources ahead of the
  // copying, so a stop question left open does not fill the temporary
  // folder with the rest of the run. It is wide enough that a big file
  // awaited in list order seldom leaves a worker idle.
  const size_t nAhead = std::max<size_t>(16, 4 * nThreads);
  size_t nHandled = 0;  // sources copied and reported, in list order

  auto worker = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (waiting.bListOrder) {
        cv.wait(lock, [&] { return bStop || nextJob >= order.size() || nextJob < nHandled + nAhead; });
      }
      if (bStop || nextJob >= order.size()) break;
      const size_t i = order[nextJob++];
      started[i] = 1;
      ++running;
      lock.unlock();
      BatchFileResult r = ResizeToTemp(settings, sources[i]);
      lock.lock();
      results[i] = std::move(r);
      done[i] = 1;
      --running;
      cv.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (size_t t = 0; t < nThreads; ++t) threads.emplace_back(worker);

  std::unique_lock<std::mutex> lock(mutex);
  // Waits until ready() holds, calling fnWait between steps; its false
  // stops the run.
  auto waitUntil = [&](const std::function<bool()>& ready) {
    if (!waiting.fnWait) {
      cv.wait(lock, ready);
      return;
    }
    while (!cv.wait_for(lock, kWaitStep, ready)) {
      lock.unlock();
      const bool bGoOn = waiting.fnWait();
      lock.lock();
      if (!bGoOn) {
        bStop = true;
        cv.notify_all();
      }
    }
  };

  // Copy in list order as soon as each entry and all before it are done.
  while (nHandled < sources.size() && !bStop) {
    const size_t i = nHandled;
    // A stop while waiting still lets the awaited source finish when it has
    // started, as in a run of one worker the file being resized finishes.
    waitUntil([&] { return done[i] != 0 || (bStop && !started[i]); });
    if (!done[i]) break;
    lock.unlock();
    CopyIntoFolder(results[i], strFolder, &names);
    const bool bGoOn = !fnProgress || fnProgress(i, results[i]);
    lock.lock();
    ++nHandled;
    if (!bGoOn) bStop = true;
    cv.notify_all();
  }
  // No further source starts; those running finish whole.
  bStop = true;
  cv.notify_all();
  waitUntil([&] { return running == 0; });
  lock.unlock();
  for (std::thread& t : threads) t.join();

  // Resized ahead of a stop but not reached in list order: the run ends as
  // a one-worker run would, so those results are dropped.
  for (size_t i = nHandled; i < sources.size(); ++i) {
    if (!results[i].strOutput.empty()) unlink(results[i].strOutput.c_str());
    results[i] = BatchFileResult();
    results[i].strSource = sources[i];
  }
  return results;
}
