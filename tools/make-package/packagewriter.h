// Making update packages: the archive of program files, the signed trailer.
// Used by the make-package tool and by the tests (which also make broken
// archives on purpose).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
  ENTRY_FILE,
  ENTRY_SYMLINK,
  ENTRY_HARDLINK,
  ENTRY_FOLDER,
};

struct CArchiveEntry {
  std::string strName;        // stored as given
  std::string strData;        // content of a file
  unsigned nMode = 0644;
  int nType = ENTRY_FILE;
  std::string strLinkTarget;  // for links
};

// A tar archive (pax) of the entries, optionally gzip-compressed. False when
// the archive cannot be made.
bool BuildArchive(const std::vector<CArchiveEntry>& entries, bool bGzip,
                  std::vector<unsigned char>& archive);

// The package: the archive, the trailer with publisher and version, and an
// Ed25519 signature by the private key in the PEM file over all of it.
bool SignPackage(const std::vector<unsigned char>& archive, uint32_t dwVersionMS,
                 uint32_t dwVersionLS, const std::string& strPublisher,
                 const std::string& strKeyPemPath, std::vector<unsigned char>& package);

// Makes a new Ed25519 key pair: the private key into a new PEM file (mode
// 0600), the public key as 64 hexadecimal digits into strPublicHex.
bool GenerateKey(const std::string& strKeyPemPath, std::string& strPublicHex);
