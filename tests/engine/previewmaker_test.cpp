// The preview worker without a window: only the newest preview of a maker is
// delivered, with its picture, file and byte count together; a maker that is
// gone gets nothing and leaves no file; a failure is delivered as one.
#include "previewmaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imgfixtures.h"
#include "pathfuncs.h"
#include "tempdir.h"

namespace {

// What the window's event loop would run, run when the test says.
class CPostQueue {
 public:
  CPreviewMaker::PostFn Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_arrPosted.push_back(std::move(fn));
    };
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrPosted.size();
  }
  bool WaitForSize(size_t n) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Size() < n) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void RunAll() {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      posted.swap(m_arrPosted);
    }
    for (auto& fn : posted) fn();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_arrPosted;
};

class PreviewMakerTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* pszTmp = std::getenv("TMPDIR");
    m_strOldTmp = pszTmp ? pszTmp : "";
    setenv("TMPDIR", m_tmp.path().c_str(), 1);
    CImg img;
    MakePhotoLike(img, 1200, 900);
    m_strPhoto = m_src / "photo.jpg";
    WriteJpeg(img, m_strPhoto);
  }
  void TearDown() override {
    if (m_strOldTmp.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", m_strOldTmp.c_str(), 1);
    }
  }
  static void Settings(CResizeSettings& r, int nWidth, int nHeight) {
    r.m_nWidth = nWidth;
    r.m_nHeight = nHeight;
    r.m_nRotation = ROTATE_OFF;
  }
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(m_tmp.path())) {
      files.push_back(e.path().string());
    }
    return files;
  }

  TempDir m_tmp;  // the resizes' temporary folder
  TempDir m_src;
  std::string m_strOldTmp;
  std::string m_strPhoto;
  CPostQueue m_posts;
};

}  // namespace

TEST_F(PreviewMakerTest, OnlyTheNewestPreviewArrivesAndWhatIsDroppedLeavesNoFile) {
  std::vector<PreviewResult> got;
  CPreviewMaker maker(m_posts.Poster(), [&](PreviewResult&& r) { got.push_back(std::move(r)); });
  CResizeSettings first;
  Settings(first, 320, 240);
  maker.Start(first, m_strPhoto);
  // The first is finished and on its way to the window when the second starts.
  ASSERT_TRUE(m_posts.WaitForSize(1));
  EXPECT_TRUE(maker.IsBusy());
  CResizeSettings second;
  Settings(second, 160, 120);
  maker.Start(second, m_strPhoto, CSize(40, 40));
  ASSERT_TRUE(m_posts.WaitForSize(2));
  m_posts.RunAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(maker.IsBusy());
  PreviewResult& r = got[0];
  ASSERT_TRUE(r.bOk) << r.strError;
  EXPECT_EQ(CSize(r.pImg->GetWidth(), r.pImg->GetHeight()), CSize(160, 120));
  ASSERT_NE(r.pFit, nullptr);
  EXPECT_EQ(CSize(r.pFit->GetWidth(), r.pFit->GetHeight()), CSize(40, 30));
  EXPECT_EQ(r.nBytes, GetPathFileSize(r.file.GetPath()));
  // The first preview's file went with it.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{r.file.GetPath()});

  // Cancelled while queued or under way, and a maker gone before its result
  // arrives: nothing is delivered, no file stays.
  const CTempFile kept = r.TakeFile();
  maker.Start(first, m_strPhoto);
  maker.Cancel();
  {
    CPreviewMaker gone(m_posts.Poster(), [](PreviewResult&&) { ADD_FAILURE() << "delivered"; });
    gone.Start(first, m_strPhoto);
    ASSERT_TRUE(m_posts.WaitForSize(1));  // or dropped already on the worker
  }
  // The worker takes requests in order: once this one is in, the others are done.
  maker.Start(second, m_strPhoto);
  ASSERT_TRUE(m_posts.WaitForSize(2));
  m_posts.RunAll();
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[1].bOk);
  std::vector<std::string> files = TempFiles();
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected{kept.GetPath(), got[1].file.GetPath()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

TEST_F(PreviewMakerTest, AFailureIsDeliveredWithItsReason) {
  std::vector<PreviewResult> got;
  CPreviewMaker maker(m_posts.Poster(), [&](PreviewResult&& r) { got.push_back(std::move(r)); });
  CResizeSettings settings;
  Settings(settings, 160, 120);
  maker.Start(settings, m_src.WriteFile("broken.jpg", "not a picture"));
  ASSERT_TRUE(m_posts.WaitForSize(1));
  m_posts.RunAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].bOk);
  EXPECT_FALSE(got[0].strError.empty());
  EXPECT_EQ(got[0].pImg, nullptr);
  EXPECT_TRUE(TempFiles().empty());
}
