#include "install.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "atomicfile.h"
#include "pathfuncs.h"
#include "uniquefd.h"

using platform::CUniqueFd;

namespace {

constexpr char kStagingPrefix[] = ".qinstall-";

struct ArchiveDeleter {
  void operator()(archive* p) const { archive_read_free(p); }
};

bool WriteAll(int fd, const void* pData, size_t cb) {
  const char* p = static_cast<const char*>(pData);
  while (cb > 0) {
    ssize_t n = write(fd, p, cb);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    cb -= static_cast<size_t>(n);
  }
  return true;
}

// Copies one entry's data into a new file; counts its bytes against the cap.
bool ExtractEntry(archive* a, const std::string& strPath, bool bExecutable, uint64_t& cbLeft) {
  CUniqueFd file(open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     bExecutable ? 0755 : 0644));
  if (!file.IsValid()) return false;
  const int fd = file.Get();
  bool ok = true;
  const void* block = nullptr;
  size_t cb = 0;
  la_int64_t offset = 0;
  uint64_t written = 0;
  for (;;) {
    int r = archive_read_data_block(a, &block, &cb, &offset);
    if (r == ARCHIVE_EOF) break;
    // Sparse entries (data at an offset past what was written) are refused.
    if (r != ARCHIVE_OK || offset < 0 || static_cast<uint64_t>(offset) != written || cb > cbLeft) {
      ok = false;
      break;
    }
    if (!WriteAll(fd, block, cb)) {
      ok = false;
      break;
    }
    cbLeft -= cb;
    written += cb;
  }
  // The files must be on disk before they are renamed into place.
  ok = ok && fsync(fd) == 0;
  ok = file.Close() == 0 && ok;
  return ok;
}

void RemoveStaging(const std::string& strFolder) {
  if (DIR* d = opendir(strFolder.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    for (const std::string& n : names) unlink((strFolder + n).c_str());
  }
  rmdir(strFolder.c_str());
}

void SyncFolder(const std::string& strFolder) {
  const CUniqueFd fd(open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsValid()) fsync(fd.Get());
}

// Removes the folder strName inside the open folder fdParent and the
// entries directly in it, without following a symbolic link anywhere: a
// name that is not a plain folder of this user is left alone, and a link
// inside is removed as a link.
void RemoveFolderNoFollow(int fdParent, const char* strName) {
  CUniqueFd fd(openat(fdParent, strName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.IsValid()) return;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return;
  DIR* d = fdopendir(fd.Get());
  if (!d) return;
  fd.Release();  // closedir closes it
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  // unlinkat never follows a link; a folder inside is not the installer's and
  // makes the removal below fail, which leaves it for the user.
  for (const std::string& n : names) unlinkat(dirfd(d), n.c_str(), 0);
  closedir(d);
  unlinkat(fdParent, strName, AT_REMOVEDIR);
}

// Staging folders an interrupted run left behind (only one installer runs
// at a time: the launcher holds its lock meanwhile).
void RemoveStaleStaging(const std::string& strProgramFolder) {
  const CUniqueFd fd(open(strProgramFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsValid()) return;
  std::vector<std::string> stale;
  CUniqueFd fdList(dup(fd.Get()));
  DIR* d = fdList.IsValid() ? fdopendir(fdList.Get()) : nullptr;
  if (d) {
    fdList.Release();  // closedir closes it
    while (dirent* e = readdir(d)) {
      if (std::strncmp(e->d_name, kStagingPrefix, std::strlen(kStagingPrefix)) == 0) stale.push_back(e->d_name);
    }
    closedir(d);
  }
  for (const std::string& n : stale) RemoveFolderNoFollow(fd.Get(), n.c_str());
}

uint64_t Version64(uint32_t ms, uint32_t ls) { return static_cast<uint64_t>(ms) << 32 | ls; }

}  // namespace

bool IsSafeEntryName(const std::string& strName) {
  if (strName.empty() || strName.size() > 255 || strName[0] == '.') return false;
  // The list of installed files tells the uninstaller what to remove: it is
  // the install's own, never a package's.
  if (strName == "install-manifest.txt") return false;
  for (unsigned char c : strName) {
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool UnpackArchive(const unsigned char* pData, size_t cbData, const std::string& strFolder,
                   const CInstallLimits& limits, std::vector<std::string>& names) {
  std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
  if (!a) return false;
  // Only what the packaging tool writes; no external decompressors.
  archive_read_support_format_tar(a.get());
  archive_read_support_filter_gzip(a.get());
  if (archive_read_open_memory(a.get(), pData, cbData) != ARCHIVE_OK) return false;

  uint64_t cbLeft = limits.cbMaxUnpacked;
  for (;;) {
    archive_entry* entry = nullptr;
    int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) return !names.empty();
    if (r != ARCHIVE_OK || names.size() >= limits.nMaxEntries) return false;
    const char* name = archive_entry_pathname(entry);
    if (!name || !IsSafeEntryName(name)) return false;
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) ||
        archive_entry_symlink(entry))
      return false;
    if (archive_entry_size_is_set(entry) &&
        (archive_entry_size(entry) < 0 || static_cast<uint64_t>(archive_entry_size(entry)) > cbLeft))
      return false;
    if (std::find(names.begin(), names.end(), name) != names.end()) return false;
    std::string path = strFolder + name;
    bool executable = (archive_entry_perm(entry) & 0111) != 0;
    names.push_back(name);
    if (!ExtractEntry(a.get(), path, executable, cbLeft)) return false;
  }
}

bool InstallPackage(const std::vector<unsigned char>& package, const std::string& strProgramFolder,
                    const CPublisher& publisher, bool bInstall, const CInstallLimits& limits) {
  CPackageInfo info;
  if (!VerifyPackage(package.data(), package.size(), publisher, info)) return false;

  const std::string mainName = std::string(MAIN_PROGRAM_STEM) + MAIN_PROGRAM_EXTENSION;
  uint32_t ms = 0, ls = 0;
  if (GetPathType(strProgramFolder + mainName) != PATH_NONE &&
      GetFileVersion(strProgramFolder + mainName, &ms, &ls) &&
      Version64(info.dwVersionMS, info.dwVersionLS) <= Version64(ms, ls))
    return false;

  // The staging folder lies in the program folder so that the final renames
  // never cross a file system; mkdtemp makes it private (0700).
  RemoveStaleStaging(strProgramFolder);
  std::string tmpl = strProgramFolder + kStagingPrefix + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return false;
  std::string staging = std::string(buf.data()) + "/";

  std::vector<std::string> names;
  bool ok = UnpackArchive(package.data(), info.cbArchive, staging, limits, names);
  uint32_t newMs = 0, newLs = 0;
  ok = ok && std::find(names.begin(), names.end(), mainName) != names.end() &&
       GetFileVersion(staging + mainName, &newMs, &newLs) && newMs == info.dwVersionMS &&
       newLs == info.dwVersionLS;
  if (ok && bInstall) {
    // The resizer's file carries the installed version: it moves last.
    std::stable_partition(names.begin(), names.end(),
                          [&](const std::string& n) { return n != mainName; });
    for (const std::string& n : names) {
      if (rename((staging + n).c_str(), (strProgramFolder + n).c_str()) != 0) {
        ok = false;
        break;
      }
    }
    SyncFolder(strProgramFolder);
  }
  RemoveStaging(staging);
  return ok;
}

int QInstallMain(const std::vector<std::string>& args, const std::string& strProgramFolder,
                 const CPublisher& publisher, size_t cbMaxPackage) {
  bool check = args.size() == 2 && args[0] == "/fv";
  bool install = args.size() == 3 && args[0] == "/i" && args[2] == "/norestart";
  if (!check && !install) return 2;
  // Read once; every check and the unpacking use these same bytes.
  std::vector<unsigned char> package;
  if (!ReadPackageFile(args[1], cbMaxPackage, package)) return 1;
  if (!InstallPackage(package, strProgramFolder, publisher, install)) return 1;
  if (check &&
      !platform::WriteFileAtomically(strProgramFolder + MAIN_PROGRAM_STEM + ".pkg", package.data(),
                                     package.size()))
    return 1;
  return 0;
}
