/*
 * Checks a signed package held in memory and builds the trailer that such a package carries.
 * VerifyPackage works backwards from the end of the buffer: signature, trailer length, trailer,
 * and then the archive size, which has to meet the trailer's start. BuildPackageTrailer writes
 * through PutLE the fields that VerifyPackage reads through GetLE at fixed offsets, so the two
 * must change together. ReadPackageFile loads the file whole, which lets a caller verify and use
 * the same bytes.
 */
#include "package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "opensslptr.h"
#include "uniquefd.h"

namespace {

constexpr size_t kMagicSize = 8;
// Size of a trailer without its name: 8 + 4 + 4 + 8 + 2 = 26, which is also the offset where the
// name starts. The 4-byte length field after the trailer is not counted.
constexpr size_t kTrailerFixed = kMagicSize + 4 + 4 + 8 + 2;

void PutLE(std::vector<unsigned char>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint64_t GetLE(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  // Goes from the highest byte down, so the bytes 34 12 give 0x12 and then 0x1234 on a host of
  // either byte order.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}


bool VerifySignature(const unsigned char* pMsg, size_t cbMsg, const unsigned char* pSig,
                     const CPublisher& publisher) {
  EvpPkeyPtr key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, publisher.key.data(), publisher.key.size()));
  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return false;
  // Ed25519 does its own hashing: the digest must be null, and the message has to go through the
  // one-shot EVP_DigestVerify.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), pSig, PACKAGE_SIGNATURE_SIZE, pMsg, cbMsg) == 1;
}

}  // namespace

bool ParsePublisherKey(const std::string& strHex, std::array<unsigned char, PACKAGE_KEY_SIZE>& key) {
  if (strHex.size() != 2 * PACKAGE_KEY_SIZE) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < PACKAGE_KEY_SIZE; ++i) {
    int hi = nibble(strHex[2 * i]), lo = nibble(strHex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The digits "a3" give hi 10 and lo 3, so 0xA3. The key is filled as digits are read and may
    // be partly overwritten when false is returned.
    key[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  for (unsigned char b : key) {
    if (b != 0) return true;
  }
  return false;
}

std::vector<unsigned char> BuildPackageTrailer(const CPackageInfo& info) {
  std::vector<unsigned char> out(PACKAGE_MAGIC, PACKAGE_MAGIC + kMagicSize);
  PutLE(out, info.dwVersionMS, 4);
  PutLE(out, info.dwVersionLS, 4);
  PutLE(out, info.cbArchive, 8);
  PutLE(out, info.strPublisher.size(), 2);
  out.insert(out.end(), info.strPublisher.begin(), info.strPublisher.end());
  // The size is taken before PutLE appends, so the field does not count itself: a 7-byte name
  // gives 33.
  PutLE(out, out.size(), 4);
  return out;
}

bool VerifyPackage(const unsigned char* pData, size_t cbData, const CPublisher& publisher,
                   CPackageInfo& info) {
  // The least length is 26 + 4 + 64 = 94 bytes, which keeps the subtractions below from wrapping
  // around.
  if (publisher.strName.empty() || cbData < kTrailerFixed + 4 + PACKAGE_SIGNATURE_SIZE) return false;
  size_t cbSigned = cbData - PACKAGE_SIGNATURE_SIZE;
  if (!VerifySignature(pData, cbSigned, pData + cbSigned, publisher)) return false;

  // Signed bytes from here on; still checked, since a key may sign anything.
  size_t cbTrailer = static_cast<size_t>(GetLE(pData + cbSigned - 4, 4));
  // Has to come before t is computed, or a large length would put t ahead of the buffer.
  if (cbTrailer < kTrailerFixed || cbTrailer > cbSigned - 4) return false;
  const unsigned char* t = pData + cbSigned - 4 - cbTrailer;
  if (std::memcmp(t, PACKAGE_MAGIC, kMagicSize) != 0) return false;
  CPackageInfo read;
  read.dwVersionMS = static_cast<uint32_t>(GetLE(t + 8, 4));
  read.dwVersionLS = static_cast<uint32_t>(GetLE(t + 12, 4));
  uint64_t cbArchive = GetLE(t + 16, 8);
  size_t cbName = static_cast<size_t>(GetLE(t + 24, 2));
  // The name must fill the rest of the trailer exactly: with a trailer of 33 bytes only a length
  // of 7 passes.
  if (cbName == 0 || cbName > PACKAGE_MAX_PUBLISHER || kTrailerFixed + cbName != cbTrailer) return false;
  // The archive must end just where the trailer starts, leaving no gap. Being equal to a distance
  // within the buffer, the value also fits size_t below.
  if (cbArchive != static_cast<uint64_t>(t - pData)) return false;
  read.cbArchive = static_cast<size_t>(cbArchive);
  read.strPublisher.assign(reinterpret_cast<const char*>(t + kTrailerFixed), cbName);
  if (read.strPublisher != publisher.strName) return false;
  info = read;
  return true;
}

bool ReadPackageFile(const std::string& strPath, size_t cbMax, std::vector<unsigned char>& data) {
  data.clear();
  // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat below then turns away whatever is
  // not a regular file.
  const platform::CUniqueFd file(open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.IsValid()) return false;
  const int fd = file.Get();
  struct stat st {};
  // Asks the open descriptor, not the path, so the answer is about the file that is read. The
  // limit is applied before resize allocates anything.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<uint64_t>(st.st_size) <= cbMax;
  if (ok) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
      ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that changed length while it was read is not the one checked.
    unsigned char extra;
    ok = got == data.size() && read(fd, &extra, 1) == 0;
  }
  if (!ok) data.clear();
  return ok;
}
