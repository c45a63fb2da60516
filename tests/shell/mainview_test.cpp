// The main view on a real X display: its controls and their layout, the
// command table's messages, the settings command, the live preview and its
// panning, and the batch run. Message boxes and the folder chooser answer
// through their test hooks; the settings dialog is the real one, ended from
// inside its modal loop.
#include "childview.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/frame.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browsefolder.h"
#include "guitest.h"
#include "helpwnd.h"
#include "imgfixtures.h"
#include "logownd.h"
#include "msgbox.h"
#include "pathfuncs.h"
#include "setresizedlg.h"
#include "strformat.h"
#include "tempdir.h"
#include "thumblistbox.h"
#include "uniquefd.h"

// Every open() and linkat() of the program passes here (the test links with
// --wrap=open and --wrap=linkat): a test can act just before a file is
// created under a name that must be new (an exclusive open, or the link that
// names a finished unnamed file), as another program could between the name
// test and the creation.
extern std::function<void(const char*)> g_onExclusiveOpen;
std::function<void(const char*)> g_onExclusiveOpen;

extern "C" int __real_open(const char* pszPath, int nFlags, ...);
extern "C" int __wrap_open(const char* pszPath, int nFlags, ...);
extern "C" int __wrap_open(const char* pszPath, int nFlags, ...) {
  mode_t mode = 0;
  // (An unnamed file, O_TMPFILE, takes a mode too.)
  if ((nFlags & O_CREAT) || (nFlags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, nFlags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if ((nFlags & O_EXCL) && g_onExclusiveOpen) {
    auto fn = std::move(g_onExclusiveOpen);
    g_onExclusiveOpen = nullptr;
    fn(pszPath);
  }
  return __real_open(pszPath, nFlags, mode);
}

extern "C" int __real_linkat(int nOldDir, const char* pszOld, int nNewDir, const char* pszNew,
                             int nFlags);
extern "C" int __wrap_linkat(int nOldDir, const char* pszOld, int nNewDir, const char* pszNew,
                             int nFlags);
extern "C" int __wrap_linkat(int nOldDir, const char* pszOld, int nNewDir, const char* pszNew,
                             int nFlags) {
  if (g_onExclusiveOpen) {
    auto fn = std::move(g_onExclusiveOpen);
    g_onExclusiveOpen = nullptr;
    fn(pszNew);
  }
  return __real_linkat(nOldDir, pszOld, nNewDir, pszNew, nFlags);
}

namespace {

struct Box {
  std::string strText;
  long nStyle;
};

std::string StateFile(const char* pszName) {
  std::string folder;
  GetModuleFolder(folder);
  return folder + pszName;
}

std::string NoSlash(const std::string& strFolder) {
  return strFolder.size() > 1 && strFolder.back() == '/' ? strFolder.substr(0, strFolder.size() - 1)
                                                         : strFolder;
}

class MainViewTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* pszTmp = std::getenv("TMPDIR");
    m_strOldTmp = pszTmp ? pszTmp : "";
    setenv("TMPDIR", m_tmp.path().c_str(), 1);
    unlink(StateFile("IMG.DAT").c_str());
    unlink(StateFile("RESIZE.DAT").c_str());
    SetMessageBoxHook([this](const std::string& text, long style) {
      m_boxes.push_back({text, style});
      auto it = m_answers.find(text);
      return it != m_answers.end() ? it->second : wxOK;
    });
    SetBrowseForFolderHook([this](const std::string& prompt, std::string& folder) {
      m_prompts.push_back(prompt);
      m_starts.push_back(folder);
      if (m_strFolderAnswer.empty()) return false;
      folder = m_strFolderAnswer;
      return true;
    });
    OpenView();
  }

  void TearDown() override {
    CloseView();
    g_onExclusiveOpen = nullptr;
    SetMessageBoxHook(nullptr);
    SetBrowseForFolderHook(nullptr);
    unlink(StateFile("IMG.DAT").c_str());
    unlink(StateFile("RESIZE.DAT").c_str());
    if (m_strOldTmp.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", m_strOldTmp.c_str(), 1);
    }
  }

  void OpenView(const wxSize& client = wxSize(800, 600)) {
    m_pFrame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(100, 80), wxDefaultSize,
                           wxBORDER_NONE);
    m_pFrame->SetClientSize(client);
    CAppInfo info;
    info.strTitle = "Brindlecove Snapfit";
    m_pView = new CChildView(m_pFrame, info);
    // The output folder chosen last is kept in the test's own folder.
    m_pView->SetLastFolderPath(m_state / "LASTFOLDER.DAT");
    m_bFrameGone = false;
    m_pFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      if (e.GetEventObject() == m_pFrame) m_bFrameGone = true;
      e.Skip();
    });
    m_pFrame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return m_pView->HasStarted(); }));
    ASSERT_TRUE(RunEventsUntil([this] { return m_pView->GetClientSize() == m_pFrame->GetClientSize(); }));
  }

  void CloseView() {
    if (m_pFrame == nullptr) return;
    m_pFrame->Destroy();
    RunEventsUntil([this] { return m_bFrameGone; });
    m_pFrame = nullptr;
    m_pView = nullptr;
  }

  // A photo-like JPEG of that size in folder dir.
  std::string Photo(const TempDir& dir, const std::string& name, int w = 640, int h = 480,
                    uint32_t nSeed = 1) {
    CImg img;
    MakePhotoLike(img, w, h, nSeed);
    WriteJpeg(img, dir / name);
    return dir / name;
  }

  void Add(const std::string& strPath) { ASSERT_TRUE(m_pView->AddImage(strPath)) << strPath; }

  // A click on the view's button nId, as the button reports it.
  void Command(int nId) {
    wxWindow* pBtn = m_pView->FindWindow(nId);
    ASSERT_NE(pBtn, nullptr) << nId;
    wxCommandEvent click(wxEVT_BUTTON, nId);
    click.SetEventObject(pBtn);
    pBtn->ProcessWindowEvent(click);
  }

  // Ends the settings dialog from inside its modal loop, after edit has
  // changed its settings; then runs ID_SETTINGS.
  void RunSettings(int nResult, const std::function<void(CResizeSettings&)>& edit = nullptr) {
    m_bDialogSeen = false;
    std::function<void()> answer;
    answer = [this, nResult, edit, &answer] {
      for (wxWindow* pTop : wxTopLevelWindows) {
        auto* pDlg = dynamic_cast<CSetResizeDlg*>(pTop);
        if (pDlg != nullptr && pDlg->IsModal()) {
          m_bDialogSeen = true;
          if (edit) edit(*pDlg);
          pDlg->EndModal(nResult);
          return;
        }
      }
      m_pView->CallAfter(answer);
    };
    m_pView->CallAfter(answer);
    Command(CChildView::ID_SETTINGS);
    EXPECT_TRUE(m_bDialogSeen);
  }

  void SmallSettings(CResizeSettings& r) {
    r.m_nWidth = 160;
    r.m_nHeight = 120;
    r.m_nFileSizeKB = 0;
    r.m_nQuality = 75;
    r.m_nAspectMode = ASPECT_INSCRIBE;
    r.m_nRotation = ROTATE_OFF;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : m_boxes) texts.push_back(box.strText);
    return texts;
  }

  void Drag(int x, int y, int dx, int dy) { ASSERT_TRUE(DragWithXdotool(x, y, dx, dy)); }

  TempDir m_tmp;  // the temporary folder of the resizes
  TempDir m_state;  // LASTFOLDER.DAT
  std::string m_strOldTmp;
  wxFrame* m_pFrame = nullptr;
  CChildView* m_pView = nullptr;
  bool m_bFrameGone = false;
  bool m_bDialogSeen = false;
  std::vector<Box> m_boxes;
  std::map<std::string, int> m_answers;
  std::vector<std::string> m_prompts;
  std::vector<std::string> m_starts;  // where the chooser was opened
  std::string m_strFolderAnswer;
};

const char kAddFirst[] = "You can do this operation after you add images.";
const char kNoSelection[] = "No images are selected.";
const char kNoSettings[] = "No resize settings.";
const char kDelete[] = "Remove the selected photos from the list?";
const char kDone[] = "The process has been completed.";
const char kAbort[] = "Are you sure to abort?";

// The message at the end of a whole run: the counts, and the offer to open
// the output folder once something was written.
std::string Done(int nWritten, int nFailed) {
  return std::string(kDone) + "\nSaved: " + std::to_string(nWritten) + ", not saved: " + std::to_string(nFailed) +
         "." + (nWritten > 0 ? "\n\nOpen the output folder?" : "");
}

struct Placement {
  int nId;
  wxRect rc;
};

// Every control's rectangle for a client size, and the hints' positions in
// view coordinates.
void ExpectLayout(CChildView* pView, const std::vector<Placement>& table, const wxPoint& ptDropHint,
                  const wxPoint& ptSettingsHint) {
  for (const Placement& p : table) {
    wxWindow* pWnd = pView->FindWindow(p.nId);
    ASSERT_NE(pWnd, nullptr) << p.nId;
    EXPECT_EQ(pWnd->GetRect(), p.rc) << "control " << p.nId << " at " << pWnd->GetRect().x << ","
                                     << pWnd->GetRect().y << " " << pWnd->GetRect().width << "x"
                                     << pWnd->GetRect().height;
  }
  wxPoint origin = ScreenOriginOf(pView);
  EXPECT_EQ(pView->GetDropHint()->GetRect(), wxRect(origin + ptDropHint, wxSize(120, 80)));
  EXPECT_EQ(pView->GetSettingsHint()->GetRect(), wxRect(origin + ptSettingsHint, wxSize(120, 80)));
}

}  // namespace

TEST_F(MainViewTest, ControlsLieWhereTheLayoutPutsThemAtTwoSizes) {
  using V = CChildView;
  ExpectLayout(m_pView,
               {{V::ID_SAVE, {428, 567, 160, 24}},
                {V::ID_SAVE_ALL, {614, 567, 160, 24}},
                {V::ID_LIST, {10, 70, 385, 484}},
                {V::ID_DELETE, {67, 561, 110, 18}},
                {V::ID_DELETE_ALL, {209, 561, 110, 18}},
                {V::ID_SETTINGS_PANEL, {410, 35, 380, 150}},
                {V::ID_SETTINGS, {544, 192, 110, 18}},
                {V::ID_PREVIEW_PANEL, {410, 219, 380, 335}},
                {V::ID_PREV, {750, 536, 20, 18}},
                {V::ID_NEXT, {770, 536, 20, 18}},
                {V::ID_HOME, {712, 6, 17, 17}},
                {V::ID_HELP, {733, 6, 17, 17}},
                {V::ID_MINIMIZE, {754, 6, 17, 17}},
                {V::ID_CLOSE, {775, 6, 17, 17}}},
               wxPoint(142, 272), wxPoint(540, 70));
  EXPECT_EQ(m_pView->GetPreviewCutout(), wxRect(340, 317, 40, 18));
  // At start-up with no list and no settings both hints stand.
  EXPECT_TRUE(m_pView->GetDropHint()->IsShown());
  EXPECT_TRUE(m_pView->GetSettingsHint()->IsShown());
  EXPECT_EQ(m_pView->GetDropHint()->GetText(), "Drag-and-drop Jpeg files");
  EXPECT_EQ(m_pView->GetSettingsHint()->GetText(), "No resize settings.");

  m_pFrame->SetClientSize(1000, 700);
  ASSERT_TRUE(RunEventsUntil([this] { return m_pView->GetClientSize() == wxSize(1000, 700); }));
  ASSERT_TRUE(SettleEvents());
  ExpectLayout(m_pView,
               {{V::ID_SAVE, {555, 667, 160, 24}},
                {V::ID_SAVE_ALL, {788, 667, 160, 24}},
                {V::ID_LIST, {13, 70, 481, 584}},
                {V::ID_DELETE, {98, 661, 110, 18}},
                {V::ID_DELETE_ALL, {275, 661, 110, 18}},
                {V::ID_SETTINGS_PANEL, {513, 35, 475, 175}},
                {V::ID_SETTINGS, {694, 217, 110, 18}},
                {V::ID_PREVIEW_PANEL, {513, 244, 475, 410}},
                {V::ID_PREV, {948, 636, 20, 18}},
                {V::ID_NEXT, {968, 636, 20, 18}},
                {V::ID_HOME, {912, 6, 17, 17}},
                {V::ID_HELP, {933, 6, 17, 17}},
                {V::ID_MINIMIZE, {954, 6, 17, 17}},
                {V::ID_CLOSE, {975, 6, 17, 17}}},
               wxPoint(193, 324), wxPoint(690, 88));
  EXPECT_EQ(m_pView->GetPreviewCutout(), wxRect(435, 392, 40, 18));
}

TEST_F(MainViewTest, CommandsCheckEntriesThenSelectionThenSettingsInThatOrder) {
  using V = CChildView;
  // No entries: every list command gives the same notice, with OK and the
  // information icon.
  for (int nId : {V::ID_SAVE, V::ID_SAVE_ALL, V::ID_DELETE, V::ID_DELETE_ALL, V::ID_SETTINGS,
                  V::ID_PREV, V::ID_NEXT}) {
    m_boxes.clear();
    Command(nId);
    ASSERT_EQ(m_boxes.size(), 1u) << nId;
    EXPECT_EQ(m_boxes[0].strText, kAddFirst) << nId;
    EXPECT_EQ(m_boxes[0].nStyle, wxOK | wxICON_INFORMATION);
  }

  TempDir src;
  Add(Photo(src, "a.jpg"));
  Add(Photo(src, "b.jpg", 320, 240, 2));
  // Entries, no selection, no settings: the selection is asked first.
  const std::vector<std::pair<int, std::string>> table = {
      {V::ID_SAVE, kNoSelection},
      {V::ID_SAVE_ALL, kNoSettings},
      {V::ID_DELETE, kNoSelection},
      {V::ID_DELETE_ALL, kDelete},
  };
  for (const auto& [nId, strText] : table) {
    m_boxes.clear();
    Command(nId);
    ASSERT_EQ(m_boxes.size(), 1u) << nId;
    EXPECT_EQ(m_boxes[0].strText, strText) << nId;
  }
  EXPECT_EQ(m_boxes[0].nStyle, wxYES_NO | wxICON_QUESTION);
  EXPECT_EQ(m_pView->GetImageCount(), 2u) << "answered No";

  // A selection without settings: now the settings are missing.
  m_pView->GetImageList().Select(1);
  m_boxes.clear();
  Command(V::ID_SAVE);
  EXPECT_EQ(Texts(), std::vector<std::string>{kNoSettings});
  // The selected row goes on Yes.
  m_answers[kDelete] = wxYES;
  m_boxes.clear();
  Command(V::ID_DELETE);
  EXPECT_EQ(Texts(), std::vector<std::string>{kDelete});
  ASSERT_EQ(m_pView->GetImageCount(), 1u);
  EXPECT_EQ(m_pView->GetImage(0)->m_strPath, src / "a.jpg");
  EXPECT_TRUE(m_prompts.empty()) << "no run started";
}

TEST_F(MainViewTest, RealClickOnDeleteAllWithNoEntriesShowsTheNotice) {
  wxWindow* pBtn = m_pView->FindWindow(CChildView::ID_DELETE_ALL);
  wxPoint pt = pBtn->GetScreenPosition() + wxPoint(20, 8);
  pid_t pid = SpawnXdotool({"mousemove", std::to_string(pt.x), std::to_string(pt.y), "sleep",
                            "0.2", "click", "1"});
  ASSERT_TRUE(RunEventsUntil([this] { return !m_boxes.empty(); }));
  WaitProcess(pid);
  EXPECT_EQ(Texts(), std::vector<std::string>{kAddFirst});
}

TEST_F(MainViewTest, TheSettingsDialogsArrowsStepTheViewsEntryAndItsPreviewFollows) {
  TempDir src;
  Add(Photo(src, "a.jpg"));
  Add(Photo(src, "b.jpg", 480, 640, 2));
  std::vector<CImgThumb*> seen;
  std::vector<CSize> results;
  RunSettings(wxID_CANCEL, [&](CResizeSettings& r) {
    SmallSettings(r);
    CSetResizeDlg* pDlg = nullptr;
    for (wxWindow* pTop : wxTopLevelWindows) {
      if (auto* p = dynamic_cast<CSetResizeDlg*>(pTop)) pDlg = p;
    }
    ASSERT_NE(pDlg, nullptr);
    CSetResizeDlg& dlg = *pDlg;
    dlg.RefreshPreview();
    for (int nId : {CSetResizeDlg::IDC_NEXT, CSetResizeDlg::IDC_NEXT, CSetResizeDlg::IDC_PREV}) {
      wxWindow* pArrow = dlg.FindWindow(nId);
      ASSERT_NE(pArrow, nullptr);
      wxCommandEvent click(wxEVT_BUTTON, nId);
      click.SetEventObject(pArrow);
      pArrow->GetEventHandler()->ProcessEvent(click);
      seen.push_back(m_pView->GetPreviewEntry());
      ASSERT_TRUE(RunEventsUntil([&dlg] { return dlg.HasResult() && !dlg.IsPreviewPending(); }));
      results.push_back(dlg.GetResultSize());
    }
  });
  // Two entries, none selected: next, next (wraps), previous (wraps back).
  EXPECT_EQ(seen, (std::vector<CImgThumb*>{m_pView->GetImage(1), m_pView->GetImage(0),
                                          m_pView->GetImage(1)}));
  EXPECT_EQ(results, (std::vector<CSize>{CSize(90, 120), CSize(160, 120), CSize(90, 120)}));
}

TEST_F(MainViewTest, SettingsCancelledChangeNothingConfirmedAreKeptAndSavedAtExit) {
  TempDir src;
  Add(Photo(src, "a.jpg"));
  RunSettings(wxID_CANCEL, [this](CResizeSettings& r) { SmallSettings(r); });
  EXPECT_EQ(m_pView->GetSettings(), nullptr);
  EXPECT_TRUE(m_pView->GetSettingsHint()->IsShown());
  EXPECT_EQ(m_pView->GetPreviewEntry(), m_pView->GetImage(0));

  RunSettings(wxID_OK, [this](CResizeSettings& r) {
    SmallSettings(r);
    r.m_nWidth = 200;
  });
  ASSERT_NE(m_pView->GetSettings(), nullptr);
  EXPECT_EQ(m_pView->GetSettings()->m_nWidth, 200);
  EXPECT_FALSE(m_pView->GetSettingsHint()->IsShown());
  EXPECT_EQ(GetPathType(StateFile("RESIZE.DAT")), PATH_NONE) << "written only at exit";

  // A later dialog starts from the view's settings.
  int nSeenWidth = 0;
  RunSettings(wxID_CANCEL, [&](CResizeSettings& r) { nSeenWidth = r.m_nWidth; });
  EXPECT_EQ(nSeenWidth, 200);

  CloseView();
  std::optional<CResizeSettings> saved = LoadResizeSettings(StateFile("RESIZE.DAT"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->m_nWidth, 200);
  EXPECT_EQ(saved->m_nHeight, 120);
  EXPECT_EQ(ReadWholeFile(StateFile("IMG.DAT")).size(), 512u) << "the list is saved first";

  // The next start restores both; the settings hint stays hidden.
  OpenView();
  ASSERT_NE(m_pView->GetSettings(), nullptr);
  EXPECT_EQ(m_pView->GetSettings()->m_nWidth, 200);
  EXPECT_EQ(m_pView->GetImageCount(), 1u);
  EXPECT_FALSE(m_pView->GetSettingsHint()->IsShown());
  EXPECT_FALSE(m_pView->GetDropHint()->IsShown());
}

TEST_F(MainViewTest, PreviewShowsTheRealResultWithItsByteSize) {
  TempDir src;
  Add(Photo(src, "a.jpg", 640, 480));
  Add(Photo(src, "b.jpg", 480, 640, 3));
  // Without settings there is no preview.
  m_pView->GetPreviewPanel()->Update();
  EXPECT_EQ(m_pView->GetPreviewImage(), nullptr);

  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  ASSERT_TRUE(RunEventsUntil([this] { return m_pView->GetPreviewImage() != nullptr; }));
  const CImg* pImg = m_pView->GetPreviewImage();
  EXPECT_EQ(pImg->GetWidth(), 160);
  EXPECT_EQ(pImg->GetHeight(), 120);
  const std::string strTemp = m_pView->GetPreviewFile();
  const int nBytes = static_cast<int>(GetPathFileSize(strTemp));
  ASSERT_GT(nBytes, 0);
  EXPECT_EQ(strTemp.rfind(m_tmp.path(), 0), 0u) << "in the temporary folder: " << strTemp;
  ASSERT_TRUE(RunEventsUntil([this] { return !m_pView->GetPreviewCaption().empty(); }));
  EXPECT_EQ(m_pView->GetPreviewCaption(),
            platform::FormatResString("160×120, %5.2f KB (%d byte)", nBytes / 1024.0, nBytes));
  EXPECT_FALSE(m_pView->CanPan());

  // Painting again makes nothing new.
  m_pView->GetPreviewPanel()->Refresh();
  m_pView->GetPreviewPanel()->Update();
  EXPECT_EQ(m_pView->GetPreviewImage(), pImg);
  EXPECT_EQ(m_pView->GetPreviewFile(), strTemp);

  // The next entry: the old result file goes, the new one is portrait.
  Command(CChildView::ID_NEXT);
  EXPECT_EQ(GetPathType(strTemp), PATH_NONE);
  ASSERT_TRUE(RunEventsUntil([this] { return m_pView->GetPreviewImage() != nullptr; }));
  EXPECT_EQ(m_pView->GetPreviewImage()->GetWidth(), 90);
  EXPECT_EQ(m_pView->GetPreviewImage()->GetHeight(), 120);
}

TEST_F(MainViewTest, OnlyTheNewestPreviewShowsAndARemovedEntryGetsNone) {
  TempDir src;
  Add(Photo(src, "a.jpg", 640, 480));
  Add(Photo(src, "b.jpg", 480, 640, 2));
  Add(Photo(src, "c.jpg", 600, 600, 3));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  auto shown = [this] { return m_pView->GetPreviewImage() != nullptr && !m_pView->IsPreviewPending(); };
  ASSERT_TRUE(RunEventsUntil(shown));
  const int nResults = m_pView->GetPreviewResultCount();
  wxWindow* pPanel = m_pView->GetPreviewPanel();
  auto expectCaptionOfShownPicture = [this](const char* pszSize) {
    const int nBytes = static_cast<int>(GetPathFileSize(m_pView->GetPreviewFile()));
    EXPECT_EQ(m_pView->GetPreviewCaption(),
              platform::FormatResString((std::string(pszSize) + ", %5.2f KB (%d byte)").c_str(),
                                        nBytes / 1024.0, nBytes));
  };

  // Two steps, each painted (each step starts its preview) before any result
  // arrives: the quiet mark shows meanwhile, then only the last entry's.
  Command(CChildView::ID_NEXT);
  pPanel->Update();
  EXPECT_TRUE(m_pView->IsPreviewPending());
  EXPECT_EQ(m_pView->GetPreviewCaption(), "");
  Command(CChildView::ID_NEXT);
  pPanel->Update();
  ASSERT_TRUE(RunEventsUntil(shown));
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(m_pView->GetPreviewResultCount(), nResults + 1);
  EXPECT_EQ(m_pView->GetPreviewImage()->GetWidth(), 120);
  pPanel->Update();
  expectCaptionOfShownPicture("120×120");

  // The previewed entry goes while its preview is made: the entry after it
  // is previewed, and the removed one's result never arrives nor stays.
  Command(CChildView::ID_PREV);
  pPanel->Update();
  ASSERT_TRUE(m_pView->IsPreviewPending());
  m_pView->RemoveImage(1);
  ASSERT_TRUE(RunEventsUntil(shown));
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(m_pView->GetPreviewResultCount(), nResults + 2);
  EXPECT_EQ(m_pView->GetPreviewImage()->GetWidth(), 120);
  pPanel->Update();
  expectCaptionOfShownPicture("120×120");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(m_tmp.path())) {
    if (e.is_regular_file()) left.push_back(e.path());
  }
  EXPECT_EQ(left, std::vector<std::string>{m_pView->GetPreviewFile()});
}

TEST_F(MainViewTest, APreviewLargerThanThePanelPansWithTheMouse) {
  TempDir src;
  Add(Photo(src, "big.jpg", 1200, 900));
  RunSettings(wxID_OK, [this](CResizeSettings& r) {
    SmallSettings(r);
    r.m_nWidth = 800;
    r.m_nHeight = 600;
  });
  ASSERT_TRUE(RunEventsUntil([this] { return m_pView->CanPan(); }));
  ASSERT_EQ(m_pView->GetPreviewImage()->GetWidth(), 800);
  EXPECT_EQ(m_pView->GetPanOffset(), wxPoint(0, 0));
  wxWindow* pPanel = m_pView->GetPreviewPanel();
  wxPoint centre = pPanel->GetScreenPosition() + wxPoint(190, 160);
  // Dragging left and up shows more of the right and bottom.
  Drag(centre.x, centre.y, -100, -60);
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetPanOffset() == wxPoint(100, 60); }))
      << m_pView->GetPanOffset().x << "," << m_pView->GetPanOffset().y;
  // Never beyond the picture: 800 - 380 by 600 - 335 at most, 0 at least.
  Drag(centre.x, centre.y, -600, -400);
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetPanOffset() == wxPoint(420, 265); }))
      << m_pView->GetPanOffset().x << "," << m_pView->GetPanOffset().y;
  Drag(centre.x, centre.y, 700, 700);
  EXPECT_TRUE(RunEventsUntil([this] { return m_pView->GetPanOffset() == wxPoint(0, 0); }));
  // Panning moved no window.
  EXPECT_EQ(m_pFrame->GetPosition(), wxPoint(100, 80));
}

TEST_F(MainViewTest, BatchIntoTheSourceFolderNumbersEveryOutput) {
  TempDir src;
  const std::vector<std::string> names = {"a.jpg", "B.JPG", "c.jpeg"};
  std::vector<std::string> originals;
  for (size_t i = 0; i < names.size(); ++i) {
    Add(Photo(src, names[i], 320, 240, static_cast<uint32_t>(i + 1)));
    originals.push_back(ReadWholeFile(src / names[i]));
  }
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });

  // A cancelled folder choice ends the run silently.
  m_boxes.clear();
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(m_prompts, std::vector<std::string>{"Select folder in which you want to save resized images."});
  EXPECT_TRUE(m_boxes.empty());

  m_strFolderAnswer = NoSlash(src.path());
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(Texts(), std::vector<std::string>{Done(3, 0)});
  EXPECT_EQ(m_boxes.back().nStyle, wxYES_NO | wxICON_QUESTION);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ReadWholeFile(src / names[i]), originals[i]) << names[i];
  }
  for (const char* out : {"a_0.jpg", "B_0.JPG", "c_0.jpeg"}) {
    CImg img;
    CSize size(0, 0);
    EXPECT_EQ(img.LoadFile(src / out, size, false), 0) << out;
    EXPECT_EQ(size.cx, 160) << out;
  }
  // No temporary file is left behind (the preview's own aside).
  std::string strLeft;
  for (const auto& e : std::filesystem::directory_iterator(m_tmp.path())) {
    if (e.is_regular_file() && e.path().string() != m_pView->GetPreviewFile()) {
      strLeft += e.path().string() + " ";
    }
  }
  EXPECT_EQ(strLeft, "") << m_pView->GetPreviewFile();
}

// The output folder chosen last is where the chooser opens, also after the
// program was closed and started again; the end offers to open it.
TEST_F(MainViewTest, TheLastOutputFolderIsRememberedAcrossStarts) {
  TempDir src;
  TempDir out;
  Add(Photo(src, "a.jpg"));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  m_strFolderAnswer = NoSlash(out.path());
  Command(CChildView::ID_SAVE_ALL);
  ASSERT_EQ(m_starts.size(), 1u);
  EXPECT_EQ(m_starts[0], NoSlash(src.path())) << "the first time: the photos' folder";
  EXPECT_EQ(Texts().back(), Done(1, 0));
  CloseView();
  OpenView();
  EXPECT_EQ(m_pView->GetLastOutputFolder(), NoSlash(out.path()));
  Add(Photo(src, "b.jpg"));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  m_strFolderAnswer.clear();
  Command(CChildView::ID_SAVE_ALL);
  ASSERT_EQ(m_starts.size(), 2u);
  EXPECT_EQ(m_starts[1], NoSlash(out.path()));
  // A file that is no path of a folder any more (or garbage) is passed over.
  ASSERT_TRUE(SaveLastOutputFolder(m_state / "LASTFOLDER.DAT", "/no/such/folder"));
  CloseView();
  OpenView();
  Add(Photo(src, "c.jpg"));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  Command(CChildView::ID_SAVE_ALL);
  ASSERT_EQ(m_starts.size(), 3u);
  EXPECT_EQ(m_starts[2], NoSlash(src.path()));
}

TEST_F(MainViewTest, BatchOfSelectedEntriesSkipsTakenNamesAndCountsFailures) {
  TempDir src;
  TempDir out;
  Add(Photo(src, "a.jpg"));
  Add(Photo(src, "b.jpg", 320, 240, 2));
  Add(Photo(src, "c.jpg", 320, 240, 3));
  Add(Photo(src, "d.jpg", 320, 240, 4));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  out.WriteFile("a.jpg", "someone else's");
  out.MakeFolder("b.jpg");
  // d.jpg stopped being a JPEG after it was added.
  src.WriteFile("d.jpg", "not a picture");
  for (size_t n : {0, 1, 3}) m_pView->GetImageList().Select(n);

  m_strFolderAnswer = NoSlash(out.path());
  m_boxes.clear();
  Command(CChildView::ID_SAVE);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].strText, Done(2, 1));
  EXPECT_EQ(m_boxes[0].nStyle, wxYES_NO | wxICON_WARNING);
  EXPECT_EQ(ReadWholeFile(out / "a.jpg"), "someone else's");
  EXPECT_EQ(GetPathType(out / "a_0.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "b.jpg"), PATH_FOLDER);
  EXPECT_EQ(GetPathType(out / "b_0.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "c.jpg"), PATH_NONE) << "not selected";
  EXPECT_EQ(GetPathType(out / "d.jpg"), PATH_NONE) << "no partial file";
  // The list and its selection are as before.
  EXPECT_EQ(m_pView->GetImageCount(), 4u);
  EXPECT_EQ(m_pView->GetImageList().GetSelCount(), 3u);
}

TEST_F(MainViewTest, BatchKeepsAFileCreatedAtItsOutputNameDuringTheCopy) {
  TempDir src;
  TempDir out;
  Add(Photo(src, "a.jpg"));
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  // Another program creates the output name after the name was found free,
  // just before the run creates it. (Temporary files are made exclusively
  // too; they are let through.)
  std::string strRaced;
  std::function<void(const char*)> race = [&](const char* pszPath) {
    if (std::string(pszPath).rfind(out.path(), 0) != 0) {
      g_onExclusiveOpen = race;
      return;
    }
    strRaced = pszPath;
    platform::CUniqueFd fd(__real_open(pszPath, O_WRONLY | O_CREAT | O_EXCL, 0644));
    ASSERT_TRUE(fd.IsValid());
    ASSERT_EQ(write(fd.Get(), "raced", 5), 5);
  };
  g_onExclusiveOpen = race;
  m_strFolderAnswer = NoSlash(out.path());
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(Texts().back(), Done(1, 0));
  EXPECT_EQ(strRaced, out / "a.jpg");
  EXPECT_EQ(ReadWholeFile(out / "a.jpg"), "raced");
  CImg img;
  CSize size(0, 0);
  EXPECT_EQ(img.LoadFile(out / "a_0.jpg", size, false), 0);
}

TEST_F(MainViewTest, AClickDuringTheRunAsksAndYesStopsIt) {
  TempDir src;
  TempDir out;
  const int nCount = 24;
  for (int i = 0; i < nCount; ++i) {
    Add(Photo(src, "p" + std::to_string(i) + ".jpg", 1024, 768, static_cast<uint32_t>(i + 1)));
  }
  // A size limit: several encodings per file, so the run lasts.
  RunSettings(wxID_OK, [this](CResizeSettings& r) {
    SmallSettings(r);
    r.m_nWidth = 1024;
    r.m_nHeight = 768;
    r.m_nFileSizeKB = 40;
  });
  m_answers[kAbort] = wxYES;
  m_strFolderAnswer = NoSlash(out.path());
  // Two workers, also where the machine has one core.
  m_pView->SetWorkerCounts(0, 2);
  // A click on the view's surface (not a button) once the first file is
  // out, so that it falls inside the run however fast the machine is.
  wxPoint pt = m_pView->GetScreenPosition() + wxPoint(300, 30);
  pid_t pid = SpawnProgram(
      {"sh", "-c",
       "until [ -n \"$(ls -A \"$0\")\" ]; do sleep 0.01; done; xdotool mousemove \"$1\" \"$2\" click 1",
       out.path(), std::to_string(pt.x), std::to_string(pt.y)});
  Command(CChildView::ID_SAVE_ALL);
  WaitProcess(pid);
  // The end says it stopped, after how many, and what was written.
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[0], kAbort);
  int nHandled = -1, nDue = -1, nSaved = -1, nNotSaved = -1;
  EXPECT_EQ(std::sscanf(Texts()[1].c_str(), "Stopped after %d of %d photos.\nSaved: %d, not saved: %d.", &nHandled,
                        &nDue, &nSaved, &nNotSaved),
            4)
      << Texts()[1];
  EXPECT_EQ(nDue, nCount);
  EXPECT_LT(nHandled, nCount);
  EXPECT_EQ(nNotSaved, 0);
  // The workers' files finished whole: every one written is a whole picture.
  size_t nWritten = 0;
  for (const auto& e : std::filesystem::directory_iterator(out.path())) {
    nWritten += e.is_regular_file();
    CImg img;
    CSize size(0, 0);
    EXPECT_EQ(img.LoadFile(e.path().string(), size, false), 0) << e.path();
    EXPECT_EQ(size, CSize(1024, 768)) << e.path();
  }
  EXPECT_GE(nWritten, 1u);
  EXPECT_LT(nWritten, static_cast<size_t>(nCount));
  EXPECT_EQ(nWritten, static_cast<size_t>(nSaved));
  // The click pressed nothing and moved nothing.
  EXPECT_EQ(m_pFrame->GetPosition(), wxPoint(100, 80));
}

// Save All with one, two and three workers: real photographs of one name
// from several folders, one that stopped being a picture, and an output
// folder with taken names give the same files under the same names and the
// same message.
TEST_F(MainViewTest, SaveAllWithWorkersNamesAndReportsAsOneWorkerDoes) {
  TempDir src;
  for (const char* dir : {"a", "b", "c", "d"}) src.MakeFolder(dir);
  std::filesystem::copy_file("/usr/share/backgrounds/Wine_by_Jakkub_Mede.jpg", src / "a/IMG.jpg");
  std::filesystem::copy_file("/usr/share/backgrounds/Dragonfly_by_Bolly.jpg", src / "b/IMG.jpg");
  Photo(src, "c/IMG.jpg", 640, 480, 3);
  Photo(src, "d/IMG.jpg", 300, 500, 4);
  Photo(src, "broken.jpg", 640, 480, 5);
  Photo(src, "a/x.jpg", 500, 300, 6);
  for (const char* name : {"a/IMG.jpg", "b/IMG.jpg", "broken.jpg", "c/IMG.jpg", "a/x.jpg", "d/IMG.jpg"})
    Add(src / name);
  RunSettings(wxID_OK, [this](CResizeSettings& r) { SmallSettings(r); });
  src.WriteFile("broken.jpg", "not a picture any more");

  std::map<std::string, std::string> reference;  // output name -> its pixel size
  for (const char* jobs : {"1", "2", "3"}) {
    SCOPED_TRACE(jobs);
    m_pView->SetWorkerCounts(0, std::atoi(jobs));
    TempDir out;
    out.WriteFile("IMG.jpg", "taken");
    out.WriteFile("IMG_1.jpg", "taken");
    m_strFolderAnswer = NoSlash(out.path());
    m_boxes.clear();
    Command(CChildView::ID_SAVE_ALL);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].strText, Done(5, 1));
    EXPECT_EQ(m_boxes[0].nStyle, wxYES_NO | wxICON_WARNING);
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(out.path())) {
      CImg img;
      CSize size(0, 0);
      const bool bPicture = img.LoadFile(e.path().string(), size, false) == 0;
      files[e.path().filename().string()] =
          bPicture ? std::to_string(size.cx) + "x" + std::to_string(size.cy) : ReadWholeFile(e.path());
    }
    if (reference.empty()) {
      reference = files;
      EXPECT_EQ(reference, (std::map<std::string, std::string>{{"IMG.jpg", "taken"},
                                                               {"IMG_0.jpg", "80x120"},
                                                               {"IMG_1.jpg", "taken"},
                                                               {"IMG_2.jpg", "160x120"},
                                                               {"IMG_3.jpg", "160x120"},
                                                               {"IMG_4.jpg", "72x120"},
                                                               {"x.jpg", "160x96"}}));
    } else {
      EXPECT_EQ(files, reference);
    }
  }
}

TEST_F(MainViewTest, FreshSettingsSaveAPhonePortraitUpright) {
  // No RESIZE.DAT: the settings dialog starts from the fresh settings, which
  // its OK stores unchanged.
  TempDir src;
  TempDir out;
  ASSERT_TRUE(WritePhonePortrait(src / "phone.jpg"));
  Add(src / "phone.jpg");
  RunSettings(wxID_OK);
  ASSERT_NE(m_pView->GetSettings(), nullptr);
  EXPECT_EQ(m_pView->GetSettings()->m_nWidth, 1600);
  EXPECT_EQ(m_pView->GetSettings()->m_nHeight, 1200);
  EXPECT_EQ(m_pView->GetSettings()->m_nRotation, ROTATE_UPRIGHT);
  m_strFolderAnswer = NoSlash(out.path());
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(Texts(), std::vector<std::string>{Done(1, 0)});
  CImg img;
  CSize size(0, 0);
  ASSERT_EQ(img.LoadFile(out / "phone.jpg", size, false), 0);
  EXPECT_EQ(size, CSize(900, 1600));
  EXPECT_TRUE(RedAtTopLeftOnly(img));
}

TEST_F(MainViewTest, DroppedFoldersKeepTheirSubFoldersAlsoAfterARestart) {
  TempDir src;
  TempDir out;
  src.MakeFolder("cards");
  src.MakeFolder("cards/cam1");
  src.MakeFolder("cards/cam2");
  Photo(src, "cards/cam1/IMG_0001.jpg", 320, 240, 1);
  Photo(src, "cards/cam2/IMG_0001.jpg", 320, 240, 2);
  Photo(src, "loose.jpg", 320, 240, 3);
  // A dropped folder and a dropped file.
  m_pView->OnDropFiles({src / "cards", src / "loose.jpg"});
  ASSERT_EQ(m_pView->GetImageCount(), 3u);
  RunSettings(wxID_OK, [this](CResizeSettings& r) {
    SmallSettings(r);
    r.m_bKeepFolders = 1;
  });
  m_strFolderAnswer = NoSlash(out.path());
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(GetPathType(out / "cam1/IMG_0001.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "cam2/IMG_0001.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "loose.jpg"), PATH_FILE);

  // IMG.DAT and RESIZE.DAT carry the folders and the option over a restart;
  // the second run numbers inside each folder.
  CloseView();
  OpenView();
  ASSERT_EQ(m_pView->GetImageCount(), 3u);
  ASSERT_NE(m_pView->GetSettings(), nullptr);
  EXPECT_EQ(m_pView->GetSettings()->m_bKeepFolders, 1);
  Command(CChildView::ID_SAVE_ALL);
  EXPECT_EQ(GetPathType(out / "cam1/IMG_0001_0.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "cam2/IMG_0001_0.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "loose_0.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(out / "IMG_0001.jpg"), PATH_NONE);
}
