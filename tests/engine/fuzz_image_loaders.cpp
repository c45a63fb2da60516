// libFuzzer target for the picture loaders: JPEG and BMP from memory, and the
// scaled JPEG file load (shrink-on-load, the DC-only path of progressive
// files) through a memory file. Built with clang and -DSNAPFIT_FUZZ=ON:
//   CC=clang CXX=clang++ bash tools/build.sh build/fuzz -DSNAPFIT_FUZZ=ON -DSNAPFIT_SANITIZE=ON
//   build/fuzz/tests/engine/fuzz_image_loaders -max_total_time=60 SEED_DIR
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "img.h"
#include "resize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CImg::SetMaxPixels(4'000'000);
  CImg img;
  if (img.LoadFromMemory(data, size) == 0) img.Resample(CSize(17, 13), INTERP_BICUBIC);

  static int fd = memfd_create("fuzz", 0);
  if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    CImg thumb;
    CSize box(96, 96);
    thumb.LoadFile(path, box, true);
  }
  return 0;
}
