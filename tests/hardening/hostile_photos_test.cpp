// Hostile photos made by make_hostile_photos.py (small files built byte by
// byte): HEIF grids and overlays whose own size is far larger than the one
// they declare, a PNG of compressed text, a JPEG with 60 MB of metadata
// segments. Through quillmon-batch with a 64 MB budget in a capped address
// space, each is refused from its header with the reason, or written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hardening.h"
#include "uniquefd.h"

namespace {

// AddressSanitizer reserves terabytes of address space: no cap then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The line quillmon-batch printed for a refused source, or "".
std::string FailureLine(const std::string& out, const std::string& name) {
  const size_t at = out.find("/" + name + ": ");
  if (at == std::string::npos) return std::string();
  const size_t end = out.find('\n', at);
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

TEST_F(HardeningTest, HostilePhotosAreRefusedFromTheirHeadersOrWrittenWithinTheBudget) {
  const std::string src = m_dir.MakeFolder("src");
  ASSERT_TRUE(RunCommand(std::string(PYTHON3) + " " + Q(HOSTILE_PHOTOS_SCRIPT) + " " + Q(src)));
  struct Case {
    const char* name;
    const char* refusal;  // nullptr: written, as a JPEG of that width
    int nWidth = 0;
  };
  const Case cases[] = {
      // A grid of 32000 x 32000 that declares 64 x 64, in a few hundred bytes.
      {"heic-grid-32000.heic", "grid of 32000x32000 pixels needs"},
      {"heic-grid-declared.heic", "of 32000x32000 pixels needs"},
      {"heic-grid-6000.heic", "grid of 6000x6000 pixels needs"},
      {"heic-overlay-30000.heic", "overlay of 30000x30000 pixels needs"},
      {"heic-grid-tiles.heic", "4225 tiles"},
      {"heic-grid-short.heic", "grid of 2 tiles refers to 1 pictures"},
      // A picture coded at 2400 x 2400 that declares 64 x 64.
      {"heic-coded-2400.heic", "coded picture of 2400x2400 pixels needs"},
      {"heic-grid-good.heic", nullptr, 48},
      // 30 text chunks of 60 MB each once inflated: skipped unread.
      {"png-text-bomb.png", nullptr, 64},
      // 60 MB of APP1 segments and a 16 MB profile in 255 chunks: the EXIF
      // block is kept, the rest skipped.
      {"jpeg-metadata-bomb.jpg", nullptr, 64},
  };
  const std::string out = m_dir / "out";
  // 64 MB for a photo, two at a time, in 640 MB of address space: the
  // program, its libraries and threads take about 300 MB of it.
  CommandRun r = RunQuillmonBatch("-j2 --memory-mb 64 --size 64x48 -o " + Q(out) + " " + Q(src),
                                  kAddressSanitizer ? "" : "ulimit -v 655360;");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::vector<std::string> outputs = ListFolder(out);
  size_t nWritten = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = FailureLine(r.out, c.name);
    std::string stem = c.name;
    stem = stem.substr(0, stem.rfind('.'));
    if (c.refusal) {
      // The reason from the header, not a failed allocation.
      EXPECT_NE(line.find(c.refusal), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(line, "") << r.out;
      EXPECT_TRUE(IsJpegOfSize(out + "/" + stem + ".jpg", c.nWidth, 48)) << r.out;
      ++nWritten;
    }
  }
  EXPECT_NE(r.out.find(std::to_string(nWritten) + " written, " +
                       std::to_string(std::size(cases) - nWritten) + " failed"),
            std::string::npos)
      << r.out;
}

// A photo in a folder thousands of levels deep lies past the system's path
// length limit: it is counted as failed, with the reason, not skipped.
TEST_F(HardeningTest, APhotoThousandsOfFoldersDeepIsCountedAsFailed) {
  const std::string photo = ReadWholeFile(Photo("p.jpg"));
  m_dir.MakeFolder("deep");
  platform::CUniqueFd fd(open((m_dir / "deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(fd.IsValid());
  for (int i = 0; i < 2100; ++i) {
    ASSERT_EQ(mkdirat(fd.Get(), "d", 0700), 0) << std::strerror(errno);
    fd.Reset(openat(fd.Get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd.IsValid());
  }
  platform::CUniqueFd file(openat(fd.Get(), "p.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  fd.Reset();
  ASSERT_TRUE(file.IsValid());
  ASSERT_EQ(write(file.Get(), photo.data(), photo.size()), static_cast<ssize_t>(photo.size()));
  file.Reset();
  const std::string out = m_dir / "out";
  CommandRun r = RunQuillmonBatch("--size 64x48 -o " + Q(out) + " " + Q(m_dir / "deep"));
  EXPECT_EQ(r.status, 1) << r.out.substr(0, 400);
  EXPECT_NE(r.out.find("0 written, 1 failed"), std::string::npos) << r.out.substr(0, 400);
  EXPECT_NE(r.out.find(std::strerror(ENAMETOOLONG)), std::string::npos) << r.out.substr(0, 400);
  // The tree is removed from the bottom up: its paths are too long for one call.
  fd.Reset(open((m_dir / "deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (int i = 0; i < 2100 && fd.IsValid(); ++i) {
    fd.Reset(openat(fd.Get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  ASSERT_TRUE(fd.IsValid());
  EXPECT_EQ(unlinkat(fd.Get(), "p.jpg", 0), 0);
  for (int i = 0; i < 2100 && fd.IsValid(); ++i) {
    fd.Reset(openat(fd.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(unlinkat(fd.Get(), "d", AT_REMOVEDIR), 0);
  }
}
