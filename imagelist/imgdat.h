// IMG.DAT, the saved image list: one 512-byte record per entry, in list order,
// no header. A record holds the path's bytes, a zero byte, then zero filling;
// bytes 256 and 257 of the filling (little-endian) hold, when not zero, one
// more than the length of the entry's folder root: the leading part of the
// path naming the folder it was dropped with. A reader that ignores them
// reads the path alone, as from older files, which have zeros there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t IMGDAT_RECORD_SIZE = 512;
// The significant part of a record: the path without its ending zero byte.
constexpr size_t IMGDAT_MAX_PATH_BYTES = 255;

// Builds the file's bytes. Paths are stored as they are (file-system bytes in
// the locale's character set, normally UTF-8); a path longer than 255 bytes
// would not name its file once cut, so it is left out rather than cut.
// roots, when given, holds per path its folder root ("" for none); a root
// that is not a leading part of its path is not stored.
std::string EncodeImgDat(const std::vector<std::string>& paths,
                         const std::vector<std::string>& roots = std::vector<std::string>());

// Writes the list whole (temporary file, then rename). False when it could not
// be written; the old file then stays as it was.
bool SaveImgDat(const std::string& path, const std::vector<std::string>& paths,
                const std::vector<std::string>& roots = std::vector<std::string>());

// The path stored in one record: its bytes up to the first zero byte, or all
// 512 when it holds none.
// pRoot, when given, receives the stored folder root ("" when none, or when
// the stored length is not shorter than the path).
std::string DecodeImgDatRecord(const char* record, std::string* pRoot = nullptr);

// Reads IMG.DAT record by record, for a restore that shows its progress.
class CImgDatReader {
 public:
  CImgDatReader() = default;
  ~CImgDatReader();
  CImgDatReader(const CImgDatReader&) = delete;
  CImgDatReader& operator=(const CImgDatReader&) = delete;

  // False when the file cannot be opened for reading or is no regular file.
  bool Open(const std::string& path);
  // The file's length in bytes when it was opened.
  uint64_t GetLength() const { return m_nLength; }
  // The next whole record's path; false at the end (a short tail is ignored).
  bool Next(std::string& strPath, std::string* pRoot = nullptr);

 private:
  std::FILE* m_pFile = nullptr;
  uint64_t m_nLength = 0;
};
