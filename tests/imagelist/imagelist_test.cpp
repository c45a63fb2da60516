// The image list's rules without a window: adding and refusing files, the
// preview index after a remove, stepping, the selection, IMG.DAT.
#include "imagelist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "imgdat.h"
#include "imgfixtures.h"
#include "tempdir.h"

namespace {

// Makes a 4 by 3 thumbnail of a 40 by 30 picture for every path, except
// those with "broken" in them; counts its calls.
class CFakeThumbMaker : public CThumbMaker {
 public:
  int MakeThumb(const std::string& strPath, CImg& thumb, CSize& sizeSource) const override {
    ++m_nCalls;
    if (strPath.find("broken") != std::string::npos) return LOAD_BROKEN;
    thumb.Create(4, 3);
    sizeSource = CSize(40, 30);
    return LOAD_OK;
  }
  mutable std::atomic<int> m_nCalls{0};
};

// A list of n entries /p0.jpg .. made by the fake maker.
class ImageListTest : public testing::Test {
 protected:
  std::vector<std::string> Fill(size_t n) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < n; ++i) {
      paths.push_back("/p" + std::to_string(i) + ".jpg");
      EXPECT_EQ(m_list.Add(paths.back()), CImageList::ADD_ADDED);
    }
    return paths;
  }
  std::vector<std::string> Paths() const { return m_list.GetPaths(); }
  void SelectRows(const std::vector<int>& rows) {
    m_list.DeselectAll();
    for (int n : rows) m_list.Select(static_cast<size_t>(n));
  }

  CFakeThumbMaker m_maker;
  CImageList m_list{m_maker};
};

TEST_F(ImageListTest, AddTestsDuplicateThenNameThenThumbnail) {
  struct Case {
    const char* path;
    CImageList::AddResult result;
    bool bThumbTried;
  } cases[] = {
      {"/a/IMG_0001.JPEG", CImageList::ADD_ADDED, true},
      {"/a/IMG_0001.JPEG", CImageList::ADD_DUPLICATE, false},
      {"/a/img_0001.JPEG", CImageList::ADD_ADDED, true},  // differs in case only
      {"/a/b.Jpg", CImageList::ADD_ADDED, true},
      {"/a/c.heic", CImageList::ADD_ADDED, true},
      {"/a/notes.txt", CImageList::ADD_NOT_PICTURE_NAME, false},
      {"/a/noext", CImageList::ADD_NOT_PICTURE_NAME, false},
      {"/a/shortcut.lnk", CImageList::ADD_NOT_PICTURE_NAME, false},
      {"/a/broken.jpg", CImageList::ADD_UNREADABLE, true},
      {"/a/broken.jpg", CImageList::ADD_UNREADABLE, true},  // tried again: not in the list
  };
  for (const Case& c : cases) {
    const int nBefore = m_maker.m_nCalls;
    int nError = LOAD_OK;
    EXPECT_EQ(m_list.Add(c.path, &nError), c.result) << c.path;
    EXPECT_EQ(m_maker.m_nCalls - nBefore, c.bThumbTried ? 1 : 0) << c.path;
    EXPECT_EQ(nError, c.result == CImageList::ADD_UNREADABLE ? LOAD_BROKEN : LOAD_OK) << c.path;
  }
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/a/IMG_0001.JPEG", "/a/img_0001.JPEG", "/a/b.Jpg",
                                               "/a/c.heic"}));
  // The first entry became the preview; nothing is selected.
  EXPECT_EQ(m_list.GetPreviewIndex(), 0);
  EXPECT_EQ(m_list.GetSelCount(), 0u);
  EXPECT_EQ(m_list.GetEntry(0)->m_nSrcWidth, 40);

  // An entry made beforehand is tested again when it is appended.
  auto entry = [](const char* path) {
    auto p = std::make_unique<CImgThumb>();
    p->m_strPath = path;
    return p;
  };
  EXPECT_EQ(m_list.Append(entry("/a/b.Jpg")), CImageList::ADD_DUPLICATE);
  EXPECT_EQ(m_list.Append(entry("/a/d.txt")), CImageList::ADD_NOT_PICTURE_NAME);
  EXPECT_EQ(m_list.Append(entry("/a/d.jpg")), CImageList::ADD_ADDED);
  EXPECT_EQ(m_list.GetCount(), 5u);
}

// The real thumbnail maker on real files: the thumbnail fits the 96 box, the
// source keeps its own size, the name decides and the content must decode.
TEST(ImageListDecode, ThumbnailsOfRealFilesFitTheBox) {
  TempDir dir;
  struct Case {
    const char* name;
    int w, h;
    int tw, th;
  } cases[] = {
      {"small.jpg", 50, 40, 96, 77},
      {"IMG_0001.JPEG", 4000, 3000, 96, 72},
      {"tall.jpg", 3000, 4000, 72, 96},
      {"a.jpe", 30, 30, 96, 96},
  };
  CImageList list(DecodeThumbMaker());
  for (const Case& c : cases) {
    CImg img;
    MakeFlat(img, c.w, c.h, 40, 60, 200);
    WriteJpeg(img, dir / c.name);
    ASSERT_EQ(list.Add(dir / c.name), CImageList::ADD_ADDED) << c.name;
    const CImgThumb& e = *list.GetEntry(list.GetCount() - 1);
    EXPECT_EQ(e.m_pThumb->GetWidth(), c.tw) << c.name;
    EXPECT_EQ(e.m_pThumb->GetHeight(), c.th) << c.name;
    EXPECT_EQ(e.m_nSrcWidth, c.w) << c.name;
    EXPECT_EQ(e.m_nSrcHeight, c.h) << c.name;
  }
  // A PNG named .jpg is read by its content; text named .jpg, a missing
  // file and a JPEG without a picture's name are not.
  ASSERT_TRUE(RunCommand("convert -size 30x20 xc:red '" + dir / "png.jpg" + "'"));
  EXPECT_EQ(list.Add(dir / "png.jpg"), CImageList::ADD_ADDED);
  int nError = LOAD_OK;
  EXPECT_EQ(list.Add(dir.WriteFile("text.jpg", "not a picture"), &nError), CImageList::ADD_UNREADABLE);
  EXPECT_EQ(nError, LOAD_NOT_A_PICTURE);
  EXPECT_EQ(list.Add(dir / "gone.jpg", &nError), CImageList::ADD_UNREADABLE);
  EXPECT_EQ(nError, LOAD_CANNOT_OPEN);
  ASSERT_EQ(link((dir / "small.jpg").c_str(), (dir / "noext").c_str()), 0);
  EXPECT_EQ(list.Add(dir / "noext"), CImageList::ADD_NOT_PICTURE_NAME);
  EXPECT_EQ(list.GetCount(), 5u);
}

TEST_F(ImageListTest, RemoveKeepsOrMovesThePreviewByItsRule) {
  struct Case {
    const char* name;
    size_t nEntries;
    int nPreview;
    int nRemove;
    int nPreviewAfter;
    CImageList::RemoveResult result;
  } cases[] = {
      {"the preview's last row: the new last row", 5, 4, 4, 3, CImageList::REMOVE_PREVIEW_CHANGED},
      {"a row above: the index follows the entry", 5, 3, 0, 2, CImageList::REMOVE_PREVIEW_KEPT},
      {"a row below: nothing moves", 5, 1, 3, 1, CImageList::REMOVE_PREVIEW_KEPT},
      {"the preview's row: the next one takes it", 5, 1, 1, 1, CImageList::REMOVE_PREVIEW_CHANGED},
      {"the only entry: none", 1, 0, 0, -1, CImageList::REMOVE_PREVIEW_CHANGED},
      {"past the end: nothing", 3, 1, 7, 1, CImageList::REMOVE_NONE},
      {"negative: nothing", 3, 1, -1, 1, CImageList::REMOVE_NONE},
  };
  for (const Case& c : cases) {
    CImageList list(m_maker);
    std::vector<std::string> paths;
    for (size_t i = 0; i < c.nEntries; ++i) {
      paths.push_back("/p" + std::to_string(i) + ".jpg");
      list.Add(paths.back());
    }
    list.SetPreviewIndex(c.nPreview);
    const CImgThumb* pShown = list.GetEntry(static_cast<size_t>(c.nPreview));
    EXPECT_EQ(list.Remove(c.nRemove), c.result) << c.name;
    EXPECT_EQ(list.GetPreviewIndex(), c.nPreviewAfter) << c.name;
    if (c.result == CImageList::REMOVE_PREVIEW_KEPT) {
      EXPECT_EQ(list.GetEntry(static_cast<size_t>(c.nPreviewAfter)), pShown) << c.name;
    }
    EXPECT_EQ(list.GetCount(), c.nEntries - (c.result == CImageList::REMOVE_NONE ? 0 : 1)) << c.name;
  }
}

TEST_F(ImageListTest, RemovingRowsMovesTheSelectionWithItsEntries) {
  std::vector<std::string> paths = Fill(10);
  // Selected in another order than the rows'; removed from the highest down,
  // as the view does.
  for (int n : {9, 2, 5}) m_list.Select(static_cast<size_t>(n));
  EXPECT_EQ(m_list.GetSelRows(), (std::vector<int>{2, 5, 9}));
  std::vector<int> sel = m_list.GetSelRows();
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) m_list.Remove(*it);
  std::vector<std::string> expected;
  for (int i : {0, 1, 3, 4, 6, 7, 8}) expected.push_back(paths[static_cast<size_t>(i)]);
  EXPECT_EQ(Paths(), expected);
  EXPECT_EQ(m_list.GetSelCount(), 0u);
  // Selections below a removed row move up with their entries.
  SelectRows({1, 5});
  m_list.Remove(3);
  EXPECT_EQ(m_list.GetSelRows(), (std::vector<int>{1, 4}));
  EXPECT_EQ(m_list.GetEntry(4)->m_strPath, paths[7]);
  m_list.Remove(1);
  EXPECT_EQ(m_list.GetSelRows(), std::vector<int>{3});
  EXPECT_EQ(m_list.GetSelCount(), 1u);
  while (!m_list.IsEmpty()) m_list.Remove(0);
  EXPECT_EQ(m_list.GetPreviewIndex(), -1);
  EXPECT_EQ(m_list.GetSelCount(), 0u);
}

TEST_F(ImageListTest, SteppingMovesWithinTheSelectionOrAllEntries) {
  struct Step {
    bool bNext;
    int nExpected;
  };
  struct Case {
    size_t nEntries;
    int nPreview;
    std::vector<int> sel;
    std::vector<Step> steps;
  } cases[] = {
      {5, 4, {}, {{true, 0}, {false, 4}}},
      {10, 4, {1, 4, 7}, {{true, 7}, {true, 1}, {false, 7}}},
      // The preview is not selected: the step starts from the first selected row.
      {10, 2, {1, 4}, {{true, 4}}},
      {10, 2, {1, 4}, {{false, 4}}},
      {10, 2, {6}, {{true, 6}, {false, 6}}},
  };
  for (const Case& c : cases) {
    CImageList list(m_maker);
    for (size_t i = 0; i < c.nEntries; ++i) list.Add("/p" + std::to_string(i) + ".jpg");
    list.SetPreviewIndex(c.nPreview);
    for (int n : c.sel) list.Select(static_cast<size_t>(n));
    for (const Step& step : c.steps) {
      EXPECT_EQ(list.StepPreview(step.bNext), step.nExpected) << c.nEntries << " from " << c.nPreview;
      EXPECT_EQ(list.GetPreviewIndex(), step.nExpected);
      // The settings dialog follows the step.
      EXPECT_EQ(list.GetPreviewEntry(), list.GetEntry(static_cast<size_t>(step.nExpected)));
    }
  }
  CImageList empty(m_maker);
  EXPECT_EQ(empty.StepPreview(true), -1);
  EXPECT_EQ(empty.GetPreviewEntry(), nullptr);
}

TEST_F(ImageListTest, AClickShowsTheRowOrStepsBackWithinTheSelection) {
  Fill(5);
  struct Case {
    const char* name;
    std::vector<int> selAfterToggle;
    int nPreview;
    int nRow;
    CImageList::ClickResult result;
    int nPreviewAfter;
  } cases[] = {
      {"the click selected the row", {1, 3}, 1, 3, CImageList::CLICK_SHOWN, 3},
      {"the click took the only selected row out", {}, 1, 2, CImageList::CLICK_SHOWN, 2},
      {"taken out of a selection with others: one step back", {1}, 3, 3, CImageList::CLICK_STEPPED, 1},
      {"taken out: back within the rest, wrapping", {1, 4}, 2, 2, CImageList::CLICK_STEPPED, 4},
      {"no such row", {}, 2, 5, CImageList::CLICK_NONE, 2},
  };
  for (const Case& c : cases) {
    SelectRows(c.selAfterToggle);
    m_list.SetPreviewIndex(c.nPreview);
    EXPECT_EQ(m_list.ShowClickedRow(c.nRow), c.result) << c.name;
    EXPECT_EQ(m_list.GetPreviewIndex(), c.nPreviewAfter) << c.name;
  }
}

TEST_F(ImageListTest, TheSettingsDialogsEntryIsClearedWhenItIsRemoved) {
  Fill(3);
  CImgThumb** ppSlot = m_list.GetPreviewEntrySlot();
  m_list.SetPreviewEntry(m_list.GetEntry(1));
  m_list.Remove(0);
  EXPECT_EQ(*ppSlot, m_list.GetEntry(0)) << "another entry went: it stays";
  m_list.Remove(0);
  EXPECT_EQ(*ppSlot, nullptr);
}

// IMG.DAT written from the list and read back into a new one: order kept,
// paths as the file system's bytes, overlong paths left out; records of a
// foreign file are taken as stored and only what decodes is kept.
TEST(ImageListImgDat, RoundTripAndForeignRecords) {
  TempDir dir;
  CImg img;
  MakeFlat(img, 40, 30, 40, 60, 200);
  WriteJpeg(img, dir / "src.jpg");
  std::vector<std::string> paths;
  for (const char* name : {"p0.jpg", "p1.jpg", "caf\xe9.jpg"}) {
    paths.push_back(dir / name);
    ASSERT_EQ(link((dir / "src.jpg").c_str(), paths.back().c_str()), 0);
  }
  std::string deep = dir.MakeFolder(std::string(120, 'd'));
  deep = dir.MakeFolder(std::string(120, 'd') + "/" + std::string(120, 'e'));
  const std::string longPath = deep + "/long.jpg";
  ASSERT_EQ(link((dir / "src.jpg").c_str(), longPath.c_str()), 0);

  auto restore = [](const std::string& strFile) {
    CImageList list(DecodeThumbMaker());
    CImgDatReader reader;
    std::string strPath;
    if (reader.Open(strFile)) {
      while (reader.Next(strPath)) list.Add(strPath);
    }
    return list.GetPaths();
  };
  {
    CImageList list(DecodeThumbMaker());
    for (const std::string& p : paths) ASSERT_EQ(list.Add(p), CImageList::ADD_ADDED);
    ASSERT_EQ(list.Add(longPath), CImageList::ADD_ADDED);
    ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", list.GetPaths()));
  }
  EXPECT_EQ(ReadWholeFile(dir / "IMG.DAT").size(), 3u * 512);
  EXPECT_EQ(restore(dir / "IMG.DAT"), paths);
  // An empty list: an empty file, which restores nothing.
  ASSERT_TRUE(SaveImgDat(dir / "IMG.DAT", {}));
  EXPECT_EQ(ReadWholeFile(dir / "IMG.DAT").size(), 0u);
  EXPECT_TRUE(restore(dir / "IMG.DAT").empty());

  // A record without its zero byte, a path through "..", a folder and a FIFO
  // named like JPEGs: taken as stored, only pictures kept, nothing hangs.
  dir.MakeFolder("sub");
  const std::string dotdot = dir / "sub/../p0.jpg";
  const std::string folder = dir.MakeFolder("folder.jpg");
  const std::string fifo = dir / "fifo.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto record = [](const std::string& path) { return path + std::string(512 - path.size(), '\0'); };
  dir.WriteFile("IMG.DAT", std::string(512, 'a') + record(paths[0]) + record(dotdot) + record(folder) +
                               record(fifo) + record(paths[0]));
  EXPECT_EQ(restore(dir / "IMG.DAT"), (std::vector<std::string>{paths[0], dotdot}));
}

}  // namespace
