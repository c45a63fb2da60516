/*
 * Writes whole files, either under a name that must be free (WriteNewFile) or over what is there
 * (ReplaceFile). Both send their bytes through WriteAll and report errno values, with 0 for
 * success. CTempFile writes nothing: it holds a path to unlink, and an empty path means that it
 * owns no file.
 */
#include "newfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "uniquefd.h"

using platform::CUniqueFd;

namespace {

int WriteAll(int fd, const uint8_t* pData, size_t cbData) {
  size_t done = 0;
  while (done < cbData) {
    ssize_t n = write(fd, pData + done, cbData - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so ENOSPC stands in for it and the loop ends.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteAndClose(CUniqueFd fd, const std::string& strPath, const uint8_t* pData, size_t cbData) {
  int err = WriteAll(fd.Get(), pData, cbData);
  const int errClose = fd.Close();
  // The first error is the one reported. Close counts too, as some file systems report a delayed
  // write error only there.
  if (err == 0) err = errClose;
  if (err != 0) unlink(strPath.c_str());
  return err;
}

}  // namespace

int WriteNewFile(const std::string& strPath, const uint8_t* pData, size_t cbData,
                 unsigned nMode) {
  const size_t slash = strPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : strPath.substr(0, slash);
  CUniqueFd fd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(nMode)));
  if (fd.IsValid()) {
    int err = WriteAll(fd.Get(), pData, cbData);
    // linkat never replaces an existing name and does not follow a link
    // planted there: a taken name fails with EEXIST.
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to reach the open
    // unnamed file.
    if (err == 0 && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, strPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
      err = errno;
    const int errClose = fd.Close();  // cannot fail once linked on local disks
    return err != 0 ? err : errClose;
  }
  // These three can mean that O_TMPFILE is not supported here; other errors, such as a missing
  // folder, are final.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  fd.Reset(open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(nMode)));
  if (!fd.IsValid()) return errno;
  return WriteAndClose(std::move(fd), strPath, pData, cbData);
}

int ReplaceFile(const std::string& strPath, const uint8_t* pData, size_t cbData) {
  CUniqueFd fd(open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.IsValid()) return errno;
  return WriteAndClose(std::move(fd), strPath, pData, cbData);
}

CTempFile& CTempFile::operator=(CTempFile&& other) noexcept {
  if (this != &other) {
    // Deletes the file owned so far before taking the other's; without the self test a self-move
    // would lose its file.
    Remove();
    m_strPath = std::move(other.m_strPath);
    other.m_strPath.clear();
  }
  return *this;
}

void CTempFile::Remove() {
  if (m_strPath.empty()) return;
  unlink(m_strPath.c_str());
  m_strPath.clear();
}

std::string CTempFile::Release() {
  std::string strPath = std::move(m_strPath);
  // A moved-from string has no guaranteed content; clearing it keeps the destructor from unlinking
  // the released file.
  m_strPath.clear();
  return strPath;
}
