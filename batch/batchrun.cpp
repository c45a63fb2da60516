#include "batchrun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "newfile.h"
#include "orderedpool.h"
#include "pathfuncs.h"
#include "uniquefd.h"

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
  const platform::CUniqueFd fd(open(strPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsValid()) return errno;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return errno;
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return 0;
}

}  // namespace

void GatherPictureFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files,
                        std::vector<std::string>& errors, std::vector<std::string>* pRoots) {
  for (const std::string& input : inputs) {
    const int nType = GetPathType(input);
    switch (nType) {
      case PATH_FOLDER: WalkFolder(input, files, errors); break;
      case PATH_FILE: files.push_back(input); break;
      default: errors.push_back(input + ": " + std::strerror(ENOENT)); break;
    }
    if (pRoots) pRoots->resize(files.size(), nType == PATH_FOLDER ? input : std::string());
  }
}

namespace {

// The parts of a relative folder path between its '/'s, an empty one where
// two meet or one ends it (none for "").
std::vector<std::string> SplitParts(const std::string& strSub) {
  std::vector<std::string> parts;
  if (strSub.empty()) return parts;
  size_t nPart = 0;
  for (size_t nEnd; (nEnd = strSub.find('/', nPart)) != std::string::npos; nPart = nEnd + 1)
    parts.push_back(strSub.substr(nPart, nEnd - nPart));
  parts.push_back(strSub.substr(nPart));
  return parts;
}

// A part that names a folder inside its parent: not empty, "." or "..".
bool IsPlainPart(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

}  // namespace

std::string RelativeSubFolder(const std::string& strRoot, const std::string& strSource) {
  if (strRoot.empty() || strSource.size() <= strRoot.size() ||
      strSource.compare(0, strRoot.size(), strRoot) != 0)
    return std::string();
  // The walk joins a child with one '/', also after a root ending in one.
  size_t nStart = strRoot.size();
  if (strSource[nStart] == '/') {
    ++nStart;
  } else if (strRoot.back() != '/') {
    return std::string();  // "/in" is no folder of "/input/x.jpg"
  }
  const size_t nSlash = strSource.find_last_of('/');
  if (nSlash == std::string::npos || nSlash < nStart) return std::string();
  const std::string sub = strSource.substr(nStart, nSlash - nStart);
  for (const std::string& part : SplitParts(sub)) {
    if (!IsPlainPart(part)) return std::string();
  }
  return sub;
}

int MakeSubFolders(const std::string& strFolder, const std::string& strSub) {
  platform::CUniqueFd dir(open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsValid()) return errno;
  for (const std::string& part : SplitParts(strSub)) {
    if (!IsPlainPart(part)) return EINVAL;
    if (mkdirat(dir.Get(), part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    // Opened without following a link: a link put in place of a part, even
    // one to a folder, stops the walk instead of leading elsewhere.
    const int next = openat(dir.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno;
    dir.Reset(next);
  }
  return 0;
}

std::string MakeOutputPath(const std::string& strFolder, const std::string& strSource) {
  const std::string name = GetPathFileName(strSource);
  const std::string ext = GetPathExtension(name);
  if (EqualsNoCase(ext, ".jpg") || EqualsNoCase(ext, ".jpeg")) return strFolder + "/" + name;
  return strFolder + "/" + GetPathWithoutExtension(name) + ".jpg";
}

namespace {

// Writes the bytes to a new file named strOutput or the next free numbered
// name (see CopyToNewFile).
int WriteNumberedFile(const std::vector<uint8_t>& data, std::string& strOutput,
                      CUniquePathCache* pCache) {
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

}  // namespace

int CopyToNewFile(const std::string& strFrom, std::string& strOutput, CUniquePathCache* pCache) {
  std::vector<uint8_t> data;
  if (int err = ReadFile(strFrom, data)) return err;
  return WriteNumberedFile(data, strOutput, pCache);
}

namespace {

// A source resized by a worker: its result, the temporary file the resize
// wrote and that file's bytes, which the copy writes without reading the
// file back.
struct Resized {
  BatchFileResult result;
  CTempFile temp;
  std::vector<uint8_t> data;
};

// The resize half of an entry: everything but the copy, which RunBatch does
// in list order.
Resized ResizeToTemp(const CResizeSettings& settings, const std::string& strSource) {
  Resized resized;
  BatchFileResult& result = resized.result;
  result.strSource = strSource;
  if (GetPathType(strSource) == PATH_NONE) {
    result.bSkipped = true;
    return resized;
  }
  CResize resize(settings);
  const bool bDone = resize.ResizeFile(strSource, &resized.data);
  resized.temp = resize.TakeOutputFile();
  if (!bDone || GetPathType(resized.temp.GetPath()) == PATH_NONE) {
    result.strError = resize.m_strError.empty() ? "cannot be resized" : resize.m_strError;
    resized.temp.Remove();
    resized.data.clear();
    return resized;
  }
  result.nQuality = resize.m_nQualityUsed;
  result.sizeOutput = resize.m_sizeOutput;
  result.nBytes = resized.data.size();
  return resized;
}

// The copy half: the resized bytes go to a new file in the output folder,
// and the temporary file is deleted whether or not that worked.
BatchFileResult CopyIntoFolder(Resized& resized, const std::string& strFolder,
                               CUniquePathCache* pCache, const std::string& strSub = std::string()) {
  BatchFileResult result = std::move(resized.result);
  if (resized.temp.IsEmpty()) return result;
  if (!strSub.empty()) {
    if (int err = MakeSubFolders(strFolder, strSub)) {
      result.strError = "cannot make folder " + strFolder + "/" + strSub + ": " + std::strerror(err);
      resized.temp.Remove();
      resized.data = std::vector<uint8_t>();
      return result;
    }
  }
  result.strOutput = MakeOutputPath(strSub.empty() ? strFolder : strFolder + "/" + strSub,
                                    result.strSource);
  if (int err = WriteNumberedFile(resized.data, result.strOutput, pCache)) {
    result.strError = "cannot write " + result.strOutput + ": " + std::strerror(err);
    result.strOutput.clear();
  }
  resized.temp.Remove();
  resized.data = std::vector<uint8_t>();
  return result;
}

// How long the calling thread waits for a worker before it calls fnWait.
constexpr std::chrono::milliseconds kWaitStep(30);

}  // namespace

BatchFileResult ResizeIntoFolder(const CResizeSettings& settings, const std::string& strSource,
                                 const std::string& strFolder) {
  Resized resized = ResizeToTemp(settings, strSource);
  return CopyIntoFolder(resized, strFolder, nullptr);
}

std::vector<BatchFileResult> RunBatch(
    const CResizeSettings& settings, const std::vector<std::string>& sources, const std::string& strFolder,
    int nJobs, const std::function<bool(size_t nIndex, const BatchFileResult& result)>& fnProgress,
    const BatchWaiting& waiting, const std::vector<std::string>& arrRoots) {
  std::vector<BatchFileResult> results(sources.size());
  const bool bKeepFolders = settings.m_bKeepFolders != 0 && arrRoots.size() == sources.size();
  for (size_t i = 0; i < sources.size(); ++i) results[i].strSource = sources[i];
  if (sources.empty()) return results;
  // Numbering goes on per name through the run instead of from "_0" for
  // every file (thousands of sources of one name would be quadratic).
  CUniquePathCache names;

  using Pool = platform::COrderedPool<Resized>;
  Pool::Options options;
  const size_t nThreads = std::min<size_t>(static_cast<size_t>(std::max(nJobs, 1)), sources.size());
  // One worker without a waiting caller resizes on the calling thread.
  options.nWorkers = nThreads > 1 || waiting.fnWait ? static_cast<int>(nThreads) : 0;
  // At most this many sources are resized and not yet copied, so a stop
  // question left open does not fill the temporary folder with the rest of
  // the run, nor memory with its bytes. It is wide enough that a big file
  // awaited in list order seldom leaves a worker idle.
  options.nLead = std::max<size_t>(16, 4 * nThreads);
  // The biggest files take longest; starting them first keeps the workers
  // busy to the end instead of leaving one with a big file at the tail. The
  // last places of the lead go to the sources next in list order, so the
  // copying goes on.
  if (nThreads > 1 && !waiting.bListOrder) {
    options.order = platform::POOL_LARGEST_FIRST;
    options.arrSizes.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) options.arrSizes[i] = GetPathFileSize(sources[i]);
  }
  Pool pool(
      sources.size(), [&](size_t i) { return ResizeToTemp(settings, sources[i]); },
      std::move(options));

  // Copy in list order as soon as each entry is done.
  bool bStop = false;
  while (!bStop) {
    const size_t i = pool.GetNext();
    Resized resized;
    Pool::TakeResult taken;
    // A stop while waiting still lets the awaited source finish when it has
    // started, as in a run of one worker the file being resized finishes.
    while ((taken = pool.TakeNext(resized, waiting.fnWait ? kWaitStep : std::chrono::hours(1))) ==
           Pool::TAKE_NOT_YET) {
      if (waiting.fnWait && !waiting.fnWait() && !bStop) {
        bStop = true;
        pool.Stop();
      }
    }
    if (taken != Pool::TAKE_READY) break;
    results[i] = CopyIntoFolder(resized, strFolder, &names,
                                bKeepFolders ? RelativeSubFolder(arrRoots[i], sources[i])
                                             : std::string());
    if (fnProgress && !fnProgress(i, results[i])) bStop = true;
  }
  // No further source starts; those running finish whole, and those resized
  // ahead but not reached in list order are dropped with their temporary
  // files, so the run ends as a one-worker run would.
  pool.Stop();
  if (waiting.fnWait) {
    while (!pool.WaitStopped(kWaitStep)) waiting.fnWait();
  }
  pool.Join();
  return results;
}
