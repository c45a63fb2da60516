// The further settings and quality dialogs with real clicks, drags and keys:
// every click is written through at once, and closing keeps it.
#include "furthersettingsdlg.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/slider.h>

#include "dlgtemplate.h"
#include "guitest.h"
#include "qualitydlg.h"
#include "settingsdlg_support.h"

namespace {

class SubDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pParent = new wxFrame(nullptr, wxID_ANY, "settings", wxPoint(0, 0), wxSize(300, 200));
    m_pParent->Show();
  }
  void TearDown() override {
    m_pParent->Destroy();
    RunEventsUntil([] { return false; }, 50);
  }

  // Runs the dialog modally while fnUser acts on it; its return code.
  int RunModal(wxDialog& dlg, const std::function<void()>& fnUser) {
    dlg.CallAfter([&] {
      RunEventsUntil([&] { return dlg.IsShownOnScreen(); });
      RunEventsUntil([] { return false; }, 100);
      fnUser();
      if (dlg.IsModal()) dlg.EndModal(wxID_ABORT);  // the user part did not close it
    });
    return dlg.ShowModal();
  }

  static wxWindow* Item(wxWindow* pDlg, int nId) { return pDlg->FindWindow(DlgItemWindowId(nId)); }
  static void ClickButton(wxWindow* pDlg, int nId) {
    wxWindow* pWnd = Item(pDlg, nId);
    ClickAt(pWnd, wxPoint(8, pWnd->GetSize().y / 2));
  }

  wxFrame* m_pParent = nullptr;
};

}  // namespace

TEST_F(SubDialogTest, FurtherSettingsToggleGroupsRememberTheirMarks) {
  int nAspect = 2, nInterp = 7, nRotation = 0;
  CFurtherSettingsDlg dlg(1503, m_pParent);
  dlg.m_pAspectMode = &nAspect;
  dlg.m_pInterpolation = &nInterp;
  dlg.m_pRotation = &nRotation;
  std::vector<int> arrAspect;
  int nResult = RunModal(dlg, [&] {
    // Aspect 2, rotation 0: retain checked with outscribe; rotation off with
    // its radios disabled; an unknown interpolation shows as "No".
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1023));
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1027));
    EXPECT_TRUE(Item(&dlg, 1024)->IsEnabled());
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, 1031));
    EXPECT_FALSE(Item(&dlg, 1032)->IsEnabled());
    EXPECT_FALSE(Item(&dlg, 1033)->IsEnabled());
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1030));
    SaveScreenshot(&dlg, "further_1503");

    ClickButton(&dlg, 1023);
    arrAspect.push_back(nAspect);
    EXPECT_FALSE(Item(&dlg, 1027)->IsEnabled());
    ClickButton(&dlg, 1023);
    arrAspect.push_back(nAspect);
    ClickButton(&dlg, 1024);
    arrAspect.push_back(nAspect);

    ClickButton(&dlg, 1028);
    EXPECT_EQ(nInterp, 1);
    ClickButton(&dlg, 1029);
    EXPECT_EQ(nInterp, 2);
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, 1028));

    // Rotation on with no direction chosen before: clockwise.
    ClickButton(&dlg, 1031);
    EXPECT_EQ(nRotation, 1);
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1032));
    EXPECT_TRUE(Item(&dlg, 1033)->IsEnabled());
    ClickButton(&dlg, 1033);
    EXPECT_EQ(nRotation, 2);
    PressKey("Escape");
  });
  EXPECT_EQ(arrAspect, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(nResult, wxID_OK);
  // Escape kept every click.
  EXPECT_EQ(nAspect, 1);
  EXPECT_EQ(nInterp, 2);
  EXPECT_EQ(nRotation, 2);
}

TEST_F(SubDialogTest, FurtherSettingsInJapaneseCloseWithTheButton) {
  int nAspect = 0, nInterp = 0, nRotation = 1;
  CFurtherSettingsDlg dlg(130, m_pParent);
  dlg.m_pAspectMode = &nAspect;
  dlg.m_pInterpolation = &nInterp;
  dlg.m_pRotation = &nRotation;
  int nResult = RunModal(dlg, [&] {
    EXPECT_EQ(Item(&dlg, wxID_OK)->GetLabel(), wxString::FromUTF8("閉じる"));
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, 1023));
    EXPECT_FALSE(Item(&dlg, 1024)->IsEnabled());
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1026));
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, 1032));
    SaveScreenshot(&dlg, "further_130");
    ClickButton(&dlg, 1023);
    ClickAt(Item(&dlg, wxID_OK));
  });
  EXPECT_EQ(nResult, wxID_OK);
  EXPECT_EQ(nAspect, 1);
  EXPECT_EQ(nRotation, 1);
}

TEST_F(SubDialogTest, QualityChangesOnlyWhenTheThumbIsDragged) {
  int nQuality = 50;
  CQualityDlg dlg(1502, m_pParent);
  dlg.m_pQuality = &nQuality;
  int nResult = RunModal(dlg, [&] {
    auto* pSlider = static_cast<wxSlider*>(Item(&dlg, 1026));
    EXPECT_EQ(pSlider->GetMin(), 1);
    EXPECT_EQ(pSlider->GetMax(), 100);
    EXPECT_EQ(pSlider->GetValue(), 50);
    EXPECT_EQ(Item(&dlg, 1028)->GetLabel(), "50");
    SaveScreenshot(&dlg, "quality_1502");

    // Keys move the slider but not the quality.
    pSlider->SetFocus();
    RunEventsUntil([&] { return pSlider->HasFocus(); }, 2000);
    PressKey("Right");
    PressKey("Right");
    EXPECT_GT(pSlider->GetValue(), 50);
    EXPECT_EQ(nQuality, 50);
    EXPECT_EQ(Item(&dlg, 1028)->GetLabel(), "50");

    // Drag the thumb past the right end.
    wxSize size = pSlider->GetSize();
    int nThumbX = (pSlider->GetValue() - 1) * (size.x - 16) / 99 + 8;
    DragFromTo(pSlider, wxPoint(nThumbX, size.y / 2), wxPoint(size.x + 40, size.y / 2));
    EXPECT_EQ(pSlider->GetValue(), 100);
    EXPECT_EQ(nQuality, 100);
    EXPECT_EQ(Item(&dlg, 1028)->GetLabel(), "100");
    // A click in the channel moves the slider by a page, not the quality.
    ClickAt(pSlider, wxPoint(size.x / 4, size.y / 2));
    EXPECT_EQ(pSlider->GetValue(), 80);
    EXPECT_EQ(nQuality, 100);
    EXPECT_EQ(Item(&dlg, 1028)->GetLabel(), "100");
    PressKey("Escape");
  });
  EXPECT_EQ(nResult, wxID_OK);
  EXPECT_EQ(nQuality, 100);
}

TEST_F(SubDialogTest, QualityOutOfRangeIsShownUnchanged) {
  int nQuality = 250;
  CQualityDlg dlg(141, m_pParent);
  dlg.m_pQuality = &nQuality;
  RunModal(dlg, [&] {
    EXPECT_EQ(static_cast<wxSlider*>(Item(&dlg, 1026))->GetValue(), 100);
    EXPECT_EQ(Item(&dlg, 1028)->GetLabel(), "250");
    SaveScreenshot(&dlg, "quality_141");
    ClickAt(Item(&dlg, wxID_OK));
  });
  EXPECT_EQ(nQuality, 250);
}
