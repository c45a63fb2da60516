// The web host's version answer: eight hexadecimal digits, anything else
// refused; the comparison with the installed version is a strict order.
#include <cstddef>
#include <cstdint>

#include "fuzzutil.h"
#include "kicker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint16_t parts[4] = {};
  if (!ParseVersionAnswer(data, size, parts)) return 0;
  FUZZ_CHECK(size == 8);
  const uint32_t ms = static_cast<uint32_t>(parts[0]) << 16 | parts[1];
  const uint32_t ls = static_cast<uint32_t>(parts[2]) << 16 | parts[3];
  FUZZ_CHECK(!IsNewerVersion(parts, ms, ls));
  if (ls > 0) FUZZ_CHECK(IsNewerVersion(parts, ms, ls - 1));
  return 0;
}
