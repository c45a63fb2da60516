/*
 * Both functions differ only in their open flags; one shared helper then writes, closes and, on
 * failure, removes the file.
 */
#include "newfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int WriteAndClose(int fd, const std::string& strPath, const uint8_t* pData, size_t cbData) {
  size_t done = 0;
  int err = 0;
  while (done < cbData) {
    ssize_t n = write(fd, pData + done, cbData - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, so ENOSPC stands in and the loop cannot spin.
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // A late write error may surface only here; an earlier one takes precedence.
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) unlink(strPath.c_str());
  return err;
}

}  // namespace

int WriteNewFile(const std::string& strPath, const uint8_t* pData, size_t cbData) {
  int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return WriteAndClose(fd, strPath, pData, cbData);
}

int ReplaceFile(const std::string& strPath, const uint8_t* pData, size_t cbData) {
  // O_TRUNC discards the old content at once, so a failed write cannot bring it back.
  int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return WriteAndClose(fd, strPath, pData, cbData);
}
