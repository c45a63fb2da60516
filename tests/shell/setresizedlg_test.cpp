// The resize settings dialog on the X display: initial state, the handlers'
// effect on the settings, validation, the live preview, the navigator and
// stepping through the parent's entries, with real clicks and keys.
#include "setresizedlg.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dlgtemplate.h"
#include "furthersettingsdlg.h"
#include "guitest.h"
#include "imgfixtures.h"
#include "imgthumb.h"
#include "msgbox.h"
#include "pathfuncs.h"
#include "settingsdlg_support.h"
#include "tempdir.h"

namespace {

using D = CSetResizeDlg;

// The main view's part in the dialog's life: it holds the entries and moves
// its previewed entry on the dialog's arrow commands.
class CTestParent : public wxFrame {
 public:
  CTestParent() : wxFrame(nullptr, wxID_ANY, "view", wxPoint(0, 0), wxSize(300, 200)) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      m_arrCommands.push_back(event.GetId());
      if (m_arrEntries.empty()) return;
      int n = static_cast<int>(m_arrEntries.size());
      m_nIndex = (m_nIndex + (event.GetId() == D::IDC_PREV ? n - 1 : 1)) % n;
      m_pPreviewEntry = m_arrEntries[m_nIndex].get();
    });
  }
  void AddEntry(const std::string& strPath, int nWidth, int nHeight) {
    auto pEntry = std::make_unique<CImgThumb>();
    pEntry->m_strPath = strPath;
    pEntry->m_nSrcWidth = nWidth;
    pEntry->m_nSrcHeight = nHeight;
    m_arrEntries.push_back(std::move(pEntry));
    if (m_pPreviewEntry == nullptr) m_pPreviewEntry = m_arrEntries[0].get();
  }

  std::vector<std::unique_ptr<CImgThumb>> m_arrEntries;
  CImgThumb* m_pPreviewEntry = nullptr;
  int m_nIndex = 0;
  std::vector<int> m_arrCommands;
};

struct Settings {
  int nWidth, nHeight, bPortrait, nFileSizeKB, nQuality;
};

class SetResizeDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const std::string& text, long) {
      m_arrMessages.push_back(text);
      return wxOK;
    });
    m_pParent = new CTestParent;
    m_pParent->Show();
  }

  void TearDown() override {
    if (m_pDlg != nullptr) {
      std::string strFile = m_pDlg->GetResultFile();
      m_pDlg->Destroy();
      EXPECT_TRUE(WaitDestroyed(m_pDlg));
      // The preview file goes with the dialog.
      if (!strFile.empty()) {
        EXPECT_EQ(GetPathType(strFile), PATH_NONE);
      }
    }
    m_pParent->Destroy();
    EXPECT_TRUE(WaitDestroyed(m_pParent));
    SetMessageBoxHook(nullptr);
  }

  // A one-colour JPEG in the test's folder (cheap at any size).
  // A photo-like picture of that size, as photo.jpg in the list.
  void AddPhotoLike(int nWidth, int nHeight) {
    CImg img;
    MakePhotoLike(img, nWidth, nHeight);
    const std::string strPath = m_dir / "photo.jpg";
    WriteJpeg(img, strPath, 80);
    m_pParent->AddEntry(strPath, nWidth, nHeight);
  }

  std::string MakePicture(const std::string& strName, int nWidth, int nHeight, uint8_t g = 160) {
    CImg img;
    MakeFlat(img, nWidth, nHeight, 40, g, 200);
    std::string strPath = m_dir / strName;
    WriteJpeg(img, strPath, 80);
    return strPath;
  }

  // Opens the dialog (not modally) on the settings, as the view does.
  void Open(const Settings& s, int nTemplate = 1504) {
    m_pDlg = new CSetResizeDlg(nTemplate, m_pParent, &m_pParent->m_pPreviewEntry);
    m_pDlg->m_nWidth = s.nWidth;
    m_pDlg->m_nHeight = s.nHeight;
    m_pDlg->m_bPortrait = s.bPortrait;
    m_pDlg->m_nFileSizeKB = s.nFileSizeKB;
    m_pDlg->m_nQuality = s.nQuality;
    m_pDlg->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return Item(D::IDC_PREVIEW)->IsShownOnScreen(); }));
    ASSERT_TRUE(SettleEvents());
  }

  wxWindow* Item(int nId) { return m_pDlg->FindWindow(DlgItemWindowId(nId)); }
  bool Checked(int nId) { return IsDlgButtonChecked(m_pDlg, nId); }
  std::string Text(int nId) {
    wxWindow* pWnd = Item(nId);
    if (auto* pEdit = dynamic_cast<wxTextCtrl*>(pWnd)) return pEdit->GetValue().utf8_string();
    return pWnd->GetLabel().utf8_string();
  }
  // Clicks a radio button or check box on its mark.
  void ClickButton(int nId) { ClickAt(Item(nId), wxPoint(8, Item(nId)->GetSize().y / 2)); }
  // Waits until the preview for the current settings is shown.
  bool WaitForResult() {
    return RunEventsUntil([this] { return m_pDlg->HasResult() && !m_pDlg->IsPreviewPending(); });
  }
  // The texts under the preview belong to the picture shown and its file.
  void ExpectTextsOfTheShownPicture() {
    const CSize size = m_pDlg->GetResultSize();
    EXPECT_EQ(Text(D::IDC_RESULT_SIZE), std::to_string(size.cx) + " × " + std::to_string(size.cy));
    uint64_t nBytes = GetPathFileSize(m_pDlg->GetResultFile());
    char szBytes[64];
    std::snprintf(szBytes, sizeof szBytes, "%5.2f KB (%d byte)",
                  static_cast<double>(nBytes) / 1024, static_cast<int>(nBytes));
    EXPECT_EQ(Text(D::IDC_RESULT_BYTES), szBytes);
  }

  TempDir m_dir;
  CTestParent* m_pParent = nullptr;
  CSetResizeDlg* m_pDlg = nullptr;
  std::vector<std::string> m_arrMessages;
};

}  // namespace

TEST_F(SetResizeDlgTest, InitialStateFollowsTheSettings) {
  struct Case {
    Settings s;
    int nRadio;
    const char* pszWidth;
    const char* pszHeight;
    bool bFileSize;
    const char* pszLimit;
    int nQualityAfter;
  };
  const Case cases[] = {
      {{640, 480, 0, 0, 80}, IDC_SIZE_640X480, "", "", false, "", 80},
      {{2048, 2048, 0, 300, 80}, IDC_SIZE_2048X2048, "", "", true, "300", 80},
      {{700, 500, 0, 0, 150}, D::IDC_CUSTOM, "700", "500", false, "", 100},
      // A preset stored with portrait on shows as Custom with its numbers.
      {{640, 480, 1, 0, 0}, D::IDC_CUSTOM, "640", "480", false, "", 1},
      {{480, 640, 1, 50, 80}, IDC_SIZE_640X480, "", "", true, "50", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.s.nWidth) + "x" + std::to_string(c.s.nHeight) + " portrait " +
                 std::to_string(c.s.bPortrait));
    Open(c.s);
    EXPECT_TRUE(Checked(c.nRadio));
    bool bCustom = c.nRadio == D::IDC_CUSTOM;
    EXPECT_EQ(Item(D::IDC_CUSTOM_WIDTH)->IsEnabled(), bCustom);
    EXPECT_EQ(Item(D::IDC_CUSTOM_HEIGHT)->IsEnabled(), bCustom);
    EXPECT_EQ(Text(D::IDC_CUSTOM_WIDTH), c.pszWidth);
    EXPECT_EQ(Text(D::IDC_CUSTOM_HEIGHT), c.pszHeight);
    EXPECT_EQ(Checked(D::IDC_PORTRAIT), c.s.bPortrait != 0);
    EXPECT_EQ(Checked(D::IDC_FILESIZE_MODE), c.bFileSize);
    EXPECT_EQ(Checked(D::IDC_QUALITY_MODE), !c.bFileSize);
    EXPECT_EQ(Item(D::IDC_FILESIZE_KB)->IsEnabled(), c.bFileSize);
    EXPECT_EQ(Item(D::IDC_QUALITY_BTN)->IsEnabled(), !c.bFileSize);
    EXPECT_EQ(Text(D::IDC_FILESIZE_KB), c.pszLimit);
    EXPECT_EQ(m_pDlg->m_nQuality, c.nQualityAfter);
    m_pDlg->Destroy();
    EXPECT_TRUE(WaitDestroyed(m_pDlg));
    m_pDlg = nullptr;
  }
}

TEST_F(SetResizeDlgTest, ClicksAndTypingChangeTheSettings) {
  Open({320, 240, 0, 0, 80});
  ClickButton(IDC_SIZE_1600X1200);
  EXPECT_EQ(m_pDlg->m_nWidth, 1600);
  EXPECT_EQ(m_pDlg->m_nHeight, 1200);
  ClickButton(IDC_SIZE_128X128);
  EXPECT_EQ(m_pDlg->m_nWidth, 128);
  EXPECT_EQ(m_pDlg->m_nHeight, 128);

  // Custom reads the (empty) edits and enables them.
  ClickButton(D::IDC_CUSTOM);
  EXPECT_TRUE(Item(D::IDC_CUSTOM_WIDTH)->IsEnabled());
  EXPECT_EQ(m_pDlg->m_nWidth, 0);
  EXPECT_EQ(m_pDlg->m_nHeight, 0);
  TypeInto(Item(D::IDC_CUSTOM_WIDTH), "1x2a0");  // the edit takes digits only
  EXPECT_EQ(Text(D::IDC_CUSTOM_WIDTH), "120");
  EXPECT_EQ(m_pDlg->m_nWidth, 120);
  TypeInto(Item(D::IDC_CUSTOM_HEIGHT), "90");
  EXPECT_EQ(m_pDlg->m_nHeight, 90);
  ClickButton(IDC_SIZE_160X120);
  EXPECT_FALSE(Item(D::IDC_CUSTOM_WIDTH)->IsEnabled());
  EXPECT_EQ(m_pDlg->m_nWidth, 160);
  ClickButton(D::IDC_CUSTOM);
  EXPECT_EQ(m_pDlg->m_nWidth, 120);
  EXPECT_EQ(m_pDlg->m_nHeight, 90);

  ClickButton(D::IDC_PORTRAIT);
  EXPECT_EQ(m_pDlg->m_bPortrait, 1);
  ClickButton(D::IDC_PORTRAIT);
  EXPECT_EQ(m_pDlg->m_bPortrait, 0);

  // File size mode reads the limit; quality mode keeps the number in the
  // disabled edit, and switching back reads it again.
  ClickButton(D::IDC_FILESIZE_MODE);
  EXPECT_TRUE(Item(D::IDC_FILESIZE_KB)->IsEnabled());
  EXPECT_FALSE(Item(D::IDC_QUALITY_BTN)->IsEnabled());
  TypeInto(Item(D::IDC_FILESIZE_KB), "250");
  EXPECT_EQ(m_pDlg->m_nFileSizeKB, 250);
  ClickButton(D::IDC_QUALITY_MODE);
  EXPECT_FALSE(Item(D::IDC_FILESIZE_KB)->IsEnabled());
  EXPECT_TRUE(Item(D::IDC_QUALITY_BTN)->IsEnabled());
  EXPECT_EQ(Text(D::IDC_FILESIZE_KB), "250");
  // Checking leaves the record as it is; only OK clears the unused limit.
  EXPECT_TRUE(m_pDlg->Validate(false));
  EXPECT_EQ(m_pDlg->m_nFileSizeKB, 250);
  EXPECT_EQ(m_pDlg->m_nQuality, 80);
  ClickButton(D::IDC_FILESIZE_MODE);
  EXPECT_EQ(m_pDlg->m_nFileSizeKB, 250);
  EXPECT_TRUE(m_arrMessages.empty());
}

TEST_F(SetResizeDlgTest, OkShowsTheRangeMessagesAndStaysOpenUntilValid) {
  m_pParent->AddEntry(MakePicture("a.jpg", 400, 300), 400, 300);
  m_pDlg = new CSetResizeDlg(1504, m_pParent, &m_pParent->m_pPreviewEntry);
  m_pDlg->m_nWidth = 700;
  m_pDlg->m_nHeight = 500;
  int nResult = -1;
  bool bKeptOpen = false;
  m_pDlg->CallAfter([&] {
    RunEventsUntil([this] { return Item(D::IDC_CUSTOM_WIDTH)->IsShownOnScreen(); });
    TypeInto(Item(D::IDC_CUSTOM_WIDTH), "");
    ClickAt(Item(wxID_OK));
    ClickButton(D::IDC_FILESIZE_MODE);
    TypeInto(Item(D::IDC_CUSTOM_WIDTH), "5000");
    ClickAt(Item(wxID_OK));
    TypeInto(Item(D::IDC_CUSTOM_WIDTH), "4096");
    TypeInto(Item(D::IDC_FILESIZE_KB), "9000");
    ClickAt(Item(wxID_OK));
    bKeptOpen = m_pDlg->IsShown() && m_pDlg->IsModal();
    TypeInto(Item(D::IDC_FILESIZE_KB), "8192");
    ClickAt(Item(wxID_OK));
  });
  nResult = m_pDlg->ShowModal();
  EXPECT_TRUE(bKeptOpen);
  EXPECT_EQ(nResult, wxID_OK);
  const std::string strSize =
      "It is necessary to make width and height between from 16pixel to 4096pixel.";
  const std::string strLimit = "It is necessary to make file size between from 1KB to 8192KB.";
  EXPECT_EQ(m_arrMessages, (std::vector<std::string>{strSize, strSize, strLimit}));
  EXPECT_EQ(m_pDlg->m_nWidth, 4096);
  EXPECT_EQ(m_pDlg->m_nHeight, 500);
  EXPECT_EQ(m_pDlg->m_nFileSizeKB, 8192);
  // Ending the dialog deleted its preview file.
  EXPECT_TRUE(m_pDlg->GetResultFile().empty());
}

TEST_F(SetResizeDlgTest, OkInQualityModeHandsOutNoLimit) {
  m_pParent->AddEntry(MakePicture("a.jpg", 400, 300), 400, 300);
  m_pDlg = new CSetResizeDlg(1504, m_pParent, &m_pParent->m_pPreviewEntry);
  m_pDlg->m_nFileSizeKB = 250;
  int nLimitBeforeOk = -1;
  m_pDlg->CallAfter([&] {
    RunEventsUntil([this] { return Item(D::IDC_QUALITY_MODE)->IsShownOnScreen(); });
    ClickButton(D::IDC_QUALITY_MODE);
    RunEventsUntil([this] { return m_pDlg->HasResult() && !m_pDlg->IsPreviewPending(); });
    nLimitBeforeOk = m_pDlg->m_nFileSizeKB;
    ClickAt(Item(wxID_OK));
  });
  EXPECT_EQ(m_pDlg->ShowModal(), wxID_OK);
  EXPECT_EQ(nLimitBeforeOk, 250) << "the preview changed the record";
  EXPECT_EQ(m_pDlg->m_nFileSizeKB, 0);
  EXPECT_TRUE(m_arrMessages.empty());
}

TEST_F(SetResizeDlgTest, CancelAndEscapeEndWithCancel) {
  m_pDlg = new CSetResizeDlg(1504, m_pParent, &m_pParent->m_pPreviewEntry);
  m_pDlg->CallAfter([this] {
    RunEventsUntil([this] { return Item(wxID_CANCEL)->IsShownOnScreen(); });
    ClickAt(Item(wxID_CANCEL));
  });
  EXPECT_EQ(m_pDlg->ShowModal(), wxID_CANCEL);
  m_pDlg->CallAfter([this] {
    RunEventsUntil([this] { return Item(wxID_CANCEL)->IsShownOnScreen(); });
    ClickButton(IDC_SIZE_1600X1200);
    PressKey("Escape");
  });
  EXPECT_EQ(m_pDlg->ShowModal(), wxID_CANCEL);
}

TEST_F(SetResizeDlgTest, LargeResultShowsTheNavigatorAndPans) {
  // A photo-like picture, so that a screenshot shows which part is panned to.
  AddPhotoLike(3000, 2000);
  Open({1600, 1200, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(1600, 1067));
  ASSERT_GT(GetPathFileSize(m_pDlg->GetResultFile()), 0u);
  ExpectTextsOfTheShownPicture();
  wxWindow* pNavigator = Item(D::IDC_NAVIGATOR);
  ASSERT_TRUE(RunEventsUntil([&] { return pNavigator->IsShownOnScreen(); }));
  ASSERT_TRUE(RunEventsUntil([&] { return m_pDlg->GetNavigatorFrame().Width() > 0; }));
  SaveScreenshot(m_pDlg, "setresize_navigator");

  // The frame dragged far beyond the picture stops at its edge, and the
  // preview shows the result's last columns and rows.
  CRect rcFrame = m_pDlg->GetNavigatorFrame();
  CRect rcImage = m_pDlg->GetNavigatorImageRect();
  wxPoint ptGrab((rcFrame.left + rcFrame.right) / 2, (rcFrame.top + rcFrame.bottom) / 2);
  int nBuilds = m_pDlg->GetPreviewBuildCount();
  DragFromTo(pNavigator, ptGrab, ptGrab + wxPoint(200, 200));
  CRect rcAfter = m_pDlg->GetNavigatorFrame();
  EXPECT_EQ(rcAfter.right, rcImage.right);
  EXPECT_EQ(rcAfter.bottom, rcImage.bottom);
  wxSize sizeArea = Item(D::IDC_PREVIEW)->GetClientSize();
  EXPECT_EQ(m_pDlg->GetPan(), CSize(1600 - sizeArea.x, 1067 - sizeArea.y));
  SaveScreenshot(m_pDlg, "setresize_panned");
  // Panning never rebuilds the result.
  EXPECT_EQ(m_pDlg->GetPreviewBuildCount(), nBuilds);

  // Back to the top-left corner.
  ptGrab = wxPoint((rcAfter.left + rcAfter.right) / 2, (rcAfter.top + rcAfter.bottom) / 2);
  DragFromTo(pNavigator, ptGrab, ptGrab - wxPoint(300, 300));
  EXPECT_EQ(m_pDlg->GetPan(), CSize(0, 0));
  EXPECT_EQ(m_pDlg->GetNavigatorFrame().left, rcImage.left);
}

namespace {

// A window's client area as the X server shows it (raw RGB bytes, read with
// ImageMagick from the root window: what a person sees, other windows over
// it included).
std::string GrabScreen(wxWindow* pWnd) {
  const wxRect rc(pWnd->GetScreenPosition(), pWnd->GetClientSize());
  TempDir dir;
  const std::string file = dir / "grab.rgb";
  const std::string command = "import -window root -crop " + std::to_string(rc.width) + "x" +
                              std::to_string(rc.height) + "+" + std::to_string(rc.x) + "+" + std::to_string(rc.y) +
                              " -depth 8 'rgb:" + file + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  return ReadWholeFile(file);
}

// The window's client area once the screen stands still there: two grabs in
// a row, with the events handled in between, show the same.
std::string GrabWhenStill(wxWindow* pWnd) {
  std::string last = GrabScreen(pWnd);
  RunEventsUntil([&] {
    SettleEvents();
    std::string now = GrabScreen(pWnd);
    const bool bStill = !now.empty() && now == last;
    last = std::move(now);
    return bStill;
  });
  return last;
}

}  // namespace

// Further Settings opened over the preview and closed again: the preview is
// painted again where the dialog lay, not left with the dialog's picture.
TEST_F(SetResizeDlgTest, ThePreviewIsRepaintedAfterFurtherSettingsCloses) {
  AddPhotoLike(1200, 900);
  Open({640, 480, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  wxWindow* pArea = Item(D::IDC_PREVIEW);
  const std::string before = GrabWhenStill(pArea);
  ASSERT_FALSE(before.empty());

  // The further dialog, placed over the preview, is closed once it is on
  // the screen; what the preview showed meanwhile is kept.
  class CCloser : public wxModalDialogHook {
   public:
    CCloser(wxWindow* pArea, const std::string& before) : m_pArea(pArea), m_before(before) {}
    std::string m_covered;
    bool m_bSeen = false;

   protected:
    int Enter(wxDialog* pDialog) override {
      if (dynamic_cast<CFurtherSettingsDlg*>(pDialog) == nullptr) return wxID_NONE;
      pDialog->CallAfter([this, pDialog] {
        RunEventsUntil([pDialog] { return pDialog->IsShownOnScreen(); });
        pDialog->Move(m_pArea->GetScreenPosition() + wxPoint(20, 20));
        RunEventsUntil([this] { return GrabScreen(m_pArea) != m_before; }, 5000);
        m_covered = GrabWhenStill(m_pArea);
        m_bSeen = true;
        pDialog->EndModal(wxID_OK);
      });
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

   private:
    wxWindow* m_pArea;
    const std::string& m_before;
  } closer(pArea, before);
  closer.Register();
  ClickAt(Item(D::IDC_FURTHER_BTN));
  closer.Unregister();
  ASSERT_TRUE(closer.m_bSeen);
  ASSERT_NE(closer.m_covered, before) << "the further dialog did not lie over the preview";
  // The same settings give the same picture again.
  ASSERT_TRUE(WaitForResult());
  EXPECT_TRUE(RunEventsUntil([&] { return GrabScreen(pArea) == before; }, 5000))
      << "the preview still shows the further dialog's picture";
  SaveScreenshot(m_pDlg, "setresize_after_further");
}

TEST_F(SetResizeDlgTest, SmallResultFitsAndHidesTheNavigator) {
  m_pParent->AddEntry(MakePicture("big.jpg", 3000, 2000), 3000, 2000);
  Open({160, 120, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(160, 107));
  EXPECT_EQ(Text(D::IDC_RESULT_SIZE), "160 × 107");
  EXPECT_FALSE(Item(D::IDC_NAVIGATOR)->IsShown());
  // The result is drawn centred in the area.
  wxSize size = Item(D::IDC_PREVIEW)->GetClientSize();
  CRect rcShown = m_pDlg->GetShownRect();
  EXPECT_EQ(rcShown.left, (size.x - 160) / 2);
  EXPECT_EQ(rcShown.top, (size.y - 107) / 2);
  EXPECT_EQ(rcShown.Width(), 160);
  EXPECT_EQ(rcShown.Height(), 107);
}

TEST_F(SetResizeDlgTest, InvalidSettingsLeaveThePreviewEmpty) {
  m_pParent->AddEntry(MakePicture("big.jpg", 3000, 2000), 3000, 2000);
  Open({1600, 1200, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  ASSERT_TRUE(RunEventsUntil([this] { return Item(D::IDC_NAVIGATOR)->IsShown(); }));
  // Custom with an empty width: width 0 is invalid.
  ClickButton(D::IDC_CUSTOM);
  EXPECT_TRUE(RunEventsUntil([this] { return !Item(D::IDC_NAVIGATOR)->IsShown(); }));
  EXPECT_FALSE(m_pDlg->HasResult());
  EXPECT_EQ(Text(D::IDC_RESULT_SIZE), "");
  EXPECT_EQ(Text(D::IDC_RESULT_BYTES), "");
  TypeInto(Item(D::IDC_CUSTOM_WIDTH), "800");
  TypeInto(Item(D::IDC_CUSTOM_HEIGHT), "600");
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(800, 533));
  // A limit out of range empties it again.
  ClickButton(D::IDC_FILESIZE_MODE);
  EXPECT_TRUE(RunEventsUntil([this] { return Text(D::IDC_RESULT_SIZE).empty(); }));
  EXPECT_FALSE(m_pDlg->HasResult());
  TypeInto(Item(D::IDC_FILESIZE_KB), "20");
  ASSERT_TRUE(WaitForResult());
  EXPECT_LT(GetPathFileSize(m_pDlg->GetResultFile()), 20u * 1024);
}

TEST_F(SetResizeDlgTest, ChangesBeforeAPaintRebuildThePreviewOnce) {
  m_pParent->AddEntry(MakePicture("big.jpg", 3000, 2000), 3000, 2000);
  Open({700, 500, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  int nBuilds = m_pDlg->GetPreviewBuildCount();
  // Five edits arrive before the next paint, as fast typing does.
  auto* pWidth = static_cast<wxTextCtrl*>(Item(D::IDC_CUSTOM_WIDTH));
  for (const char* psz : {"6", "64", "640", "6400", "640"}) pWidth->SetValue(psz);
  // Meanwhile the previous picture stays, with its own texts.
  EXPECT_TRUE(m_pDlg->IsPreviewPending());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(700, 467));
  EXPECT_EQ(Text(D::IDC_RESULT_SIZE), "700 × 467");
  ASSERT_TRUE(WaitForResult());
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(m_pDlg->GetPreviewBuildCount(), nBuilds + 1);
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(640, 427));
  ExpectTextsOfTheShownPicture();
}

TEST_F(SetResizeDlgTest, ASupersededPreviewNeverShows) {
  AddPhotoLike(3000, 2000);
  // With a size limit each preview takes several encodings.
  Open({700, 500, 0, 60, 80});
  ASSERT_TRUE(WaitForResult());
  const int nShown = m_pDlg->GetPreviewShownCount();
  const int nBuilds = m_pDlg->GetPreviewBuildCount();
  auto* pWidth = static_cast<wxTextCtrl*>(Item(D::IDC_CUSTOM_WIDTH));
  pWidth->SetValue("640");
  // Once the worker has the first change, a second one comes.
  ASSERT_TRUE(RunEventsUntil([&] { return m_pDlg->GetPreviewBuildCount() == nBuilds + 1; }));
  pWidth->SetValue("800");
  ASSERT_TRUE(WaitForResult());
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(m_pDlg->GetPreviewBuildCount(), nBuilds + 2);
  EXPECT_EQ(m_pDlg->GetPreviewShownCount(), nShown + 1) << "the 640 preview was shown";
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(750, 500));
  ExpectTextsOfTheShownPicture();
  EXPECT_LT(GetPathFileSize(m_pDlg->GetResultFile()), 60u * 1024);
}

TEST_F(SetResizeDlgTest, PrevAndNextMoveTheParentsEntryAndThePreviewFollows) {
  m_pParent->AddEntry(MakePicture("wide.jpg", 3000, 2000), 3000, 2000);
  m_pParent->AddEntry(MakePicture("tall.jpg", 1000, 2000), 1000, 2000);
  Open({320, 240, 0, 0, 80});
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(320, 213));
  // The arrow buttons lie over their placeholder, IDC_ARROWS (327,257 in dialog units).
  wxWindow* pNext = m_pDlg->FindWindow(D::IDC_NEXT);
  wxWindow* pPrev = m_pDlg->FindWindow(D::IDC_PREV);
  ASSERT_NE(pNext, nullptr);
  ASSERT_NE(pPrev, nullptr);
  EXPECT_EQ(pPrev->GetPosition(), m_pDlg->ConvertDialogToPixels(wxPoint(327, 257)));
  EXPECT_EQ(pPrev->GetSize(), wxSize(20, 18));
  EXPECT_EQ(pNext->GetPosition(), pPrev->GetPosition() + wxPoint(20, 0));
  ClickAt(pNext);
  EXPECT_EQ(m_pParent->m_arrCommands, std::vector<int>{D::IDC_NEXT});
  ASSERT_TRUE(WaitForResult());
  // The tall picture stays upright in the turned size (the default rotation).
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(160, 320));
  ClickAt(pPrev);
  EXPECT_EQ(m_pParent->m_arrCommands, (std::vector<int>{D::IDC_NEXT, D::IDC_PREV}));
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(m_pDlg->GetResultSize(), CSize(320, 213));
}

TEST_F(SetResizeDlgTest, UnreadablePictureGivesAnEmptyPreview) {
  std::string strPath = m_dir / "broken.jpg";
  m_dir.WriteFile("broken.jpg", "not a picture");
  m_pParent->AddEntry(strPath, 100, 100);
  Open({320, 240, 0, 0, 80});
  // The one attempt has ended.
  EXPECT_TRUE(RunEventsUntil([this] {
    return m_pDlg->GetPreviewBuildCount() == 1 && !m_pDlg->IsPreviewPending();
  }));
  EXPECT_FALSE(m_pDlg->HasResult());
  EXPECT_EQ(Text(D::IDC_RESULT_SIZE), "");
  // One attempt, not one per paint.
  Item(D::IDC_PREVIEW)->Refresh();
  Item(D::IDC_PREVIEW)->Update();
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(m_pDlg->GetPreviewBuildCount(), 1);
  EXPECT_TRUE(m_arrMessages.empty());
}

TEST_F(SetResizeDlgTest, Screenshots) {
  if (std::getenv("SNAPFIT_SHOT_DIR") == nullptr) GTEST_SKIP() << "SNAPFIT_SHOT_DIR not set";
  m_pParent->AddEntry(MakePicture("big.jpg", 3000, 2000), 3000, 2000);
  for (int nTemplate : {138, 1504}) {
    Open({1600, 1200, 0, 0, 80}, nTemplate);
    ASSERT_TRUE(WaitForResult());
    RunEventsUntil([this] { return Item(D::IDC_NAVIGATOR)->IsShownOnScreen(); });
    SaveScreenshot(m_pDlg, "setresize_" + std::to_string(nTemplate));
    m_pDlg->Destroy();
    m_pDlg = nullptr;
  }
}

// Not a check: bench/settingspreview.sh runs it on a large photo to measure
// how long the dialog takes from a change to the shown result.
TEST_F(SetResizeDlgTest, MeasurePreviewOfALargePhoto) {
  const char* pszPhoto = std::getenv("SNAPFIT_PREVIEW_PHOTO");
  if (pszPhoto == nullptr) GTEST_SKIP() << "SNAPFIT_PREVIEW_PHOTO not set";
  m_pParent->AddEntry(pszPhoto, 0, 0);
  Open({1600, 1200, 0, 195, 80});
  ASSERT_TRUE(WaitForResult());
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    m_pDlg->RefreshPreview();
    ASSERT_TRUE(WaitForResult());
    // The navigator's picture comes with the same result.
    RunEventsUntil([this] { return m_pDlg->GetNavigatorFrame().Width() > 0; });
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    std::printf("preview %d x %d, %s: %.0f ms\n", m_pDlg->GetResultSize().cx,
                m_pDlg->GetResultSize().cy, Text(D::IDC_RESULT_BYTES).c_str(), ms);
  }
  // Typing a custom width while every valid prefix would need a resize.
  ClickButton(D::IDC_CUSTOM);
  TypeInto(Item(D::IDC_CUSTOM_WIDTH), "1000");
  TypeInto(Item(D::IDC_CUSTOM_HEIGHT), "1200");
  ASSERT_TRUE(WaitForResult());
  int nBuilds = m_pDlg->GetPreviewBuildCount();
  auto start = std::chrono::steady_clock::now();
  TypeInto(Item(D::IDC_CUSTOM_WIDTH), "1600");
  ASSERT_TRUE(WaitForResult());
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("preview typing 1600 into the custom width: %d resizes, %.0f ms to the result\n",
              m_pDlg->GetPreviewBuildCount() - nBuilds, ms);
}
