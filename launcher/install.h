// Installing a verified update package into the program folder (what the
// qinstall program does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "package.h"

// The resizer's program file: "quillmon" + ".bin" in the program folder.
constexpr char MAIN_PROGRAM_STEM[] = "quillmon";
constexpr char MAIN_PROGRAM_EXTENSION[] = ".bin";

struct CInstallLimits {
  size_t nMaxEntries = 64;
  uint64_t cbMaxUnpacked = 512ull << 20;
};

// True when the entry name may be unpacked: one plain file name (no folder
// part, not absolute, not "." or "..", no leading dot, no control bytes), and
// not the install's own list of installed files (install-manifest.txt).
bool IsSafeEntryName(const std::string& strName);

// Unpacks the archive (tar, or gzip-compressed tar) into the existing, empty
// folder strFolder ('/' at the end). Only regular files with safe names are
// accepted; links, folders, devices, duplicate names, more than nMaxEntries
// entries or more than cbMaxUnpacked bytes fail the whole unpacking. The
// names written are added to names even on failure, so they can be removed.
bool UnpackArchive(const unsigned char* pData, size_t cbData, const std::string& strFolder,
                   const CInstallLimits& limits, std::vector<std::string>& names);

// Checks a package held in memory and, when bInstall, installs it:
//   the publisher's signature (before anything else looks at the bytes),
//   a signed version newer than the installed resizer's file version,
//   unpacking into a private staging folder inside the program folder,
//   a resizer program file in the package carrying exactly the signed version;
// then each file is renamed over its namesake in the program folder, the
// resizer last, so an interruption leaves the old resizer or the new one, and
// a later update completes the rest. The staging folder is removed in every
// case. True when every step succeeded.
bool InstallPackage(const std::vector<unsigned char>& package, const std::string& strProgramFolder,
                    const CPublisher& publisher, bool bInstall,
                    const CInstallLimits& limits = CInstallLimits());

// The two runs of the installer program: "/fv <package>" checks the package
// completely and keeps it as the program folder's cached copy (quillmon.pkg);
// "/i <package> /norestart" installs it. Returns the process exit code: 0 on
// success, 1 on any failure, 2 for a wrong command line.
int QInstallMain(const std::vector<std::string>& args, const std::string& strProgramFolder,
                 const CPublisher& publisher, size_t cbMaxPackage);
