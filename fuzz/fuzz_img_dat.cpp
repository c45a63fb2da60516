// IMG.DAT from elsewhere: every whole record gives a path without a zero
// byte, a short tail is ignored, and saving the paths that fit gives them
// back in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzutil.h"
#include "imgdat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImgDatReader reader;
  FUZZ_CHECK(reader.Open(InputAsFile(data, size)));
  FUZZ_CHECK(reader.GetLength() == size);
  std::vector<std::string> paths;
  std::string path;
  while (reader.Next(path)) {
    FUZZ_CHECK(path.size() <= IMGDAT_RECORD_SIZE && path.find('\0') == std::string::npos);
    paths.push_back(path);
  }
  FUZZ_CHECK(paths.size() == size / IMGDAT_RECORD_SIZE);

  std::vector<std::string> kept;
  for (const std::string& p : paths)
    if (!p.empty() && p.size() <= IMGDAT_MAX_PATH_BYTES) kept.push_back(p);
  const std::string encoded = EncodeImgDat(paths);
  FUZZ_CHECK(encoded.size() == kept.size() * IMGDAT_RECORD_SIZE);
  for (size_t i = 0; i < kept.size(); ++i)
    FUZZ_CHECK(DecodeImgDatRecord(encoded.data() + i * IMGDAT_RECORD_SIZE) == kept[i]);
  return 0;
}
