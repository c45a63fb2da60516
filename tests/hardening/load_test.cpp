// A folder tree of 1,000 files (real photos, broken JPEGs, files of other
// kinds) through the batch loop and quillmon-batch: every photo written,
// every broken file counted, open descriptors flat. bench/load.sh runs the
// same with 10,000 files and measures memory.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "batchrun.h"
#include "hardening.h"

namespace {

TEST_F(HardeningTest, ATreeOfAThousandFiles) {
  std::vector<std::string> photos;
  for (int i = 0; i < 5; ++i) photos.push_back(Photo("photo" + std::to_string(i) + ".jpg", i + 1));
  const std::string bytes = ReadWholeFile(photos[0]);
  const std::string broken = m_dir.WriteFile("broken.bin", bytes.substr(0, bytes.size() / 3));
  const std::string text = m_dir.WriteFile("notes.bin", "not a picture");
  size_t nPhotos = 0, nBroken = 0, nFiles = 0;
  for (int d = 0; d < 10; ++d) {
    const std::string folder = m_dir.MakeFolder("tree/d" + std::to_string(d) + "/sub");
    for (int n = 0; n < 100; ++n, ++nFiles) {
      char name[64];
      const int kind = n % 20;
      const char* ext = kind < 15 ? ".jpg" : kind < 17 ? ".JPEG" : kind < 19 ? ".txt" : ".png";
      std::snprintf(name, sizeof name, "/f_%d_%03d%s", d, n, ext);
      const std::string& from = kind < 15 ? photos[n % 5] : kind < 17 ? broken : text;
      ASSERT_EQ(link(from.c_str(), (folder + name).c_str()), 0);
      nPhotos += kind < 15;
      // Broken JPEGs and text named .png have a picture's name but cannot be read.
      nBroken += (kind >= 15 && kind < 17) || kind == 19;
    }
  }
  ASSERT_EQ(nFiles, 1000u);

  std::vector<std::string> files, errors;
  GatherPictureFiles({m_dir / "tree"}, files, errors);
  ASSERT_EQ(files.size(), nPhotos + nBroken);
  const std::string out = m_dir.MakeFolder("out");
  const size_t fdsBefore = OpenDescriptors();
  size_t fdsMax = fdsBefore;
  const auto results = RunBatch(m_settings, files, out, 2, [&](size_t, const BatchFileResult&) {
    fdsMax = std::max(fdsMax, OpenDescriptors());
    return true;
  });
  size_t written = 0, failed = 0;
  for (const BatchFileResult& r : results) (r.strOutput.empty() ? failed : written)++;
  EXPECT_EQ(written, nPhotos);
  EXPECT_EQ(failed, nBroken);
  // Each worker holds at most a source and a temporary file open at a time.
  EXPECT_LE(fdsMax, fdsBefore + 6);
  EXPECT_EQ(OpenDescriptors(), fdsBefore);
  EXPECT_EQ(ListFolder(out).size(), nPhotos);
  EXPECT_EQ(TempFiles(), 0u);

  CommandRun r = RunQuillmonBatch("-j2 --size 64x48 -o " + Q(m_dir / "out2") + " " + Q(m_dir / "tree"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(std::to_string(nPhotos) + " written, " + std::to_string(nBroken) + " failed"),
            std::string::npos)
      << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  EXPECT_EQ(ListFolder(m_dir / "out2").size(), nPhotos);
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
