// Fetches one address the way the launcher fetches an update package (an
// empty POST into memory, capped at the package limit) and writes the body
// to a file, for bench/package_download.sh.
//   packagefetch URL OUTFILE
#include <cstdio>
#include <string>
#include <vector>

#include "httptransfer.h"
#include "kicker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: packagefetch URL OUTFILE\n");
    return 2;
  }
  HttpTransferOptions options;
  options.cbMaxBody = CKickerConfig().cbMaxPackage;
  std::vector<unsigned char> body;
  if (!HttpTransfer(argv[1], body, options)) {
    std::fprintf(stderr, "packagefetch: the transfer failed\n");
    return 1;
  }
  return WriteFileFromBuffer(argv[2], body.size(), body.data()) ? 0 : 1;
}
