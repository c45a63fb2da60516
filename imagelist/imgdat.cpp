/*
 * Turns the image list into fixed-size records and back. Saving builds the whole file in memory
 * and hands it to the atomic writer in one call; restoring opens the file once and then pulls one
 * record per call until a full one can no longer be read. Encoder and decoder share the position
 * and the plus-one form of the root's length, so they must change together.
 */
#include "imgdat.h"

#include <unistd.h>

#include <cstring>

#include "atomicfile.h"

namespace {
// Where the root's length is kept in a record.
constexpr size_t OFS_ROOT_LENGTH = 256;
}  // namespace

std::string EncodeImgDat(const std::vector<std::string>& paths,
                         const std::vector<std::string>& roots) {
  std::string out;
  out.reserve(paths.size() * IMGDAT_RECORD_SIZE);
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& p = paths[i];
    // A zero byte inside a path would end it early on reading. Skipped entries leave no gap, so
    // record numbers can fall behind list indices.
    if (p.empty() || p.size() > IMGDAT_MAX_PATH_BYTES || p.find('\0') != std::string::npos)
      continue;
    std::string record(IMGDAT_RECORD_SIZE, '\0');
    record.replace(0, p.size(), p);
    if (i < roots.size() && !roots[i].empty() && roots[i].size() < p.size() &&
        p.compare(0, roots[i].size(), roots[i]) == 0) {
      // Stored one up so that zero can mean no root: a 10-byte root is kept as 11.
      const size_t n = roots[i].size() + 1;
      record[OFS_ROOT_LENGTH] = static_cast<char>(n & 0xFF);
      record[OFS_ROOT_LENGTH + 1] = static_cast<char>(n >> 8);
    }
    out += record;
  }
  return out;
}

bool SaveImgDat(const std::string& path, const std::vector<std::string>& paths,
                const std::vector<std::string>& roots) {
  std::string bytes = EncodeImgDat(paths, roots);
  return platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::string DecodeImgDatRecord(const char* record, std::string* pRoot) {
  const void* zero = std::memchr(record, '\0', IMGDAT_RECORD_SIZE);
  size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - record)
                    : IMGDAT_RECORD_SIZE;
  if (pRoot) {
    pRoot->clear();
    // Without the unsigned casts a byte of 0x80 or more could be sign-extended and spoil the
    // length.
    const size_t n = static_cast<unsigned char>(record[OFS_ROOT_LENGTH]) |
                     static_cast<size_t>(static_cast<unsigned char>(record[OFS_ROOT_LENGTH + 1])) << 8;
    // Only a record whose path ends before the field can hold a root.
    if (len < OFS_ROOT_LENGTH && n > 1 && n - 1 < len) pRoot->assign(record, n - 1);
  }
  return std::string(record, len);
}

CImgDatReader::~CImgDatReader() {
  if (m_pFile) std::fclose(m_pFile);
}

bool CImgDatReader::Open(const std::string& path) {
  int fd = platform::OpenRegularFile(path, &m_nLength);
  if (fd < 0) return false;
  m_pFile = fdopen(fd, "rb");
  if (!m_pFile) {
    // Until fdopen succeeds the descriptor has no other owner; afterwards fclose in the destructor
    // releases it.
    close(fd);
    return false;
  }
  return true;
}

bool CImgDatReader::Next(std::string& strPath, std::string* pRoot) {
  if (!m_pFile) return false;
  char record[IMGDAT_RECORD_SIZE];
  if (std::fread(record, 1, sizeof record, m_pFile) != sizeof record) return false;
  strPath = DecodeImgDatRecord(record, pRoot);
  return true;
}
