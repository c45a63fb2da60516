/*
 * Turns program files in memory into the bytes of a signed package, and creates the key pair for
 * signing. BuildArchive lets libarchive stream its output into a vector; SignPackage copies that
 * vector, adds the trailer and signs both together, so the archive must be final before signing.
 * GenerateKey stands apart and is needed only once per key. All three report failure by returning
 * false, and the output is usable only after true.
 */
#include "packagewriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "opensslptr.h"
#include "package.h"
#include "uniquefd.h"

namespace {

struct ArchiveDeleter {
  void operator()(archive* p) const { archive_write_free(p); }
};
struct EntryDeleter {
  void operator()(archive_entry* p) const { archive_entry_free(p); }
};

// Write callback for libarchive; pUser is the output vector given to archive_write_open2.
// Returning cb says that the whole block was taken.
la_ssize_t AppendBytes(archive*, void* pUser, const void* pData, size_t cb) {
  auto* out = static_cast<std::vector<unsigned char>*>(pUser);
  const auto* p = static_cast<const unsigned char*>(pData);
  out->insert(out->end(), p, p + cb);
  return static_cast<la_ssize_t>(cb);
}

}  // namespace

bool BuildArchive(const std::vector<CArchiveEntry>& entries, bool bGzip,
                  std::vector<unsigned char>& out) {
  out.clear();
  std::unique_ptr<archive, ArchiveDeleter> a(archive_write_new());
  if (!a || archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK) return false;
  if (bGzip && archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK) return false;
  // Tar pads the last block; the bytes are kept as they come.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  if (archive_write_open2(a.get(), &out, nullptr, AppendBytes, nullptr, nullptr) != ARCHIVE_OK)
    return false;
  for (const CArchiveEntry& e : entries) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), e.strName.c_str());
    archive_entry_set_perm(entry.get(), e.nMode);
    // A fixed time keeps the files' own times out of the entries.
    archive_entry_set_mtime(entry.get(), 0, 0);
    switch (e.nType) {
      case ENTRY_SYMLINK:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), e.strLinkTarget.c_str());
        break;
      case ENTRY_HARDLINK:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), e.strLinkTarget.c_str());
        break;
      case ENTRY_FOLDER:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      default:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size goes into the header, so it must be set before the header is written. Links and
        // folders carry no content, and their strData is ignored.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.strData.size()));
    }
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) return false;
    if (e.nType == ENTRY_FILE && !e.strData.empty() &&
        archive_write_data(a.get(), e.strData.data(), e.strData.size()) !=
            static_cast<la_ssize_t>(e.strData.size()))
      return false;
  }
  // Closing sends the end of the archive, and what gzip still holds, through AppendBytes. The
  // deleter would discard a failure here.
  return archive_write_close(a.get()) == ARCHIVE_OK;
}

bool SignPackage(const std::vector<unsigned char>& archive, uint32_t dwVersionMS,
                 uint32_t dwVersionLS, const std::string& strPublisher,
                 const std::string& strKeyPemPath, std::vector<unsigned char>& package) {
  FILE* f = std::fopen(strKeyPemPath.c_str(), "rb");
  if (!f) return false;
  EvpPkeyPtr key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  // Other key types are refused, as the signing below relies on Ed25519.
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return false;

  CPackageInfo info;
  info.dwVersionMS = dwVersionMS;
  info.dwVersionLS = dwVersionLS;
  info.cbArchive = archive.size();
  info.strPublisher = strPublisher;
  package = archive;
  std::vector<unsigned char> trailer = BuildPackageTrailer(info);
  package.insert(package.end(), trailer.begin(), trailer.end());

  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  unsigned char sig[PACKAGE_SIGNATURE_SIZE];
  size_t cbSig = sizeof sig;
  // No digest is named because Ed25519 does its own hashing and signs in one call. The signature
  // is appended only afterwards, so it covers archive and trailer but not itself.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig, &cbSig, package.data(), package.size()) != 1 ||
      cbSig != sizeof sig)
    return false;
  package.insert(package.end(), sig, sig + cbSig);
  return true;
}

bool GenerateKey(const std::string& strKeyPemPath, std::string& strPublicHex) {
  EvpPkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) return false;
  unsigned char pub[PACKAGE_KEY_SIZE];
  size_t cbPub = sizeof pub;
  if (EVP_PKEY_get_raw_public_key(key.get(), pub, &cbPub) != 1 || cbPub != sizeof pub) return false;
  // O_EXCL makes an existing file an error, so an old key is never overwritten.
  platform::CUniqueFd fd(open(strKeyPemPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.IsValid()) return false;
  FILE* f = fdopen(fd.Get(), "wb");
  if (!f) return false;
  fd.Release();  // the stream closes it now
  bool ok = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose comes first so that it runs even after a failed write; it also reports errors from
  // flushing.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    // A partial file left here would make the next attempt fail on O_EXCL.
    unlink(strKeyPemPath.c_str());
    return false;
  }
  static const char hex[] = "0123456789abcdef";
  strPublicHex.clear();
  for (unsigned char b : pub) {
    // High half first: 0xA3 becomes "a3".
    strPublicHex += hex[b >> 4];
    strPublicHex += hex[b & 15];
  }
  return true;
}
