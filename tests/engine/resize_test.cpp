/*
 * Checks the search for a JPEG quality under a size limit, the encoder it tries qualities with,
 * and whole resizes from file to file. The search runs first against a made-up encoder whose sizes
 * follow a simple rule, so its calls can be compared one by one; some resize tests then watch such
 * trials through the observer hook. Resizes of the ResizeFileTest group write into one temporary
 * folder while sources live in another, so counting files shows whether an output was left behind,
 * replaced or taken over. A size limit of 0 means one encoding at the set quality.
 */
#include "resize.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "img.h"
#include "imgfixtures.h"
#include "jpegtrial.h"
#include "pathfuncs.h"
#include "tempdir.h"

namespace {

// Trial sequences of the size search for an encoder whose size falls with
// the quality: every quality up to nFitsUpTo gives nFitBytes, above it
// nTooBigBytes.
struct SearchCase {
  const char* name;
  int nLimitKB;
  int nFitsUpTo;  // 0: nothing fits
  int64_t nFitBytes;
  int64_t nTooBigBytes;
  int nOutcome;
  // Compared only when the outcome is SEARCH_FOUND.
  int nQuality;
  // The exact calls in order, repeats included. With 57 as the best fit, 58 is tried and is too
  // big, and the last call is 57 again, so the last encoding made is the chosen one.
  std::vector<int> trials;
};

TEST(SizeSearch, TrialSequences) {
  const SearchCase cases[] = {
      {"fits from 57 down", 100, 57, 1000, 200000, SEARCH_FOUND, 57,
       {100, 67, 34, 67, 51, 67, 59, 51, 59, 55, 59, 57, 59, 58, 57}},
      {"100 already fits", 100, 100, 1000, 0, SEARCH_FOUND, 100, {100, 133, 149, 157, 161, 163}},
      {"only 1 fits", 100, 1, 1000, 200000, SEARCH_FOUND, 1,
       {100, 67, 34, 1, 34, 18, 2, 2, 2, 2, 2, 1}},
      {"nothing fits", 100, 0, 0, 200000, SEARCH_EXHAUSTED, -1, {100, 67, 34, 1, 1, 1, 1, 1, 1}},
      {"102400 bytes is not under 100 KB", 100, 0, 0, 102400, SEARCH_EXHAUSTED, -1,
       {100, 67, 34, 1, 1, 1, 1, 1, 1}},
      {"102399 bytes is", 100, 100, 102399, 0, SEARCH_FOUND, 100, {100, 133, 149, 157, 161, 163}},
      {"an empty encoding fails at once", 100, 100, 0, 0, SEARCH_FAILED, -1, {100}},
      {"a failed encoding fails at once", 100, 50, 1000, -1, SEARCH_FAILED, -1, {100}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> trials;
    auto trial = [&](int t) -> int64_t {
      trials.push_back(t);
      EXPECT_GE(t, 1);
      // Trials above 100 count as 100: when 100 fits, the search goes on to 133 and up to 163, yet
      // reports 100.
      return (t > 100 ? 100 : t) <= c.nFitsUpTo ? c.nFitBytes : c.nTooBigBytes;
    };
    int q = -1;
    EXPECT_EQ(SearchQualityForSize(c.nLimitKB, trial, q), c.nOutcome);
    if (c.nOutcome == SEARCH_FOUND) {
      EXPECT_EQ(q, c.nQuality);
    }
    EXPECT_EQ(trials, c.trials);
  }
}

TEST(JpegTrialEncoder, EncodingsDecodeToThePictureAndShrinkWithQuality) {
  CImg img;
  MakePhotoLike(img, 203, 117, 4);  // not a whole number of MCUs either way
  CJpegTrialEncoder enc;
  // Prepared once, then encoded at five qualities, so an encoding must leave the prepared picture
  // usable for the next.
  ASSERT_TRUE(enc.Prepare(img.GetBits(), img.GetPitch(), img.GetWidth(), img.GetHeight()));
  size_t previous = 0;
  for (int q : {100, 90, 60, 20, 1}) {
    std::vector<uint8_t> data;
    std::string err;
    ASSERT_TRUE(enc.Encode(q, data, err)) << err;
    // Skips the first pass, which has nothing to compare with.
    if (previous) {
      EXPECT_LT(data.size(), previous) << q;
    }
    previous = data.size();
    CImg back;
    ASSERT_EQ(back.LoadFromMemory(data.data(), data.size()), 0);
    ASSERT_EQ(back.GetWidth(), 203);
    ASSERT_EQ(back.GetHeight(), 117);
    if (q >= 90) {
      EXPECT_LT(MeanAbsDiff(back, img), 6.0) << q;
    }
  }
}

// Each test gets its own temporary folder, so the files a resize leaves
// there can be counted.
class ResizeFileTest : public ::testing::Test {
 protected:
  size_t TempFiles() const { return m_tmp.RegularFiles(); }
  // Writes to m_src, outside the folder that TempFiles counts.
  std::string MakeSource(const std::string& name, int w, int h, int q = 92) {
    CImg img;
    MakePhotoLike(img, w, h, 11);
    WriteJpeg(img, m_src / name, q);
    return m_src / name;
  }

  PrivateTmpDir m_tmp;
  TempDir m_src;
};

TEST_F(ResizeFileTest, ACancelledResizeStopsAtTheNextStepAndLeavesNoFile) {
  const std::string src = MakeSource("a.jpg", 800, 600);
  // Asked at the source's size, after decoding, then before each trial.
  for (int nAnswerTrueAt : {1, 2, 3, 5}) {
    SCOPED_TRACE(nAnswerTrueAt);
    CResize r;
    r.m_nWidth = 320;
    r.m_nHeight = 240;
    r.m_nFileSizeKB = 8;
    int nAsked = 0;
    r.m_fnCancelled = [&] { return ++nAsked >= nAnswerTrueAt; };
    int nTrials = 0;
    r.m_fnTrialObserver = [&](int, int64_t) { ++nTrials; };
    EXPECT_FALSE(r.ResizeFile(src));
    EXPECT_EQ(r.m_strError, "cancelled");
    // Once told to stop, the resize must not ask again.
    EXPECT_EQ(nAsked, nAnswerTrueAt);
    // The third question comes before the first trial, so a yes at 5 leaves two trials done and a
    // yes at 1, 2 or 3 none.
    EXPECT_EQ(nTrials, std::max(0, nAnswerTrueAt - 3));
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST_F(ResizeFileTest, FixedQualityEncodesOnceIntoANewTemporaryFile) {
  const std::string src = MakeSource("a.jpg", 800, 600);
  CResize r;
  r.m_nWidth = 320;
  r.m_nHeight = 240;
  r.m_nFileSizeKB = 0;
  r.m_nQuality = 80;
  int trials = 0;
  r.m_fnTrialObserver = [&](int, int64_t) { ++trials; };
  ASSERT_TRUE(r.ResizeFile(src)) << r.m_strError;
  EXPECT_EQ(trials, 0);
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the folder.
  EXPECT_EQ(r.GetOutputFile().rfind(m_tmp.path(), 0), 0u) << r.GetOutputFile();
  EXPECT_EQ(GetPathExtension(r.GetOutputFile()), ".jpg");
  EXPECT_EQ(r.m_nQualityUsed, 80);
  CImg out;
  CSize size(0, 0);
  ASSERT_EQ(out.LoadFile(r.GetOutputFile(), size, false), 0);
  EXPECT_EQ(size, CSize(320, 240));
  // Another resize never reuses or replaces a file taken over; one not
  // taken goes with the next resize, and with the resizer.
  CTempFile first = r.TakeOutputFile();
  EXPECT_TRUE(r.GetOutputFile().empty());
  ASSERT_TRUE(r.ResizeFile(src));
  EXPECT_NE(r.GetOutputFile(), first.GetPath());
  // The file taken over and the resizer's current one. The next resize swaps the latter, so the
  // count stays at 2.
  EXPECT_EQ(TempFiles(), 2u);
  ASSERT_TRUE(r.ResizeFile(src));
  EXPECT_EQ(TempFiles(), 2u);
  {
    CResize other(r.GetSettings());
    ASSERT_TRUE(other.ResizeFile(src));
    EXPECT_EQ(TempFiles(), 3u);
  }
  EXPECT_EQ(TempFiles(), 2u);
  EXPECT_EQ(GetPathType(first.GetPath()), PATH_FILE);
}

TEST_F(ResizeFileTest, SizeLimitKeepsTheBestFittingQuality) {
  const std::string src = MakeSource("a.jpg", 1200, 900);
  CResize r;
  r.m_nWidth = 640;
  r.m_nHeight = 480;
  r.m_nFileSizeKB = 60;
  std::vector<int> trials;
  std::vector<int64_t> sizes;
  r.m_fnTrialObserver = [&](int t, int64_t bytes) {
    trials.push_back(t);
    sizes.push_back(bytes);
  };
  ASSERT_TRUE(r.ResizeFile(src)) << r.m_strError;
  ASSERT_GE(trials.size(), 6u);
  EXPECT_EQ(trials.front(), 100);
  // The written file is the last trial's encoding, under the limit, and the
  // next quality up is over it (or the quality is 100).
  const int q = r.m_nQualityUsed;
  EXPECT_EQ(trials.back(), q);
  EXPECT_EQ(static_cast<int64_t>(GetPathFileSize(r.GetOutputFile())), sizes.back());
  EXPECT_LT(GetPathFileSize(r.GetOutputFile()), 60u * 1024);
  if (q < 100) {
    // A search that settles on q has also tried q + 1, as 58 in the table above shows for 57, so
    // its size must be among the recorded ones.
    bool sawNextTooBig = false;
    for (size_t i = 0; i < trials.size(); ++i)
      if (trials[i] == q + 1) sawNextTooBig = sizes[i] >= 60 * 1024;
    EXPECT_TRUE(sawNextTooBig);
  }
  EXPECT_EQ(TempFiles(), 1u);
}

TEST_F(ResizeFileTest, FailuresLeaveNoFileBehind) {
  const std::string src = MakeSource("noisy.jpg", 600, 600, 98);
  const std::string text = m_src.WriteFile("text.jpg", "not a picture");
  struct Case {
    const char* name;
    std::string source;
    int nLimitKB;
  } cases[] = {
      {"missing source", m_src / "none.jpg", 0},
      {"not a JPEG", text, 0},
      {"even quality 1 too large", src, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CResize r;
    r.m_nWidth = 600;
    r.m_nHeight = 600;
    // The file of a resize before the failing one goes too.
    ASSERT_TRUE(r.ResizeFile(src));
    // Set only now, so that the 1 KB limit cannot spoil the successful resize before it.
    r.m_nFileSizeKB = c.nLimitKB;
    EXPECT_FALSE(r.ResizeFile(c.source));
    EXPECT_NE(r.m_strError, "");
    EXPECT_TRUE(r.GetOutputFile().empty());
    EXPECT_EQ(TempFiles(), 0u);
  }
}

TEST_F(ResizeFileTest, TurnsAndEnlargesAsTheGeometrySays) {
  // A landscape source with a red top-left corner into a portrait target:
  // turned clockwise, the corner ends at the top right.
  CImg img;
  MakeFlat(img, 300, 200, 200, 200, 200);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      uint8_t* p = img.GetRow(y) + 3 * x;
      p[0] = 0;
      p[1] = 0;
      p[2] = 255;
    }
  WriteJpeg(img, m_src / "l.jpg", 95);
  CResize r;
  r.m_nWidth = 480;
  r.m_nHeight = 640;
  r.m_nQuality = 95;
  r.m_nRotation = ROTATE_CLOCKWISE;
  ASSERT_TRUE(r.ResizeFile(m_src / "l.jpg"));
  CImg out;
  CSize size(0, 0);
  ASSERT_EQ(out.LoadFile(r.GetOutputFile(), size, false), 0);
  // Turned, the source is 200 x 300; the smaller of 480 / 200 = 2.4 and 640 / 300 = 2.133 applies,
  // so the width is 426.7, rounded to 427.
  EXPECT_EQ(size, CSize(427, 640));  // 200 x 300 inscribed
  // The 60 x 40 patch is about 85 x 128 after the turn and the scaling, so a point 10 pixels in
  // from the edges is well inside it.
  const uint8_t* topRight = out.GetRow(10) + 3 * (out.GetWidth() - 10);
  EXPECT_GT(topRight[2], 200);
  EXPECT_LT(topRight[0], 60);
  const uint8_t* topLeft = out.GetRow(10) + 3 * 10;
  EXPECT_LT(topLeft[2], 220);
  EXPECT_GT(topLeft[0], 150);
}

}  // namespace
