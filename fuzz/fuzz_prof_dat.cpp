// PROF.DAT from elsewhere: any length loads, the quality is normalised, and
// a save and reload gives the same block back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzutil.h"
#include "settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PROFILE_BLOCK block;
  FUZZ_CHECK(LoadProfile(InputAsFile(data, size), block));
  FUZZ_CHECK(block.byQuality >= 1 && block.byQuality <= 100);
  if (size >= 4) FUZZ_CHECK(block.byJoinlyStarted == data[3]);

  const std::string saved = ScratchFolder() + "PROF.DAT";
  FUZZ_CHECK(SaveProfile(saved, block));
  PROFILE_BLOCK reloaded;
  FUZZ_CHECK(LoadProfile(saved, reloaded));
  FUZZ_CHECK(std::memcmp(&block, &reloaded, sizeof block) == 0);
  return 0;
}
