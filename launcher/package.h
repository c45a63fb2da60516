// The update package: a tar archive of the program files followed by a
// trailer that names the publisher and the version, and an Ed25519 signature
// over everything before it. Layout, from the start of the file:
//
//   archive             cbArchive bytes (tar, optionally gzip-compressed)
//   trailer             "QPKGSIG1", dwVersionMS (u32 LE), dwVersionLS (u32 LE),
//                       cbArchive (u64 LE), publisher length (u16 LE), publisher
//   trailer length      u32 LE, the trailer's size in bytes
//   signature           64 bytes, Ed25519 over all bytes before it
//
// The signature sits at a fixed place (the last 64 bytes), so it is checked
// before any other byte of the package is interpreted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t PACKAGE_SIGNATURE_SIZE = 64;
constexpr size_t PACKAGE_KEY_SIZE = 32;
constexpr char PACKAGE_MAGIC[] = "QPKGSIG1";  // 8 bytes, no terminator stored
constexpr size_t PACKAGE_MAX_PUBLISHER = 256;

// Whose signature a package must carry. An empty name trusts nothing (the
// build has no key).
struct CPublisher {
  std::string strName;
  std::array<unsigned char, PACKAGE_KEY_SIZE> key{};
};

// What the signed trailer says.
struct CPackageInfo {
  uint32_t dwVersionMS = 0;
  uint32_t dwVersionLS = 0;
  size_t cbArchive = 0;  // the archive is bytes [0, cbArchive)
  std::string strPublisher;
};

// 64 hexadecimal digits into a 32-byte key; false for anything else, the
// all-zero key included.
bool ParsePublisherKey(const std::string& strHex, std::array<unsigned char, PACKAGE_KEY_SIZE>& key);

// The trailer and its length field for an archive of cbArchive bytes; the
// signer appends this to the archive, signs the whole and appends the
// signature.
std::vector<unsigned char> BuildPackageTrailer(const CPackageInfo& info);

// True only when the last 64 bytes are a valid signature of the publisher's
// key over the rest, and the signed trailer is well formed and names that
// publisher. info is filled only then.
bool VerifyPackage(const unsigned char* pData, size_t cbData, const CPublisher& publisher,
                   CPackageInfo& info);

// Reads a package file (a regular file, not through a symbolic link) of at
// most cbMax bytes whole into memory; false for anything else.
bool ReadPackageFile(const std::string& strPath, size_t cbMax, std::vector<unsigned char>& data);
