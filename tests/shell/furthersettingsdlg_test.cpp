// The further settings and quality dialogs with real clicks, drags and keys:
// every click is written through at once, and closing keeps it.
#include "furthersettingsdlg.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dlgtemplate.h"
#include "guitest.h"
#include "imgthumb.h"
#include "photoinfo.h"
#include "qualitydlg.h"
#include "setresizedlg.h"
#include "settingsdlg_support.h"

namespace {

using F = CFurtherSettingsDlg;
using Q = CQualityDlg;

class SubDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pParent = new wxFrame(nullptr, wxID_ANY, "settings", wxPoint(0, 0), wxSize(300, 200));
    m_pParent->Show();
  }
  void TearDown() override {
    m_pParent->Destroy();
    EXPECT_TRUE(WaitDestroyed(m_pParent));
  }

  // Runs the dialog modally while fnUser acts on it; its return code.
  int RunModal(wxDialog& dlg, const std::function<void()>& fnUser) {
    dlg.CallAfter([&] {
      RunEventsUntil([&] { return dlg.IsShownOnScreen(); });
      SettleEvents();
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
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_RETAIN_ASPECT));
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_OUTSCRIBE));
    EXPECT_TRUE(Item(&dlg, F::IDC_INSCRIBE)->IsEnabled());
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, F::IDC_AUTO_ROTATE));
    EXPECT_FALSE(Item(&dlg, F::IDC_CLOCKWISE)->IsEnabled());
    EXPECT_FALSE(Item(&dlg, F::IDC_COUNTERCLOCKWISE)->IsEnabled());
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_NO_INTERP));
    SaveScreenshot(&dlg, "further_1503");

    ClickButton(&dlg, F::IDC_RETAIN_ASPECT);
    arrAspect.push_back(nAspect);
    EXPECT_FALSE(Item(&dlg, F::IDC_OUTSCRIBE)->IsEnabled());
    ClickButton(&dlg, F::IDC_RETAIN_ASPECT);
    arrAspect.push_back(nAspect);
    ClickButton(&dlg, F::IDC_INSCRIBE);
    arrAspect.push_back(nAspect);

    ClickButton(&dlg, F::IDC_BILINEAR);
    EXPECT_EQ(nInterp, 1);
    ClickButton(&dlg, F::IDC_NEAREST);
    EXPECT_EQ(nInterp, 2);
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, F::IDC_BILINEAR));

    // Rotation on with no choice made before: the default, the size turned
    // and the photo kept upright.
    ClickButton(&dlg, F::IDC_AUTO_ROTATE);
    EXPECT_EQ(nRotation, ROTATE_UPRIGHT);
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_UPRIGHT));
    EXPECT_TRUE(Item(&dlg, F::IDC_COUNTERCLOCKWISE)->IsEnabled());
    ClickButton(&dlg, F::IDC_CLOCKWISE);
    EXPECT_EQ(nRotation, ROTATE_CLOCKWISE);
    // Off and on again keeps the choice.
    ClickButton(&dlg, F::IDC_AUTO_ROTATE);
    EXPECT_EQ(nRotation, ROTATE_OFF);
    EXPECT_FALSE(Item(&dlg, F::IDC_UPRIGHT)->IsEnabled());
    ClickButton(&dlg, F::IDC_AUTO_ROTATE);
    EXPECT_EQ(nRotation, ROTATE_CLOCKWISE);
    ClickButton(&dlg, F::IDC_UPRIGHT);
    EXPECT_EQ(nRotation, ROTATE_UPRIGHT);
    ClickButton(&dlg, F::IDC_COUNTERCLOCKWISE);
    EXPECT_EQ(nRotation, 2);
    // The English texts, spelt right.
    EXPECT_EQ(Item(&dlg, F::IDC_CLOCKWISE)->GetLabel(), "Clockwise");
    EXPECT_EQ(Item(&dlg, F::IDC_COUNTERCLOCKWISE)->GetLabel(), "Counterclockwise");
    EXPECT_EQ(Item(&dlg, F::IDC_BICUBIC)->GetLabel(), "Bicubic");
    EXPECT_EQ(Item(&dlg, F::IDC_UPRIGHT)->GetLabel(), "Turn the size, keep the photo upright");
    PressKey("Escape");
  });
  EXPECT_EQ(arrAspect, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(nResult, wxID_OK);
  // Escape kept every click.
  EXPECT_EQ(nAspect, 1);
  EXPECT_EQ(nInterp, 2);
  EXPECT_EQ(nRotation, 2);
}

// The marks show what the resize does with the stored values: a value
// outside the listed ones outscribes and turns counter-clockwise; a group
// that is off shows no direction at all.
TEST_F(SubDialogTest, FurtherSettingsShowWhatTheResizeDoes) {
  struct Case {
    int nValue;
    bool bOn, bFirst, bSecond;
  } cases[] = {{0, false, false, false}, {1, true, true, false}, {2, true, false, true}, {3, true, false, true},
               {255, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nValue);
    int nAspect = c.nValue, nInterp = 0, nRotation = c.nValue;
    CFurtherSettingsDlg dlg(1503, m_pParent);
    dlg.m_pAspectMode = &nAspect;
    dlg.m_pInterpolation = &nInterp;
    dlg.m_pRotation = &nRotation;
    RunModal(dlg, [&] {
      for (int nCheck : {F::IDC_RETAIN_ASPECT, F::IDC_AUTO_ROTATE}) {
        const int nFirst = nCheck == F::IDC_RETAIN_ASPECT ? F::IDC_INSCRIBE : F::IDC_CLOCKWISE;
        const int nSecond = nCheck == F::IDC_RETAIN_ASPECT ? F::IDC_OUTSCRIBE : F::IDC_COUNTERCLOCKWISE;
        EXPECT_EQ(IsDlgButtonChecked(&dlg, nCheck), c.bOn) << nCheck;
        EXPECT_EQ(IsDlgButtonChecked(&dlg, nFirst), c.bFirst) << nFirst;
        EXPECT_EQ(IsDlgButtonChecked(&dlg, nSecond), c.bSecond) << nSecond;
      }
      PressKey("Escape");
    });
    // Looking changes nothing.
    EXPECT_EQ(nAspect, c.nValue);
    EXPECT_EQ(nRotation, c.nValue);
  }
}

// The photo information and never-enlarge check boxes: marked from the
// stored values as the resize reads them, written at once when clicked; a
// stored "everything" stays everything when ticked again.
TEST_F(SubDialogTest, FurtherSettingsOptionsFollowTheStoredValues) {
  struct Case {
    int nMetadata;
    bool bKeepShown;
    int nAfterTwoClicks;  // unticked and ticked again
  } cases[] = {{METADATA_BASIC, true, METADATA_BASIC}, {METADATA_NONE, false, METADATA_NONE},
               {METADATA_ALL, true, METADATA_ALL}, {7, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMetadata);
    int nAspect = 1, nInterp = 0, nRotation = ROTATE_UPRIGHT, nMetadata = c.nMetadata, nNoEnlarge = 0;
    int nKeepFolders = 1;
    CFurtherSettingsDlg dlg(130, m_pParent);
    dlg.m_pAspectMode = &nAspect;
    dlg.m_pInterpolation = &nInterp;
    dlg.m_pRotation = &nRotation;
    dlg.m_pMetadata = &nMetadata;
    dlg.m_pNoEnlarge = &nNoEnlarge;
    dlg.m_pKeepFolders = &nKeepFolders;
    std::vector<int> arrMetadata;
    RunModal(dlg, [&] {
      // Upright: the box and the third radio.
      EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_AUTO_ROTATE));
      EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_UPRIGHT));
      EXPECT_FALSE(IsDlgButtonChecked(&dlg, F::IDC_CLOCKWISE) || IsDlgButtonChecked(&dlg, F::IDC_COUNTERCLOCKWISE));
      EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_KEEP_FOLDERS));
      ClickButton(&dlg, F::IDC_KEEP_FOLDERS);
      EXPECT_EQ(nKeepFolders, 0);
      EXPECT_EQ(IsDlgButtonChecked(&dlg, F::IDC_KEEP_PHOTO_INFO), c.bKeepShown);
      EXPECT_FALSE(IsDlgButtonChecked(&dlg, F::IDC_NO_ENLARGE));
      ClickButton(&dlg, F::IDC_KEEP_PHOTO_INFO);
      arrMetadata.push_back(nMetadata);
      ClickButton(&dlg, F::IDC_KEEP_PHOTO_INFO);
      arrMetadata.push_back(nMetadata);
      ClickButton(&dlg, F::IDC_NO_ENLARGE);
      PressKey("Escape");
    });
    if (c.bKeepShown) {
      EXPECT_EQ(arrMetadata, (std::vector<int>{METADATA_NONE, c.nAfterTwoClicks}));
    } else {
      EXPECT_EQ(arrMetadata, (std::vector<int>{METADATA_BASIC, METADATA_NONE}));
    }
    EXPECT_EQ(nNoEnlarge, 1);
  }
}

TEST_F(SubDialogTest, FurtherSettingsInJapaneseCloseWithTheButton) {
  int nAspect = 0, nInterp = 0, nRotation = 1;
  CFurtherSettingsDlg dlg(130, m_pParent);
  dlg.m_pAspectMode = &nAspect;
  dlg.m_pInterpolation = &nInterp;
  dlg.m_pRotation = &nRotation;
  int nResult = RunModal(dlg, [&] {
    EXPECT_EQ(Item(&dlg, wxID_OK)->GetLabel(), wxString::FromUTF8("閉じる"));
    EXPECT_FALSE(IsDlgButtonChecked(&dlg, F::IDC_RETAIN_ASPECT));
    EXPECT_FALSE(Item(&dlg, F::IDC_INSCRIBE)->IsEnabled());
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_BICUBIC));
    EXPECT_TRUE(IsDlgButtonChecked(&dlg, F::IDC_CLOCKWISE));
    SaveScreenshot(&dlg, "further_130");
    ClickButton(&dlg, F::IDC_RETAIN_ASPECT);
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
    auto* pSlider = static_cast<wxSlider*>(Item(&dlg, Q::IDC_SLIDER));
    EXPECT_EQ(pSlider->GetMin(), 1);
    EXPECT_EQ(pSlider->GetMax(), 100);
    EXPECT_EQ(pSlider->GetValue(), 50);
    EXPECT_EQ(Item(&dlg, Q::IDC_VALUE)->GetLabel(), "50");
    SaveScreenshot(&dlg, "quality_1502");

    // Keys move the slider but not the quality.
    pSlider->SetFocus();
    RunEventsUntil([&] { return pSlider->HasFocus(); }, 2000);
    PressKey("Right");
    PressKey("Right");
    EXPECT_GT(pSlider->GetValue(), 50);
    EXPECT_EQ(nQuality, 50);
    EXPECT_EQ(Item(&dlg, Q::IDC_VALUE)->GetLabel(), "50");

    // Drag the thumb past the right end.
    wxSize size = pSlider->GetSize();
    int nThumbX = (pSlider->GetValue() - 1) * (size.x - 16) / 99 + 8;
    DragFromTo(pSlider, wxPoint(nThumbX, size.y / 2), wxPoint(size.x + 40, size.y / 2));
    EXPECT_EQ(pSlider->GetValue(), 100);
    EXPECT_EQ(nQuality, 100);
    EXPECT_EQ(Item(&dlg, Q::IDC_VALUE)->GetLabel(), "100");
    // A click in the channel moves the slider by a page, not the quality.
    ClickAt(pSlider, wxPoint(size.x / 4, size.y / 2));
    EXPECT_EQ(pSlider->GetValue(), 80);
    EXPECT_EQ(nQuality, 100);
    EXPECT_EQ(Item(&dlg, Q::IDC_VALUE)->GetLabel(), "100");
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
    EXPECT_EQ(static_cast<wxSlider*>(Item(&dlg, Q::IDC_SLIDER))->GetValue(), 100);
    EXPECT_EQ(Item(&dlg, Q::IDC_VALUE)->GetLabel(), "250");
    SaveScreenshot(&dlg, "quality_141");
    ClickAt(Item(&dlg, wxID_OK));
  });
  EXPECT_EQ(nQuality, 250);
}

namespace {

// The controls of a dialog whose text must be seen whole, with their places.
struct PlacedControl {
  int nId;
  wxString text;
  wxRect rc;
  wxSize best;
};
std::vector<PlacedControl> TextControls(wxDialog* pDlg) {
  std::vector<PlacedControl> controls;
  for (wxWindow* pChild : pDlg->GetChildren()) {
    const bool bText = dynamic_cast<wxRadioButton*>(pChild) != nullptr ||
                       dynamic_cast<wxCheckBox*>(pChild) != nullptr ||
                       dynamic_cast<wxButton*>(pChild) != nullptr ||
                       dynamic_cast<wxStaticText*>(pChild) != nullptr ||
                       dynamic_cast<wxTextCtrl*>(pChild) != nullptr;
    if (!bText || !pChild->IsShown()) continue;
    controls.push_back({pChild->GetId(), pChild->GetLabel(), pChild->GetRect(), pChild->GetBestSize()});
  }
  return controls;
}

}  // namespace

// Every radio, check box, button and fixed text shows its whole text, and no
// two of them overlap, in both languages (the Japanese file-size radio once
// ran into the limit edit).
TEST_F(SubDialogTest, EveryTextFitsItsPlaceInBothLanguages) {
  std::vector<std::pair<std::string, wxDialog*>> dialogs;
  CImgThumb* pEntry = nullptr;  // no picture to preview
  for (int n : {138, 1504}) {
    auto* pDlg = new CSetResizeDlg(n, m_pParent, &pEntry);
    dialogs.emplace_back("settings " + std::to_string(n), pDlg);
  }
  for (int n : {130, 1503}) dialogs.emplace_back("further " + std::to_string(n), new CFurtherSettingsDlg(n, m_pParent));
  for (int n : {141, 1502}) dialogs.emplace_back("quality " + std::to_string(n), new CQualityDlg(n, m_pParent));
  for (auto& [name, pDlg] : dialogs) {
    SCOPED_TRACE(name);
    pDlg->Show();
    wxDialog* pShown = pDlg;  // a structured binding is not captured before C++20
    RunEventsUntil([pShown] { return pShown->IsShownOnScreen(); });
    SettleEvents();
    std::vector<PlacedControl> controls = TextControls(pDlg);
    for (size_t i = 0; i < controls.size(); ++i) {
      const PlacedControl& a = controls[i];
      wxWindow* pWnd = pDlg->FindWindow(a.nId);
      if (dynamic_cast<wxButton*>(pWnd) != nullptr) {
        // A button's frame and padding take a few pixels on each side.
        EXPECT_LE(pWnd->GetTextExtent(a.text).x + 8, a.rc.width) << "cut: " << a.text.utf8_string();
      } else if (dynamic_cast<wxTextCtrl*>(pWnd) == nullptr && !a.text.empty()) {
        EXPECT_GE(a.rc.width, a.best.x) << "cut: " << a.text.utf8_string() << " needs " << a.best.x;
      }
      EXPECT_TRUE(wxRect(pDlg->GetClientSize()).Contains(a.rc)) << "outside: " << a.text.utf8_string();
      // Controls of one row must not run into each other. (Radios and check
      // boxes grow to their mark's height around their centre, so rows may
      // touch above and below; their backgrounds are the dialog's.)
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const PlacedControl& b = controls[j];
        const int dy = (a.rc.y + a.rc.height / 2) - (b.rc.y + b.rc.height / 2);
        if (std::abs(dy) > 6) continue;
        EXPECT_FALSE(a.rc.x < b.rc.GetRight() && b.rc.x < a.rc.GetRight())
            << a.nId << " \"" << a.text.utf8_string() << "\" runs into " << b.nId << " \""
            << b.text.utf8_string() << "\" (" << a.rc.x << "+" << a.rc.width << ", " << b.rc.x << "+"
            << b.rc.width << ")";
      }
    }
    pDlg->Destroy();
    EXPECT_TRUE(WaitDestroyed(pDlg));
  }
}
