// State files written elsewhere: RESIZE.DAT with impossible numbers, PROF.DAT
// of any length, IMG.DAT records that are not what the program writes.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "batchrun.h"
#include "hardening.h"
#include "imgdat.h"
#include "settingsfile.h"

namespace {

std::string ResizeDat(uint32_t w, uint32_t h, uint8_t quality, uint16_t kb = 0, uint8_t portrait = 0,
                      uint8_t aspect = 1, uint8_t interp = 0, uint8_t rotation = 1) {
  std::string b(256, '\0');
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<char>(w >> (8 * i));
    b[4 + i] = static_cast<char>(h >> (8 * i));
  }
  b[8] = static_cast<char>(portrait);
  b[10] = static_cast<char>(kb);
  b[11] = static_cast<char>(kb >> 8);
  b[12] = static_cast<char>(quality);
  b[13] = static_cast<char>(aspect);
  b[14] = static_cast<char>(interp);
  b[15] = static_cast<char>(rotation);
  return b;
}

TEST_F(HardeningTest, ResizeDatWithImpossibleNumbers) {
  const std::string photo = Photo("photo.jpg");  // 160 x 120
  struct Case {
    const char* name;
    std::string bytes;
    int nWidth, nHeight, nQuality;  // as loaded: stored values, unchecked
    const char* batchRefusal;       // quillmon-batch's message, or nullptr when it resizes
    const char* engineError;        // ResizeFile's reason, or nullptr when it resizes
  } cases[] = {
      // The fitted size of a side below 1 is raised to 1, so the window's
      // resize still gives a picture; quillmon-batch refuses such a file.
      {"width 0", ResizeDat(0, 240, 80), 0, 240, 80, "asks for 0x240 pixels", nullptr},
      {"width 2^31", ResizeDat(0x80000000u, 240, 80), INT32_MIN, 240, 80, "asks for -2147483648x240",
       nullptr},
      {"2^31-1 square, cover", ResizeDat(0x7fffffffu, 0x7fffffffu, 80, 0, 0, 2), INT32_MAX, INT32_MAX, 80,
       "asks for 2147483647x2147483647", "larger than JPEG allows"},
      {"quality 0", ResizeDat(64, 48, 0), 64, 48, 0, "JPEG quality 0", nullptr},
      {"quality 255", ResizeDat(64, 48, 255), 64, 48, 255, "JPEG quality 255", nullptr},
      {"quality 0 under a size limit", ResizeDat(64, 48, 0, 50), 64, 48, 0, nullptr, nullptr},
      {"unknown modes", ResizeDat(64, 48, 70, 0, 9, 7, 200, 77), 64, 48, 70, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dat = m_dir.WriteFile("RESIZE.DAT", c.bytes);
    std::optional<CResizeSettings> loaded = LoadResizeSettings(dat);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_nWidth, c.nWidth);
    EXPECT_EQ(loaded->m_nHeight, c.nHeight);
    EXPECT_EQ(loaded->m_nQuality, c.nQuality);
    EXPECT_FALSE(FormatSettingsText(*loaded, 1033).empty());

    CResize resize(*loaded);
    const bool ok = resize.ResizeFile(photo);
    if (c.engineError) {
      EXPECT_FALSE(ok);
      EXPECT_NE(resize.m_strError.find(c.engineError), std::string::npos) << resize.m_strError;
    } else {
      ASSERT_TRUE(ok) << resize.m_strError;
    }

    const std::string out = m_dir / "out";
    CommandRun r = RunQuillmonBatch("--settings " + Q(dat) + " -o " + Q(out) + " " + Q(photo));
    if (c.batchRefusal) {
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.out.find(c.batchRefusal), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("1 written"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(out);
  }
  // Unknown modes act as cover (aspect), counter-clockwise (rotation) and the
  // resampler's default: a landscape 160 x 120 into a portrait 48 x 64 cover.
  CResizeSettings odd;
  DecodeResizeSettings(reinterpret_cast<const uint8_t*>(ResizeDat(64, 48, 70, 0, 9, 7, 200, 77).data()),
                       256, odd);
  CSize size;
  EXPECT_EQ(odd.ComputeTarget(160, 120, size), ROTATE_COUNTERCLOCKWISE);
  EXPECT_EQ(size, CSize(48, 64));
  // The stored size is overridden from the command line.
  const std::string dat = m_dir.WriteFile("RESIZE.DAT", ResizeDat(0, 0, 255));
  CommandRun r = RunQuillmonBatch("--settings " + Q(dat) + " --size 64x48 --quality 80 -o " +
                                  Q(m_dir / "out") + " " + Q(photo));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(HardeningTest, CoveringWithALongPanoramaIsRefusedNotAllocated) {
  // 4000 x 100 covering 4096 x 4096 would be 163840 x 4096 pixels.
  WriteStreamedJpeg(m_dir / "strip.jpg", 4000, 100);
  CResize resize;
  resize.m_nWidth = 4096;
  resize.m_nHeight = 4096;
  resize.m_nAspectMode = ASPECT_OUTSCRIBE;
  resize.m_nRotation = ROTATE_OFF;
  EXPECT_FALSE(resize.ResizeFile(m_dir / "strip.jpg"));
  EXPECT_NE(resize.m_strError.find("163840x4096 pixels is larger than JPEG allows"), std::string::npos)
      << resize.m_strError;
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(HardeningTest, ProfDatOfAnyLength) {
  struct Case {
    const char* name;
    size_t nLength;
  } cases[] = {{"0 bytes", 0}, {"1023 bytes", 1023}, {"10 MB", 10u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(c.nLength, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const std::string path = m_dir.WriteFile("PROF.DAT", bytes);
    PROFILE_BLOCK block;
    block.abyReserved[PROFILE_SIZE - 5] = 0xAB;  // the last byte, kept when the file is shorter
    EXPECT_TRUE(LoadProfile(path, block));
    const auto* p = reinterpret_cast<const uint8_t*>(&block);
    for (size_t i = 0; i < PROFILE_SIZE; ++i) {
      if (i == 1) continue;
      const uint8_t expected = i < c.nLength ? static_cast<uint8_t>(i * 7 + 3) : (i == 1023 ? 0xAB : 0);
      ASSERT_EQ(p[i], expected) << "byte " << i;
    }
    const uint8_t stored = c.nLength > 1 ? static_cast<uint8_t>(1 * 7 + 3) : 0;
    EXPECT_EQ(block.byQuality, stored == 0 ? 80 : (stored > 100 ? 100 : stored));
    ASSERT_TRUE(SaveProfile(path, block));
    EXPECT_EQ(ReadWholeFile(path).size(), PROFILE_SIZE);
  }
}

TEST_F(HardeningTest, ImgDatRecordsFromElsewhere) {
  const std::string photo = Photo("photo.jpg");
  auto record = [](const std::string& path) {
    std::string r(IMGDAT_RECORD_SIZE, '\0');
    r.replace(0, path.size(), path);
    return r;
  };
  const std::string noZero(IMGDAT_RECORD_SIZE, 'a');
  const std::string dotdot = m_dir.path() + "../" + m_dir.path().substr(m_dir.path().rfind('/', m_dir.path().size() - 2) + 1) + "photo.jpg";
  const std::string bytes = noZero + record(dotdot) + record(m_dir.path()) + record(m_dir / "gone.jpg") +
                            record("") + record(photo) + "short tail";
  const std::string dat = m_dir.WriteFile("IMG.DAT", bytes);
  CImgDatReader reader;
  ASSERT_TRUE(reader.Open(dat));
  std::vector<std::string> paths;
  std::string p;
  while (reader.Next(p)) paths.push_back(p);
  // Records are read as stored: all 512 bytes when there is no zero byte; the
  // short tail is ignored.
  ASSERT_EQ(paths.size(), 6u);
  EXPECT_EQ(paths[0], noZero);
  EXPECT_EQ(paths[1], dotdot);
  EXPECT_EQ(paths[2], m_dir.path());
  // What the restore keeps is what it can resize: a picture file, named
  // .jpg/.jpeg, that decodes. A ".." path naming a real picture is that picture.
  const std::string out = m_dir.MakeFolder("out");
  std::vector<size_t> written;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!IsPictureFileName(paths[i])) continue;
    BatchFileResult r = ResizeIntoFolder(m_settings, paths[i], out);
    if (!r.strOutput.empty()) written.push_back(i);
  }
  EXPECT_EQ(written, (std::vector<size_t>{1, 5}));
  // Saving leaves out what cannot be stored whole (no zero byte fits) and
  // writes the rest back as it was.
  const std::string saved = m_dir / "IMG2.DAT";
  ASSERT_TRUE(SaveImgDat(saved, paths));
  EXPECT_EQ(ReadWholeFile(saved), record(dotdot) + record(m_dir.path()) + record(m_dir / "gone.jpg") + record(photo));
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
