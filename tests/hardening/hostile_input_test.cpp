// Broken, hostile and unusual inputs in one batch: each is resized correctly
// or refused with a reason, nothing hangs, and the rest of the batch goes on,
// through the batch loop and through quillmon-batch.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "batchrun.h"
#include "hardening.h"
#include "img.h"
#include "imgfixtures.h"

namespace {

std::string Slurp(const std::string& path) { return ReadWholeFile(path); }

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class HostileInputTest : public HardeningTest {
 protected:
  // name -> whether it must be written (true) or refused (false); absent
  // from the map: either, as long as a written file is a correct picture.
  std::map<std::string, bool> m_expect;
  std::vector<std::string> m_sources;

  void Add(const std::string& name, int expect) {
    m_sources.push_back(m_dir / ("src/" + name));
    if (expect >= 0) m_expect[name] = expect != 0;
  }

  void SetUp() override {
    HardeningTest::SetUp();
    m_dir.MakeFolder("src");
    const std::string good = Photo("src/good.jpg");
    Add("good.jpg", 1);
    ASSERT_TRUE(RunCommand("convert " + Q(good) + " -colorspace CMYK " + Q(m_dir / "src/cmyk.jpg")));
    Add("cmyk.jpg", 1);
    ASSERT_TRUE(RunCommand("convert " + Q(good) + " -colorspace Gray " + Q(m_dir / "src/grey.jpg")));
    Add("grey.jpg", 1);
    WriteStreamedJpeg(m_dir / "src/arithmetic.jpg", 160, 120, true);
    Add("arithmetic.jpg", 1);
    const std::string bytes = Slurp(good);
    std::string p12 = bytes;
    const size_t sof = p12.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    p12[sof + 4] = 12;  // the frame's sample precision: a 12-bit JPEG
    Put(m_dir / "src/precision12.jpg", p12);
    Add("precision12.jpg", 0);
    Put(m_dir / "src/truncated.jpg", bytes.substr(0, bytes.size() / 2));
    Add("truncated.jpg", 0);
    std::string garbled = bytes;
    for (size_t i = garbled.size() / 2; i < garbled.size() / 2 + 200; i += 3) garbled[i] ^= 0x5a;
    Put(m_dir / "src/garbled.jpg", garbled);
    Add("garbled.jpg", -1);
    Put(m_dir / "src/empty.jpg", "");
    Add("empty.jpg", 0);
    // A PNG under a JPEG's name is read by its content.
    ASSERT_TRUE(RunCommand("convert -size 40x30 xc:red png:" + Q(m_dir / "src/png.jpg")));
    Add("png.jpg", 1);
    m_dir.MakeFolder("src/folder.jpg");
    Add("folder.jpg", 0);
    ASSERT_EQ(mkfifo((m_dir / "src/fifo.jpg").c_str(), 0600), 0);
    Add("fifo.jpg", 0);
    ASSERT_EQ(symlink("/dev/zero", (m_dir / "src/zero.jpg").c_str()), 0);
    Add("zero.jpg", 0);
    Put(m_dir / "src/huge.jpg", Slurp(std::string(FUZZ_REGRESSIONS) + "/jpeg_resize/huge-65500x65500.jpg"));
    Add("huge.jpg", 0);
    Put(m_dir / "src/scans.jpg", Slurp(std::string(FUZZ_REGRESSIONS) + "/jpeg_resize/scan-bomb.jpg"));
    Add("scans.jpg", 0);
    Photo("src/good2.jpg", 2);
    Add("good2.jpg", 1);
  }
};

TEST_F(HostileInputTest, EachFileIsResizedOrRefusedAndTheBatchGoesOn) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const std::string out = m_dir.MakeFolder("out" + std::to_string(jobs));
    const auto results = RunBatch(m_settings, m_sources, out, jobs, nullptr);
    ASSERT_EQ(results.size(), m_sources.size());
    for (const BatchFileResult& r : results) {
      const std::string name = r.strSource.substr(r.strSource.rfind('/') + 1);
      SCOPED_TRACE(name);
      if (!r.strOutput.empty()) {
        EXPECT_TRUE(IsJpegOfSize(r.strOutput, 64, 48));
      } else {
        EXPECT_NE(r.strError, "");
        EXPECT_FALSE(r.bSkipped);
      }
      auto it = m_expect.find(name);
      if (it != m_expect.end()) {
        EXPECT_EQ(!r.strOutput.empty(), it->second) << r.strError;
      }
    }
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST_F(HostileInputTest, QuillmonBatchCountsTheRefusedFiles) {
  // The folder walk takes regular files and links; the FIFO is given by name
  // as well (a folder named .jpg given by name is walked as a folder).
  const std::string out = m_dir / "out";
  CommandRun r = RunQuillmonBatch("-j2 --size 64x48 -o " + Q(out) + " " + Q(m_dir / "src") + " " +
                                  Q(m_dir / "src/fifo.jpg"));
  EXPECT_EQ(r.status, 1) << r.out;
  size_t written = 0;
  for (const auto& e : m_expect) written += e.second;
  const std::vector<std::string> outputs = ListFolder(out);
  EXPECT_GE(outputs.size(), written) << r.out;
  EXPECT_NE(r.out.find(std::to_string(outputs.size()) + " written, "), std::string::npos) << r.out;
  for (const char* refused : {"precision12.jpg", "truncated.jpg", "empty.jpg", "fifo.jpg",
                              "zero.jpg", "huge.jpg", "scans.jpg"})
    EXPECT_NE(r.out.find(std::string("src/") + refused + ": "), std::string::npos) << refused << "\n" << r.out;
  for (const std::string& o : outputs) EXPECT_TRUE(IsJpegOfSize(out + "/" + o, 64, 48)) << o;
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(HardeningTest, DecoderLimits) {
  // A 100-megapixel panorama is accepted, and scaled while it is read.
  WriteStreamedJpeg(m_dir / "pano.jpg", 20000, 5000);
  const uint64_t budget = CImg::GetMemoryBudget();
  {
    CResize resize(m_settings);
    resize.m_nWidth = 1600;
    resize.m_nHeight = 1200;
    ASSERT_TRUE(resize.ResizeFile(m_dir / "pano.jpg")) << resize.m_strError;
    EXPECT_EQ(resize.m_sizeOutput, CSize(1600, 400));

    // With a budget of just that picture (3 bytes a pixel), one pixel row
    // more is refused from the header alone.
    CImg::SetMemoryBudget(20000ull * 5000 * 3);
    ASSERT_TRUE(resize.ResizeFile(m_dir / "pano.jpg")) << resize.m_strError;
  }  // the resizer's file goes with it
  std::string over = Slurp(Photo("small.jpg"));
  const size_t sof = over.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  over.replace(sof + 5, 4, std::string("\x13\x89\x4e\x20", 4));  // 5001 rows of 20000
  Put(m_dir / "over.jpg", over);
  CImg img;
  CSize size(0, 0);
  EXPECT_EQ(img.LoadFile(m_dir / "over.jpg", size, false), -1);
  EXPECT_NE(img.GetLastError().find("more than the memory budget"), std::string::npos)
      << img.GetLastError();
  CImg::SetMemoryBudget(budget);

  // A header claiming 65500 x 65500 and a file of 1500 progressive scans.
  struct {
    const char* file;
    const char* reason;
  } refused[] = {{"huge-65500x65500.jpg", "more than the memory budget"}, {"scan-bomb.jpg", "scans"}};
  for (const auto& c : refused) {
    const std::string path = std::string(FUZZ_REGRESSIONS) + "/jpeg_resize/" + c.file;
    CImg full;
    CSize none(0, 0);
    EXPECT_EQ(full.LoadFile(path, none, false), -1) << c.file;
    EXPECT_NE(full.GetLastError().find(c.reason), std::string::npos) << full.GetLastError();
    CResize r(m_settings);
    EXPECT_FALSE(r.ResizeFile(path)) << c.file;
    EXPECT_NE(r.m_strError.find(c.reason), std::string::npos) << r.m_strError;
  }
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
