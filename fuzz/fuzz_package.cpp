// The update package: the input is signed with a key the target trusts, so
// the signed trailer's parser and the archive reader behind it see every
// input; the input is also unpacked as a bare archive. Whatever happens, the
// program folder ends as it began and nothing is written outside it.
#include <dirent.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzutil.h"
#include "install.h"
#include "package.h"

namespace {

EVP_PKEY* SigningKey() {
  static EVP_PKEY* key = [] {
    unsigned char seed[32];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(i * 7 + 1);
    return EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed);
  }();
  return key;
}

const CPublisher& Publisher() {
  static const CPublisher publisher = [] {
    CPublisher p;
    p.strName = "Fuzz";
    size_t len = p.key.size();
    FUZZ_CHECK(EVP_PKEY_get_raw_public_key(SigningKey(), p.key.data(), &len) == 1);
    return p;
  }();
  return publisher;
}

size_t CountEntries(const std::string& folder) {
  size_t n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.');
    closedir(d);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string programs = ScratchFolder() + "programs/";
  static const bool made = mkdir(programs.c_str(), 0700) == 0;
  FUZZ_CHECK(made);
  CInstallLimits limits;
  limits.nMaxEntries = 16;
  limits.cbMaxUnpacked = 1 << 20;

  // The input as the signed part of a package.
  std::vector<unsigned char> package(data, data + size);
  package.resize(size + PACKAGE_SIGNATURE_SIZE);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t sigLen = PACKAGE_SIGNATURE_SIZE;
  FUZZ_CHECK(ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, SigningKey()) == 1 &&
             EVP_DigestSign(ctx, package.data() + size, &sigLen, data, size) == 1);
  EVP_MD_CTX_free(ctx);
  CPackageInfo info;
  if (VerifyPackage(package.data(), package.size(), Publisher(), info)) {
    FUZZ_CHECK(info.cbArchive <= size && info.strPublisher == "Fuzz");
    InstallPackage(package, programs, Publisher(), false, limits);
  }
  FUZZ_CHECK(CountEntries(programs) == 0);

  // The input as a bare archive.
  const std::string staging = programs + "unpack/";
  FUZZ_CHECK(mkdir(staging.c_str(), 0700) == 0);
  std::vector<std::string> names;
  UnpackArchive(data, size, staging, limits, names);
  for (const std::string& n : names) {
    FUZZ_CHECK(IsSafeEntryName(n));
    unlink((staging + n).c_str());
  }
  FUZZ_CHECK(CountEntries(staging) == 0);
  FUZZ_CHECK(rmdir(staging.c_str()) == 0);
  return 0;
}
