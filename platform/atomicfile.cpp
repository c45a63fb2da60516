#include "atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

bool WriteAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the complete unnamed file fd the name path (replacing what is there):
// it is linked under a fresh temporary name first and renamed from there.
bool NameUnnamedFile(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = path + ".";
    uint32_t r = static_cast<uint32_t>(random()) ^ static_cast<uint32_t>(getpid() << 8);
    for (int i = 0; i < 6; ++i, r /= 36) temp += kDigits[r % 36];
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
  }
  return false;
}

void SyncFolder(const std::string& folder) {
  const CUniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsValid()) fsync(fd.Get());
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  if (path.empty() || path.back() == '/') return false;
  // Renaming over a file needs only the folder's permission; a file marked
  // read-only is left alone, as writing into it in place would be refused.
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ((existing.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0))
    return false;
  const std::string folder = FolderOf(path);

  // The bytes go to an unnamed file that gets a name only once it is complete
  // on disk, so a process killed while writing leaves nothing behind. The
  // mode is the usual 0644 less the umask.
  CUniqueFd fd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (fd.IsValid()) {
    bool ok = WriteAll(fd.Get(), static_cast<const char*>(data), size) && fsync(fd.Get()) == 0 &&
              NameUnnamedFile(fd.Get(), path);
    ok = fd.Close() == 0 && ok;
    if (ok) SyncFolder(folder);
    return ok;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;

  // File systems without unnamed files: a named temporary file. mkstemp
  // creates it with O_EXCL, so a planted link is never followed.
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  fd.Reset(mkostemp(name.data(), O_CLOEXEC));
  if (!fd.IsValid()) return false;

  bool ok = WriteAll(fd.Get(), static_cast<const char*>(data), size) && fsync(fd.Get()) == 0;
  // mkstemp makes the file 0600; state files get the usual 0644 less umask.
  mode_t mask = umask(0);
  umask(mask);
  ok = ok && fchmod(fd.Get(), 0644 & ~mask) == 0;
  ok = fd.Close() == 0 && ok;
  ok = ok && rename(name.data(), path.c_str()) == 0;
  if (!ok) unlink(name.data());
  if (ok) SyncFolder(folder);
  return ok;
}

CUniqueFd OpenRegularFile(const std::string& path, uint64_t* pSize) {
  CUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.IsValid()) return fd;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISREG(st.st_mode) ? errno : 0;
    fd.Reset();
    errno = err;
    return fd;
  }
  if (pSize) *pSize = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool ReadFileHead(const std::string& path, void* buffer, size_t maxSize,
                  size_t& bytesRead) {
  bytesRead = 0;
  const CUniqueFd fd = OpenRegularFile(path);
  if (!fd.IsValid()) return false;
  auto* p = static_cast<char*>(buffer);
  while (bytesRead < maxSize) {
    ssize_t n = read(fd.Get(), p + bytesRead, maxSize - bytesRead);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
