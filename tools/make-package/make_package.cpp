// make-package: builds a signed update package from program files.
//   make-package --key KEY.pem --publisher NAME --out PACKAGE [--version A.B.C.D]
//                [--gzip] FILE...
//     Each file goes into the package under its own file name, or under NAME
//     when given as NAME=FILE. One of them must be quillmon.bin with a file
//     version; the package carries that version, and a --version other than
//     it is refused (the installer would refuse such a package).
//   make-package --genkey KEY.pem
//     Makes a new key pair and prints the public key (the build setting
//     SNAPFIT_PUBLISHER_KEY) as 64 hexadecimal digits.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomicfile.h"
#include "install.h"
#include "packagewriter.h"
#include "pathfuncs.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make-package --key KEY.pem --publisher NAME --out PACKAGE "
               "[--version A.B.C.D] [--gzip] FILE...\n"
               "       make-package --genkey KEY.pem\n");
  return 2;
}

bool ParseVersion(const std::string& text, uint32_t& ms, uint32_t& ls) {
  unsigned a, b, c, d;
  char tail;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
  if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF || d > 0xFFFF) return false;
  ms = a << 16 | b;
  ls = c << 16 | d;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--genkey") {
    std::string pub;
    if (!GenerateKey(args[1], pub)) {
      std::fprintf(stderr, "make-package: cannot create the key file %s\n", args[1].c_str());
      return 1;
    }
    std::printf("%s\n", pub.c_str());
    return 0;
  }

  std::string key, publisher, out, version;
  bool gzip = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--key" && hasValue) key = args[++i];
    else if (a == "--publisher" && hasValue) publisher = args[++i];
    else if (a == "--out" && hasValue) out = args[++i];
    else if (a == "--version" && hasValue) version = args[++i];
    else if (a == "--gzip") gzip = true;
    else if (a.rfind("--", 0) == 0) return Usage();
    else files.push_back(a);
  }
  if (key.empty() || publisher.empty() || out.empty() || files.empty()) return Usage();

  const std::string mainName = std::string(MAIN_PROGRAM_STEM) + MAIN_PROGRAM_EXTENSION;
  uint32_t givenMs = 0, givenLs = 0;
  if (!version.empty() && !ParseVersion(version, givenMs, givenLs)) {
    std::fprintf(stderr, "make-package: the version must be A.B.C.D: %s\n", version.c_str());
    return 2;
  }
  uint32_t ms = 0, ls = 0;
  bool haveMain = false, haveVersion = false;
  std::vector<CArchiveEntry> entries;
  for (std::string path : files) {
    CArchiveEntry e;
    size_t eq = path.find('=');
    if (eq != std::string::npos && path.find('/') > eq) {
      e.strName = path.substr(0, eq);
      path.erase(0, eq + 1);
    } else {
      e.strName = GetPathFileName(path);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    struct stat st {};
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
      if (f) std::fclose(f);
      std::fprintf(stderr, "make-package: cannot read the file %s\n", path.c_str());
      return 1;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) e.strData.append(buf, n);
    std::fclose(f);
    e.nMode = (st.st_mode & 0111) ? 0755 : 0644;
    if (!IsSafeEntryName(e.strName)) {
      std::fprintf(stderr, "make-package: not a plain program file name: %s\n", e.strName.c_str());
      return 1;
    }
    if (e.strName == mainName) {
      haveMain = true;
      haveVersion = GetFileVersion(path, &ms, &ls);
    }
    entries.push_back(std::move(e));
  }
  // The installer accepts a package only when its resizer carries exactly
  // the signed version.
  if (!haveMain || !haveVersion) {
    std::fprintf(stderr, "make-package: the files must include %s with a file version\n", mainName.c_str());
    return 1;
  }
  if (!version.empty() && (givenMs != ms || givenLs != ls)) {
    std::fprintf(stderr, "make-package: --version %s differs from the version of %s (%u.%u.%u.%u)\n",
                 version.c_str(), mainName.c_str(), ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return 1;
  }
  std::vector<unsigned char> archive, package;
  if (!BuildArchive(entries, gzip, archive)) {
    std::fprintf(stderr, "make-package: cannot build the archive\n");
    return 1;
  }
  if (!SignPackage(archive, ms, ls, publisher, key, package)) {
    std::fprintf(stderr, "make-package: cannot sign with the key %s\n", key.c_str());
    return 1;
  }
  if (!platform::WriteFileAtomically(out, package.data(), package.size())) {
    std::fprintf(stderr, "make-package: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
