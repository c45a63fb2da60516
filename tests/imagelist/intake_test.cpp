// Thumbnails made by workers for an intake: handed over in path order,
// a stop leaves a consistent list, failures are reported per path, and the
// engine's decode gives the same thumbnails on several threads as on one.
#include "intake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "imagelist.h"
#include "imgfixtures.h"
#include "tempdir.h"

namespace {

// Makes a thumbnail of the path's number (its width), earlier paths taking
// longer (unless bSlow is false), so that with several workers later ones
// are ready first; paths with "broken" fail. Counts calls and how many ran
// at once.
class CSlowThumbMaker : public CThumbMaker {
 public:
  explicit CSlowThumbMaker(bool bSlow = true) : m_bSlow(bSlow) {}
  int MakeThumb(const std::string& strPath, CImg& thumb, CSize& sizeSource) const override {
    ++m_nCalls;
    const int nNow = ++m_nRunning;
    for (int nMax = m_nMaxRunning; nNow > nMax && !m_nMaxRunning.compare_exchange_weak(nMax, nNow);) {
    }
    const int nNumber = std::atoi(strPath.c_str() + strPath.find_first_of("0123456789"));
    if (m_bSlow) std::this_thread::sleep_for(std::chrono::milliseconds(1 + (40 - nNumber % 40) / 8));
    --m_nRunning;
    if (strPath.find("broken") != std::string::npos) return LOAD_BROKEN;
    thumb.Create(1 + nNumber % 96, 2);
    sizeSource = CSize(nNumber, 1);
    return LOAD_OK;
  }
  const bool m_bSlow;
  mutable std::atomic<int> m_nCalls{0};
  mutable std::atomic<int> m_nRunning{0};
  mutable std::atomic<int> m_nMaxRunning{0};
};

// Paths /p0.jpg .. with every 7th broken; every 5th not wanted.
void MakePaths(size_t n, std::vector<std::string>& paths, std::vector<bool>& wanted) {
  for (size_t i = 0; i < n; ++i) {
    paths.push_back("/" + std::string(i % 7 == 3 ? "broken" : "p") + std::to_string(i) + ".jpg");
    wanted.push_back(i % 5 != 2);
  }
}

CThumbIntake::Item Take(CThumbIntake& intake) {
  CThumbIntake::Item item;
  while (!intake.TakeNext(item, 1000)) {
  }
  return item;
}

TEST(ThumbIntake, ItemsComeInPathOrderWithSeveralWorkers) {
  for (int nWorkers : {1, 4}) {
    CSlowThumbMaker maker;
    std::vector<std::string> paths;
    std::vector<bool> wanted;
    MakePaths(120, paths, wanted);
    CThumbIntake intake(maker, paths, wanted, nWorkers, 16);
    int nWanted = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
      ASSERT_EQ(intake.GetNext(), i);
      CThumbIntake::Item item = Take(intake);
      EXPECT_EQ(item.bTried, wanted[i]) << paths[i];
      nWanted += wanted[i] ? 1 : 0;
      const bool bBroken = paths[i].find("broken") != std::string::npos;
      if (!wanted[i] || bBroken) {
        EXPECT_EQ(item.pEntry, nullptr) << paths[i];
        EXPECT_EQ(item.nLoadError, wanted[i] ? LOAD_BROKEN : LOAD_OK) << paths[i];
        continue;
      }
      ASSERT_NE(item.pEntry, nullptr) << paths[i];
      EXPECT_EQ(item.pEntry->m_strPath, paths[i]);
      EXPECT_EQ(item.pEntry->m_nSrcWidth, static_cast<int>(i));
    }
    CThumbIntake::Item item;
    EXPECT_FALSE(intake.TakeNext(item, 0)) << "every path was handed over";
    EXPECT_EQ(maker.m_nCalls, nWanted) << "one thumbnail per wanted path";
    EXPECT_LE(maker.m_nMaxRunning, nWorkers);
    if (nWorkers > 1) {
      EXPECT_GE(maker.m_nMaxRunning, 2) << "the workers ran at once";
    }
  }
}

TEST(ThumbIntake, AStopInTheMiddleLeavesTheListAsTakenSoFar) {
  // Quick thumbnails: the workers would run through every path unless held.
  CSlowThumbMaker maker(false);
  std::vector<std::string> paths;
  std::vector<bool> wanted;
  MakePaths(300, paths, wanted);
  CImageList list(maker);
  {
    CThumbIntake intake(maker, paths, wanted, 3, 8);
    for (size_t i = 0; i < 60; ++i) {
      CThumbIntake::Item item = Take(intake);
      if (item.pEntry) list.Append(std::move(item.pEntry));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Destroyed here: the workers stop once the thumbnails being made are
    // done; nothing more reaches the list.
  }
  std::vector<std::string> expected;
  for (size_t i = 0; i < 60; ++i) {
    if (wanted[i] && paths[i].find("broken") == std::string::npos) expected.push_back(paths[i]);
  }
  EXPECT_EQ(list.GetPaths(), expected);
  EXPECT_EQ(list.GetPreviewIndex(), 0);
  EXPECT_LE(maker.m_nCalls, 60 + 8 + 3) << "workers stay close ahead of the taking";

  // Stopped before anything was taken, with the workers waiting for room.
  CSlowThumbMaker idle(false);
  { CThumbIntake intake(idle, paths, wanted, 2, 2); }
  EXPECT_LE(idle.m_nCalls, 2 + 2);
}

// The engine's decode on several threads at once: the same thumbnails, pixel
// for pixel, and the same failures, as one after the other.
TEST(ThumbIntake, RealDecodesOnWorkersMatchOneAfterTheOther) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    CImg img;
    MakePhotoLike(img, 400 + 160 * i, 300 + 90 * i, static_cast<uint32_t>(i + 1));
    paths.push_back(dir / ("photo" + std::to_string(i) + ".jpg"));
    WriteJpeg(img, paths.back());
  }
  ASSERT_TRUE(RunCommand("convert -size 300x200 gradient:red-blue '" + dir / "g.png" + "'"));
  paths.push_back(dir / "g.png");
  std::string whole = ReadWholeFile(paths[0]);
  paths.push_back(dir.WriteFile("broken.jpg", whole.substr(0, whole.size() / 3)));
  paths.push_back(dir.WriteFile("text.jpg", "not a picture"));
  // Each file several times, so the workers decode the same files at once.
  std::vector<std::string> all;
  for (int n = 0; n < 4; ++n) all.insert(all.end(), paths.begin(), paths.end());
  const std::vector<bool> wanted(all.size(), true);

  auto run = [&](int nWorkers) {
    CThumbIntake intake(DecodeThumbMaker(), all, wanted, nWorkers);
    std::vector<CThumbIntake::Item> items;
    for (size_t i = 0; i < all.size(); ++i) items.push_back(Take(intake));
    return items;
  };
  std::vector<CThumbIntake::Item> one = run(1);
  std::vector<CThumbIntake::Item> many = run(4);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(many[i].nLoadError, one[i].nLoadError) << all[i];
    ASSERT_EQ(many[i].pEntry != nullptr, one[i].pEntry != nullptr) << all[i];
    if (!one[i].pEntry) continue;
    const CImg& a = *one[i].pEntry->m_pThumb;
    const CImg& b = *many[i].pEntry->m_pThumb;
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << all[i];
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << all[i];
    for (int y = 0; y < a.GetHeight(); ++y) {
      ASSERT_EQ(std::memcmp(a.GetRow(y), b.GetRow(y), static_cast<size_t>(a.GetWidth()) * 3), 0)
          << all[i] << " row " << y;
    }
  }
  EXPECT_EQ(one[5].nLoadError, LOAD_BROKEN);
  EXPECT_EQ(one[6].nLoadError, LOAD_NOT_A_PICTURE);
}

}  // namespace
