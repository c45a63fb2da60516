#include "imgdat.h"

#include <unistd.h>

#include <cstring>

#include "atomicfile.h"
#include "uniquefd.h"

std::string EncodeImgDat(const std::vector<std::string>& paths) {
  std::string out;
  out.reserve(paths.size() * IMGDAT_RECORD_SIZE);
  for (const std::string& p : paths) {
    if (p.empty() || p.size() > IMGDAT_MAX_PATH_BYTES || p.find('\0') != std::string::npos)
      continue;
    std::string record(IMGDAT_RECORD_SIZE, '\0');
    record.replace(0, p.size(), p);
    out += record;
  }
  return out;
}

bool SaveImgDat(const std::string& path, const std::vector<std::string>& paths) {
  std::string bytes = EncodeImgDat(paths);
  return platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::string DecodeImgDatRecord(const char* record) {
  const void* zero = std::memchr(record, '\0', IMGDAT_RECORD_SIZE);
  size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - record)
                    : IMGDAT_RECORD_SIZE;
  return std::string(record, len);
}

CImgDatReader::~CImgDatReader() {
  if (m_pFile) std::fclose(m_pFile);
}

bool CImgDatReader::Open(const std::string& path) {
  platform::CUniqueFd fd = platform::OpenRegularFile(path, &m_nLength);
  if (!fd.IsValid()) return false;
  m_pFile = fdopen(fd.Get(), "rb");
  if (!m_pFile) return false;
  fd.Release();  // the stream closes it now
  return true;
}

bool CImgDatReader::Next(std::string& strPath) {
  if (!m_pFile) return false;
  char record[IMGDAT_RECORD_SIZE];
  if (std::fread(record, 1, sizeof record, m_pFile) != sizeof record) return false;
  strPath = DecodeImgDatRecord(record);
  return true;
}
