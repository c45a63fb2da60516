// Free functions on path strings shared by the resizer and the launcher.
// Paths are file-system byte strings (UTF-8 on a normal system) with '/' as
// the separator. None of the functions keeps state between calls; a
// CUniquePathCache is the caller's own state for a run of many names.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

enum {
  PATH_NONE = 0,    // nothing of that name
  PATH_FILE = 1,    // a file (anything that is not a folder)
  PATH_FOLDER = 2,  // a folder
};

// The extension of the last component, with its dot, case unchanged
// (".JPG" for "/photos/IMG_0001.JPG"); empty when there is none. The last dot
// counts unless a '/' or a space follows it.
std::string GetPathExtension(const std::string& path);

// The path without that extension ("/photos/IMG_0001").
std::string GetPathWithoutExtension(const std::string& path);

// The last component ("IMG_0001.JPG"); a trailing '/' stays with it.
std::string GetPathFileName(const std::string& path);

// The folder a file's path names it in, up to its last '/' ("/photos" for
// "/photos/IMG_0001.JPG", "/" for a file in the root); empty when there is
// no '/'.
std::string GetPathFolder(const std::string& path);

// PATH_NONE, PATH_FILE or PATH_FOLDER. A name is taken when this is not
// PATH_NONE; a dangling symbolic link is taken and counts as a file.
int GetPathType(const std::string& path);

// Size in bytes of the file of that name; 0 when there is none or it is a folder.
uint64_t GetPathFileSize(const std::string& path);

// Fills strPath with a free name in the temporary folder:
// folder + "%08X" of the tick count + "_%X" of a counter from 0 + extension,
// or "tmp" in place of an empty extension. Creates no file.
void MakeTempFileName(std::string& strPath, const std::string& strExtension);

// The same rule for a given folder (ending with '/') and tick count.
void MakeTempFileNameAt(std::string& strPath, const std::string& strFolder,
                        uint32_t dwTick, const std::string& strExtension);

// Leaves the path unchanged when the name is free, else replaces it with the
// first free of stem + "_0", "_1", ... + extension. Creates no file.
void MakeUniquePath(std::string& strPath);

// For a run that names many files: per taken path, the number at which its
// next numbered name is looked for. Numbers below it were taken when last
// looked at, so a run over thousands of sources of one name tests each name
// once instead of counting up from "_0" for every file. One per run and
// thread; what it holds is only a starting point, every name is still tested.
class CUniquePathCache {
 public:
  uint64_t& Next(const std::string& strPath) { return m_next[strPath]; }

 private:
  std::unordered_map<std::string, uint64_t> m_next;
};

// MakeUniquePath, looking for the numbered name from cache.Next(strPath) on
// and leaving there the number given. Gives the same names as MakeUniquePath
// as long as no numbered name below it is freed meanwhile.
void MakeUniquePath(std::string& strPath, CUniquePathCache& cache);

// stem + "_" + n + extension of the path ("/o/a_3.jpg" for "/o/a.jpg", 3).
std::string MakeNumberedPath(const std::string& strPath, uint64_t n);

// The folder of the running program file, ending with '/'.
void GetModuleFolder(std::string& strFolder);

// True when the file carries a version; the outputs that are given receive
// its two 32-bit halves, and are left untouched on false.
bool GetFileVersion(const std::string& strPath, uint32_t* pdwFileVersionMS = nullptr,
                    uint32_t* pdwFileVersionLS = nullptr);
