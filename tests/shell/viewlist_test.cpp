// The main view's image list on a real X display: the list box and panels
// wired to the list, the rows as drawn, clicks, the restore's progress window
// and stop question, and drops. The list's own rules are tested without a
// window (tests/imagelist).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "childview.h"
#include "choosephotos.h"
#include "collectfiles.h"
#include "guitest.h"
#include "helpwnd.h"
#include "imgfixtures.h"
#include "imgthumb.h"
#include "mainframe.h"
#include "msgbox.h"
#include "progressdlg.h"
#include "tempdir.h"
#include "thumblistbox.h"
#include "viewlayout.h"

namespace {

class ViewListTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const std::string& text, long) {
      m_questions.push_back(text);
      return m_nAnswer;
    });
    CAppInfo info;
    info.strTitle = "Brindlecove Snapfit";
    m_pFrame = new CMainFrame(info, CMainFrame::Startup::AT_ONCE);
    m_pFrame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return !m_pFrame->IsStarting(); }));
    m_pView = m_pFrame->GetView();
    ASSERT_NE(m_pView, nullptr);
    // The view's start-up work has run once the drop hint stands over the
    // empty list.
    ASSERT_TRUE(RunEventsUntil([this] { return m_pView->GetDropHint()->IsShown(); }));
    ASSERT_TRUE(SettleEvents());
    m_pView->SetImgDatPath(m_dir / "IMG.DAT");
    m_pList = m_pView->CreateListBox();
    ASSERT_NE(m_pList, nullptr);
    // Where the view's layout puts the list.
    wxSize client = m_pView->GetClientSize();
    const CRect rc = ComputeViewLayout(client.x, client.y).list;
    m_pList->SetSize(rc.left, rc.top, rc.Width(), rc.Height());
    ASSERT_TRUE(RunEventsUntil([this] { return m_pList->IsShownOnScreen(); }));
    // Drop intake arrives through the view's drop target.
    m_pView->AcceptDroppedFiles();
  }

  void TearDown() override {
    m_nAnswer = wxYES;
    m_pFrame->Close(true);
    EXPECT_TRUE(WaitDestroyed(m_pFrame));
    SetMessageBoxHook(nullptr);
  }

  // A JPEG of one colour (r, g, b) of w by h pixels, named name in the folder.
  std::string Jpeg(const std::string& name, int w, int h, uint8_t r = 200, uint8_t g = 60,
                   uint8_t b = 40) {
    CImg img;
    MakeFlat(img, w, h, b, g, r);
    std::string path = m_dir / name;
    WriteJpeg(img, path);
    return path;
  }

  // Adds n small pictures p0.jpg .. and returns their paths.
  std::vector<std::string> AddPictures(int n) {
    std::string src = Jpeg("src.jpg", 40, 30);
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
      std::string path = m_dir / ("p" + std::to_string(i) + ".jpg");
      EXPECT_EQ(link(src.c_str(), path.c_str()), 0);
      EXPECT_TRUE(m_pView->AddImage(path)) << path;
      paths.push_back(path);
    }
    return paths;
  }

  std::vector<std::string> EntryPaths() const {
    std::vector<std::string> paths;
    for (size_t i = 0; i < m_pView->GetImageCount(); ++i) paths.push_back(m_pView->GetImage(i)->m_strPath);
    return paths;
  }

  // The list box has a row for every entry.
  void ExpectRowsMatchEntries() const {
    ASSERT_EQ(m_pList->GetItemCount(), m_pView->GetImageCount());
    ASSERT_EQ(m_pList->GetImageList(), &m_pView->GetImageList());
  }

  void SelectRows(const std::vector<int>& rows) {
    m_pView->GetImageList().DeselectAll();
    for (int n : rows) m_pView->GetImageList().Select(static_cast<size_t>(n));
  }

  std::vector<int> SelRows() const { return m_pView->GetImageList().GetSelRows(); }

  // The progress window the last long operation left for deletion, if any.
  static CProgressDlg* FindProgress() {
    for (wxWindow* pWnd : wxTopLevelWindows) {
      if (auto* pDlg = dynamic_cast<CProgressDlg*>(pWnd)) return pDlg;
    }
    return nullptr;
  }

  // Screen pixels of the list box, read back from the X server.
  wxImage GrabList() {
    m_pList->Refresh();
    m_pList->Update();
    EXPECT_TRUE(SettleEvents());
    wxRect rc(m_pList->GetScreenPosition(), m_pList->GetClientSize());
    wxBitmap bmp(rc.width, rc.height);
    wxMemoryDC mem(bmp);
    wxScreenDC screen;
    mem.Blit(0, 0, rc.width, rc.height, &screen, rc.x, rc.y);
    mem.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
  }

  // A real click at a point of the list box (client coordinates).
  // Clicks closer than the double-click time need points a few pixels apart,
  // or they make a double click.
  void ClickList(const wxPoint& pt, const std::vector<std::string>& click = {"1"}) {
    wxPoint at = m_pList->ClientToScreen(pt);
    std::vector<std::string> args = {"mousemove", std::to_string(at.x), std::to_string(at.y), "click"};
    args.insert(args.end(), click.begin(), click.end());
    ASSERT_TRUE(RunXdotoolWithEvents(args));
  }

  TempDir m_dir;
  CMainFrame* m_pFrame = nullptr;
  CChildView* m_pView = nullptr;
  CImgThumbListBox* m_pList = nullptr;
  int m_nAnswer = wxNO;
  std::vector<std::string> m_questions;
};

bool Near(const wxImage& img, int x, int y, int r, int g, int b, int tol = 6) {
  return std::abs(img.GetRed(x, y) - r) <= tol && std::abs(img.GetGreen(x, y) - g) <= tol &&
         std::abs(img.GetBlue(x, y) - b) <= tol;
}

std::string Pixel(const wxImage& img, int x, int y) {
  return "(" + std::to_string(img.GetRed(x, y)) + "," + std::to_string(img.GetGreen(x, y)) + "," +
         std::to_string(img.GetBlue(x, y)) + ") at " + std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

TEST_F(ViewListTest, RowsShowThumbnailCentredAndTheRowColours) {
  Jpeg("wide.jpg", 4000, 3000, 20, 200, 20);
  Jpeg("tall.jpg", 3000, 4000, 20, 20, 200);
  ASSERT_TRUE(m_pView->AddImage(m_dir / "wide.jpg"));
  ASSERT_TRUE(m_pView->AddImage(m_dir / "tall.jpg"));
  SelectRows({1});
  wxImage img = GrabList();
  ASSERT_TRUE(img.IsOk());
  ASSERT_GE(img.GetHeight(), 300);
  // Row 0: 96 x 72 at (2, 14), unselected colour around it.
  EXPECT_TRUE(Near(img, 2, 14, 20, 200, 20)) << Pixel(img, 2, 14);
  EXPECT_TRUE(Near(img, 97, 85, 20, 200, 20)) << Pixel(img, 97, 85);
  EXPECT_TRUE(Near(img, 2, 13, 229, 234, 238, 0)) << Pixel(img, 2, 13);
  EXPECT_TRUE(Near(img, 1, 14, 229, 234, 238, 0)) << Pixel(img, 1, 14);
  EXPECT_TRUE(Near(img, 98, 50, 229, 234, 238, 0)) << Pixel(img, 98, 50);
  EXPECT_TRUE(Near(img, 2, 86, 229, 234, 238, 0)) << Pixel(img, 2, 86);
  // Row 1 (selected): 72 x 96 at (14, 2).
  EXPECT_TRUE(Near(img, 14, 102, 20, 20, 200)) << Pixel(img, 14, 102);
  EXPECT_TRUE(Near(img, 85, 197, 20, 20, 200)) << Pixel(img, 85, 197);
  EXPECT_TRUE(Near(img, 13, 150, 255, 234, 238, 0)) << Pixel(img, 13, 150);
  EXPECT_TRUE(Near(img, 86, 150, 255, 234, 238, 0)) << Pixel(img, 86, 150);
  EXPECT_TRUE(Near(img, 14, 101, 255, 234, 238, 0)) << Pixel(img, 14, 101);
  // The text is drawn in the text area, grey on the row colour.
  int nTextPixels = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 100; x < img.GetWidth(); ++x) nTextPixels += !Near(img, x, y, 229, 234, 238, 0);
  }
  EXPECT_GT(nTextPixels, 100);
  // Below the last row: the list's background.
  EXPECT_TRUE(Near(img, 50, 250, 229, 234, 238, 0)) << Pixel(img, 50, 250);
}

TEST_F(ViewListTest, ClicksToggleOneRowEachAndMoveThePreview) {
  AddPictures(4);
  // The selection and the preview the view settles on after a click.
  auto settles = [this](const std::vector<int>& sel, int nPreview) {
    bool bOk = RunEventsUntil([&] {
      return SelRows() == sel && m_pView->GetPreviewIndex() == nPreview;
    }, 3000);
    // Nothing else follows the click.
    bOk = SettleEvents() && bOk;
    std::string got;
    for (int n : SelRows()) got += std::to_string(n) + " ";
    wxPoint ptr = wxGetMousePosition();
    wxRect rc = m_pList->GetScreenRect();
    return testing::AssertionResult(bOk && SelRows() == sel &&
                                    m_pView->GetPreviewIndex() == nPreview)
           << "selected " << got << "preview " << m_pView->GetPreviewIndex() << " pointer " << ptr.x
           << "," << ptr.y << " list " << rc.x << "," << rc.y << " " << rc.width << "x" << rc.height
           << " hint shown " << m_pView->GetDropHint()->IsShown();
  };
  ClickList(wxPoint(150, 150));  // row 1
  EXPECT_TRUE(settles({1}, 1));
  ClickList(wxPoint(150, 350));  // row 3
  EXPECT_TRUE(settles({1, 3}, 3));
  // Clicking a selected row takes it out; the preview steps back within the
  // rows still selected.
  ClickList(wxPoint(250, 350));
  EXPECT_TRUE(settles({1}, 1));
  // Below the last row the nearest row (the last) is toggled.
  ClickList(wxPoint(150, 450));
  EXPECT_TRUE(settles({1, 3}, 3));
  // A double click toggles twice; the view hears of the first press only, so
  // the preview moves to the row.
  ClickList(wxPoint(150, 50), {"--repeat", "2", "--delay", "40", "1"});
  EXPECT_TRUE(settles({1, 3}, 0));
  // No row selected: the clicked row is shown, also when the click takes it
  // out of the selection.
  SelectRows({});
  ClickList(wxPoint(150, 250));
  EXPECT_TRUE(settles({2}, 2));
  ClickList(wxPoint(250, 250));
  EXPECT_TRUE(settles({}, 2));
}

// Real keys and wheel turns: the wheel scrolls the list; Page Up/Down,
// Home/End and the arrows scroll it; Ctrl+A selects every row; Delete asks
// as the Delete button does and removes the selected rows; none moves the
// selection.
TEST_F(ViewListTest, TheWheelAndTheKeysScrollSelectAllAndRemove) {
  AddPictures(12);
  ClickList(wxPoint(150, 50));
  ASSERT_TRUE(RunEventsUntil([this] { return SelRows() == std::vector<int>{0}; }));
  ASSERT_TRUE(RunEventsUntil([this] { return m_pList->HasFocus(); }));
  ASSERT_EQ(m_pList->GetVisibleRowsBegin(), 0u);
  auto top = [this] { return m_pList->GetVisibleRowsBegin(); };

  // Three wheel turns down over the list.
  wxPoint at = m_pList->ClientToScreen(wxPoint(200, 200));
  ASSERT_TRUE(RunXdotoolWithEvents({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
                                    "3", "--delay", "50", "5"}));
  EXPECT_TRUE(RunEventsUntil([&] { return top() > 0; }, 3000)) << "the wheel did not scroll the list";
  const struct {
    const char* key;
    std::function<bool(size_t before, size_t after)> moved;
  } keys[] = {
      {"Home", [](size_t, size_t after) { return after == 0; }},
      {"Down", [](size_t before, size_t after) { return after == before + 1; }},
      {"Page_Down", [](size_t before, size_t after) { return after > before + 1; }},
      {"End", [this](size_t, size_t after) { return after + 4 >= m_pList->GetItemCount() && after > 0; }},
      {"Up", [](size_t before, size_t after) { return after + 1 == before; }},
      {"Page_Up", [](size_t before, size_t after) { return after + 1 < before; }},
  };
  for (const auto& k : keys) {
    const size_t nBefore = top();
    ASSERT_TRUE(RunXdotoolWithEvents({"key", k.key}));
    EXPECT_TRUE(RunEventsUntil([&] { return k.moved(nBefore, top()); }, 3000))
        << k.key << ": " << nBefore << " -> " << top();
  }
  EXPECT_EQ(SelRows(), std::vector<int>{0}) << "a key moved the selection";

  // Ctrl+A, then Delete: the question, and Yes removes every row.
  ASSERT_TRUE(RunXdotoolWithEvents({"key", "ctrl+a"}));
  EXPECT_TRUE(RunEventsUntil([this] { return SelRows().size() == 12u; }, 3000));
  m_nAnswer = wxNO;
  ASSERT_TRUE(RunXdotoolWithEvents({"key", "Delete"}));
  ASSERT_TRUE(RunEventsUntil([this] { return !m_questions.empty(); }, 3000));
  EXPECT_EQ(m_questions.back(), "Remove the selected photos from the list?");
  EXPECT_EQ(m_pView->GetImageCount(), 12u) << "No kept the rows";
  SelectRows({3, 5});
  m_nAnswer = wxYES;
  ASSERT_TRUE(RunXdotoolWithEvents({"key", "Delete"}));
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetImageCount() == 10u; }, 3000));
  ExpectRowsMatchEntries();
}

// Photos added without a drop: Ctrl+O's file chooser and the list menu's
// "Add a folder…" (answered through the choosers' test hook), each through
// the drop's intake.
TEST_F(ViewListTest, CtrlOAndTheListMenuAddPhotosAsADropDoes) {
  std::vector<std::string> paths = AddPictures(2);
  TempDir more;
  CImg img;
  MakeFlat(img, 40, 30, 10, 200, 10);
  for (const char* name : {"x.jpg", "y.jpg"}) WriteJpeg(img, more / name);
  more.WriteFile("notes.txt", "not a picture");
  std::vector<bool> asked;
  SetChoosePhotosHook([&](bool bFolder, std::vector<std::string>& arrPaths) {
    asked.push_back(bFolder);
    if (bFolder) {
      std::string folder = more.path();
      if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      arrPaths = {folder};
    } else {
      arrPaths = {paths[0], more / "x.jpg"};  // one already listed
    }
    return true;
  });
  m_pView->SetFocus();
  ASSERT_TRUE(RunXdotoolWithEvents({"key", "ctrl+o"}));
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetImageCount() == 3u; }, 5000));
  ASSERT_EQ(asked, std::vector<bool>{false});
  EXPECT_EQ(EntryPaths().back(), more / "x.jpg");

  // Right click on a row; the menu's second item, by the keyboard.
  const wxPoint at = m_pList->ClientToScreen(wxPoint(150, 50));
  ASSERT_TRUE(RunXdotoolWithEvents({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3", "sleep",
                                    "0.8", "key", "Down", "sleep", "0.1", "key", "Down", "sleep", "0.1", "key",
                                    "Return"}));
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetImageCount() == 4u; }, 5000));
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(EntryPaths().back(), more / "y.jpg");
  SetChoosePhotosHook(nullptr);
}

// The view keeps its rows, preview panel, count line and drop hint in step
// with the list as entries come and go.
TEST_F(ViewListTest, AddAndRemoveKeepRowsPreviewAndDropHintInStep) {
  ASSERT_TRUE(m_pView->GetDropHint()->IsShown());
  EXPECT_FALSE(m_pView->AddImage(m_dir.WriteFile("text.jpg", "not a picture")));
  EXPECT_FALSE(m_pView->AddImage(m_dir.WriteFile("notes.txt", "text")));
  EXPECT_TRUE(m_pView->GetDropHint()->IsShown());
  std::vector<std::string> paths = AddPictures(5);
  ExpectRowsMatchEntries();
  EXPECT_FALSE(m_pView->GetDropHint()->IsShown());
  EXPECT_EQ(m_pView->GetPreviewIndex(), 0);
  EXPECT_TRUE(m_questions.empty()) << "a refused file is not reported outside a drop";

  // A click shows its row; removing that row shows the one that takes it.
  m_pView->OnRowClick(4);
  ASSERT_EQ(m_pView->GetPreviewIndex(), 4);
  m_pView->RemoveImage(4);
  EXPECT_EQ(m_pView->GetPreviewIndex(), 3);
  SelectRows({0, 2});
  m_pView->RemoveImages(false);
  EXPECT_EQ(m_pView->GetImageCount(), 2u);
  EXPECT_EQ(m_pView->GetImage(0)->m_strPath, paths[1]);
  EXPECT_EQ(m_pView->GetPreviewIndex(), 1) << "followed its entry";
  ExpectRowsMatchEntries();
  m_pView->ShowNextImage();
  EXPECT_EQ(m_pView->GetPreviewIndex(), 0);
  EXPECT_EQ(m_pView->GetPreviewEntry(), m_pView->GetImage(0));
  m_pView->RemoveImages(true);
  EXPECT_EQ(m_pView->GetPreviewIndex(), -1);
  EXPECT_EQ(m_pView->GetPreviewEntry(), nullptr);
  ExpectRowsMatchEntries();
  EXPECT_TRUE(m_pView->GetDropHint()->IsShown());
}

TEST_F(ViewListTest, ImgDatRestoreSkipsMissingFilesAndShortTails) {
  std::vector<std::string> paths = AddPictures(3);
  m_pView->SaveImageList();
  m_pView->RemoveImages(true);
  ASSERT_EQ(unlink(paths[1].c_str()), 0);
  m_pView->LoadImageList();
  EXPECT_EQ(EntryPaths(), (std::vector<std::string>{paths[0], paths[2]}));
  // The bar stopped at two records of three, and counts them as photos.
  CProgressDlg* pProgress = FindProgress();
  ASSERT_NE(pProgress, nullptr);
  EXPECT_EQ(pProgress->GetPos(), 2);
  EXPECT_EQ(pProgress->GetText(), "2 / 3");
  auto* pGauge = dynamic_cast<wxGauge*>(pProgress->FindWindow(CProgressDlg::ID_PROGRESS));
  ASSERT_NE(pGauge, nullptr);
  EXPECT_EQ(pGauge->GetRange(), 3);
  RunEventsUntil([] { return FindProgress() == nullptr; });

  // 1000 bytes: one whole record and a short tail.
  m_pView->RemoveImages(true);
  std::string record(512, '\0');
  record.replace(0, paths[0].size(), paths[0]);
  std::string tail(488, '\0');
  tail.replace(0, paths[2].size(), paths[2].substr(0, 400));
  m_dir.WriteFile("IMG.DAT", record + tail);
  m_pView->LoadImageList();
  EXPECT_EQ(EntryPaths(), std::vector<std::string>{paths[0]});
  // A missing file: nothing, no window.
  m_pView->RemoveImages(true);
  m_pView->SetImgDatPath(m_dir / "none/IMG.DAT");
  RunEventsUntil([] { return FindProgress() == nullptr; });
  m_pView->LoadImageList();
  EXPECT_EQ(m_pView->GetImageCount(), 0u);
  EXPECT_EQ(FindProgress(), nullptr);
}

TEST_F(ViewListTest, AClickDuringTheRestoreAsksAndYesStops) {
  std::vector<std::string> paths = AddPictures(6);
  m_pView->SaveImageList();
  for (int nAnswer : {wxYES, wxNO}) {
    m_pView->RemoveImages(true);
    m_questions.clear();
    m_nAnswer = nAnswer;
    // A real click waits in the queue when the restore starts.
    wxPoint at = m_pView->ClientToScreen(wxPoint(600, 500));
    RunXdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    m_pView->LoadImageList();
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], "Are you sure to abort?");
    if (nAnswer == wxYES) {
      // Stopped at the first chance: after the first entry, or before it
      // when the question came while its thumbnail was being made.
      std::vector<std::string> got = EntryPaths();
      EXPECT_LE(got.size(), 1u);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), paths.begin()));
    } else {
      EXPECT_EQ(EntryPaths(), paths);
    }
    RunEventsUntil([] { return FindProgress() == nullptr; });
  }
}

TEST_F(ViewListTest, DroppedFolderTreeIsGatheredWholeAndJpegsAdded) {
  std::string tree = m_dir.MakeFolder("tree");
  m_dir.MakeFolder("tree/sub");
  Jpeg("tree/a.jpg", 30, 20);
  Jpeg("tree/b.JPG", 30, 20);
  Jpeg("tree/sub/c.jpeg", 30, 20);
  ASSERT_TRUE(RunCommand("convert -size 30x20 xc:red '" + m_dir / "tree/sub/f.png" + "'"));
  m_dir.WriteFile("tree/notes.txt", "text");
  m_dir.WriteFile("tree/sub/d.png", "png");
  m_dir.WriteFile("tree/e.jpg", "not a picture");
  m_pView->OnDropFiles({tree, m_dir / "tree/a.jpg", m_dir / "gone"});
  // Gathered: 7 files of the tree and a.jpg once more.
  CProgressDlg* pProgress = FindProgress();
  ASSERT_NE(pProgress, nullptr);
  auto* pGauge = dynamic_cast<wxGauge*>(pProgress->FindWindow(CProgressDlg::ID_PROGRESS));
  ASSERT_NE(pGauge, nullptr);
  EXPECT_EQ(pGauge->GetRange(), 8);
  // Full after the last file.
  EXPECT_EQ(pProgress->GetPos(), 8);
  std::vector<std::string> added = EntryPaths();
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{m_dir / "tree/a.jpg", m_dir / "tree/b.JPG",
                                             m_dir / "tree/sub/c.jpeg", m_dir / "tree/sub/f.png"}));
  ExpectRowsMatchEntries();
  // The two pictures that could not be read are named once, after the drop;
  // the text file passes silently.
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_NE(m_questions[0].find("2"), std::string::npos) << m_questions[0];
  EXPECT_NE(m_questions[0].find("d.png"), std::string::npos) << m_questions[0];
  EXPECT_NE(m_questions[0].find("e.jpg"), std::string::npos) << m_questions[0];
  EXPECT_EQ(m_questions[0].find("notes.txt"), std::string::npos) << m_questions[0];
  // The same folder again adds nothing.
  RunEventsUntil([] { return FindProgress() == nullptr; });
  m_questions.clear();
  m_pView->OnDropFiles({tree});
  EXPECT_EQ(m_pView->GetImageCount(), 4u);
  // Nothing gathered: no window.
  RunEventsUntil([] { return FindProgress() == nullptr; });
  m_pView->OnDropFiles({m_dir / "gone"});
  EXPECT_EQ(FindProgress(), nullptr);
}

TEST(RowTextTest, BreaksAtSpacesAndShortensLongPathsInTheMiddle) {
  // Every character 7 pixels wide.
  auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 7; };
  struct Case {
    const char* pszText;
    int nWidth;
    std::vector<wxString> lines;
  } cases[] = {
      {"/a/b.jpg\nwidth: 50 pixel, height: 40 pixel", 400,
       {"/a/b.jpg", "width: 50 pixel, height: 40 pixel"}},
      {"/a/b.jpg\nwidth: 50 pixel, height: 40 pixel", 140,
       {"/a/b.jpg", "width: 50 pixel,", "height: 40 pixel"}},
      // 20 characters fit: the head is cut, the file name stays whole.
      {"/home/user/photos/holiday/IMG_0001.JPG", 140, {"/hom.../IMG_0001.JPG"}},
      {"/my photos/2026/a very long folder name here/IMG_0001.JPG", 140,
       {"/my photos/2026/a", "very long folder", "name", "here/IMG_0001.JPG"}},
      {"/my photos/a_very_long_folder_name_here/IMG_0001.JPG", 140,
       {"/my", "phot.../IMG_0001.JPG"}},
      // Not even the name fits: its end is kept.
      {"/x/averyveryverylongfilename.jpg", 70, {"...ame.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutRowText(wxString::FromUTF8(c.pszText), c.nWidth, measure), c.lines) << c.pszText;
  }
  // The row's text: the path, then the picture's size; a path that is not
  // UTF-8 still shows.
  CImgThumb entry;
  entry.m_strPath = "/a/small.jpg";
  entry.m_nSrcWidth = 50;
  entry.m_nSrcHeight = 40;
  EXPECT_EQ(FormatRowText(entry), "/a/small.jpg\nwidth: 50 pixel, height: 40 pixel");
  entry.m_strPath = "/a/caf\xe9.jpg";
  EXPECT_TRUE(FormatRowText(entry).StartsWith("/a/caf")) << FormatRowText(entry);
}

TEST_F(ViewListTest, FilesDraggedFromAnotherProgramArriveThroughXDragAndDrop) {
  std::string tree = m_dir.MakeFolder("drag");
  Jpeg("drag/a.jpg", 30, 20);
  Jpeg("drag/b.jpg", 30, 20);
  std::string single = Jpeg("single.jpg", 30, 20);
  // Drags from the source window at (20, 20) to a screen point.
  // The button is let go once the target has said it takes the drop (the
  // source writes it to a file), as a person waits for the pointer to say so.
  const std::string status = m_dir / "drag-status";
  auto dragTo = [&](const std::vector<std::string>& paths, const wxPoint& to) {
    std::remove(status.c_str());
    std::vector<std::string> args = {DRAG_SOURCE, "20", "20"};
    args.insert(args.end(), paths.begin(), paths.end());
    pid_t source = SpawnProgram(args, {"SNAPFIT_DRAG_STATUS=" + status});
    ASSERT_GT(source, 0);
    RunXdotool({"search", "--sync", "--onlyvisible", "--name", "snapfit drag source"});
    ASSERT_TRUE(RunXdotoolWithEvents({"mousemove", "60", "60", "sleep", "0.3", "mousedown", "1", "sleep", "0.2",
                                      "mousemove", "90", "90", "sleep", "0.2", "mousemove",
                                      std::to_string(to.x - 20), std::to_string(to.y - 20), "sleep", "0.3",
                                      "mousemove", std::to_string(to.x), std::to_string(to.y)}));
    EXPECT_TRUE(RunEventsUntil([&] { return ReadWholeFile(status).rfind("accepted", 0) == 0; }))
        << "the view never said it takes the drop";
    ASSERT_TRUE(RunXdotoolWithEvents({"sleep", "0.2", "mouseup", "1"}));
    // The source ends when its drag ends, with 0 when the drop was taken.
    int nExit = -1;
    EXPECT_TRUE(RunEventsUntil([&] {
      nExit = WaitProcess(source, 0);
      return nExit >= 0;
    }));
    EXPECT_EQ(nExit, 0) << "the drop was not taken";
    if (nExit < 0) {
      kill(source, SIGTERM);
      WaitProcess(source);
    }
  };
  // Onto the drop hint that stands over the empty list: it hands the drop on.
  ASSERT_TRUE(m_pView->GetDropHint()->IsShown());
  wxRect hint = m_pView->GetDropHint()->GetScreenRect();
  dragTo({tree}, wxPoint(hint.x + hint.width / 2, hint.y + hint.height / 2));
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetImageCount() == 2; }));
  // Onto the rows of the list: the view beneath takes it.
  wxPoint row = m_pList->ClientToScreen(wxPoint(200, 150));
  dragTo({single}, row);
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetImageCount() == 3; }));
  ASSERT_EQ(m_pView->GetImageCount(), 3u);
  EXPECT_EQ(m_pView->GetImage(2)->m_strPath, single);
}

namespace {

size_t CountOpenDescriptors() {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

}  // namespace

// A big folder tree dropped on the view: three quarters real JPEGs, the rest
// broken JPEGs and other files, 100 to a folder; the thumbnails are made by
// several workers and the rows arrive in the gathered order.
// SNAPFIT_DROP_LOAD_FILES sets the size; SNAPFIT_DROP_LOAD_PHOTOS names a
// folder of photos whose copies make up the whole tree instead (the drop's
// time is printed: bench/window_load.sh runs both and reports memory).
TEST_F(ViewListTest, ABigMixedTreeDropsWholeAndAClickStillStopsIt) {
  int nFiles = 2000;
  if (const char* psz = getenv("SNAPFIT_DROP_LOAD_FILES")) nFiles = std::max(4, atoi(psz));
  // Several workers also on one core; a run may ask for its own number.
  const char* pszWorkers = getenv("SNAPFIT_INTAKE_WORKERS");
  m_pView->SetWorkerCounts(pszWorkers != nullptr ? std::max(1, atoi(pszWorkers)) : 4, 0);
  std::vector<std::string> photos;
  const char* pszPhotos = getenv("SNAPFIT_DROP_LOAD_PHOTOS");
  if (pszPhotos != nullptr) {
    for (const auto& item : std::filesystem::directory_iterator(pszPhotos)) {
      if (item.is_regular_file() && item.path().extension() == ".jpg") photos.push_back(item.path());
    }
    std::sort(photos.begin(), photos.end());
    ASSERT_FALSE(photos.empty()) << pszPhotos;
  }
  for (int i = 0; pszPhotos == nullptr && i < 3; ++i) {
    CImg img;
    MakePhotoLike(img, 64 + 40 * i, 48 + 30 * i, static_cast<uint32_t>(i + 1));
    photos.push_back(m_dir / ("photo" + std::to_string(i) + ".jpg"));
    WriteJpeg(img, photos.back());
  }
  std::string whole = ReadWholeFile(photos[0]);
  std::string broken = m_dir.WriteFile("broken.jpg", whole.substr(0, whole.size() / 3));
  std::string text = m_dir.WriteFile("notes.txt", "not a picture");
  std::string tree = m_dir.MakeFolder("tree");
  int nJpegs = 0;
  int nBroken = 0;
  for (int i = 0; i < nFiles; ++i) {
    std::string folder = tree + "/d" + std::to_string(i / 100);
    if (i % 100 == 0) {
      ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
    std::string from, name = folder + "/f" + std::to_string(i);
    switch (pszPhotos != nullptr ? 20 : i % 20) {
      case 0: case 1: from = broken; name += ".jpg"; ++nBroken; break;
      case 2: case 3: case 4: from = text; name += ".txt"; break;
      default: from = photos[static_cast<size_t>(i) % photos.size()]; name += ".JPG"; ++nJpegs; break;
    }
    // Copies where a link cannot be made (another file system).
    if (link(from.c_str(), name.c_str()) != 0) {
      ASSERT_TRUE(std::filesystem::copy_file(from, name)) << name;
    }
  }
  std::vector<std::string> gathered;
  CollectFiles(tree, gathered, true);
  std::vector<std::string> expected;
  for (const std::string& path : gathered) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".JPG") == 0) expected.push_back(path);
  }

  const size_t nFdsBefore = CountOpenDescriptors();
  const auto start = std::chrono::steady_clock::now();
  m_pView->OnDropFiles({tree});
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  printf("drop of %d files: %.2f s with SNAPFIT_INTAKE_WORKERS=%s\n", nFiles, took.count(),
         getenv("SNAPFIT_INTAKE_WORKERS"));
  EXPECT_EQ(m_pView->GetImageCount(), static_cast<size_t>(nJpegs));
  EXPECT_EQ(EntryPaths(), expected) << "rows in the gathered order";
  ExpectRowsMatchEntries();
  // One message names the broken pictures; the text files pass silently.
  ASSERT_EQ(m_questions.size(), nBroken > 0 ? 1u : 0u);
  if (nBroken > 0) {
    EXPECT_EQ(m_questions[0].find(std::to_string(nBroken) + " "), 0u) << m_questions[0];
  }
  m_questions.clear();
  RunEventsUntil([] { return FindProgress() == nullptr; });
  EXPECT_LE(CountOpenDescriptors(), nFdsBefore + 2) << "descriptors left open";
  // Every row can be drawn after the drop.
  m_pList->ScrollToRow(m_pList->GetItemCount() - 1);
  GrabList();

  // The same drop with a real click waiting: the question comes at once and
  // Yes stops with what was added so far.
  m_pView->RemoveImages(true);
  m_nAnswer = wxYES;
  wxPoint at = m_pView->ClientToScreen(wxPoint(600, 500));
  RunXdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
  m_pView->OnDropFiles({tree});
  // (The broken picture read before the stop is named after it.)
  ASSERT_GE(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], "Are you sure to abort?");
  EXPECT_LE(m_pView->GetImageCount(), 1u);
  ExpectRowsMatchEntries();
  RunEventsUntil([] { return FindProgress() == nullptr; });
  EXPECT_LE(CountOpenDescriptors(), nFdsBefore + 2);
}
