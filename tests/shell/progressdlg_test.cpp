// The progress window and the stop question during a busy loop, with real
// clicks and keys from a second process.
#include "progressdlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>
#include <vector>

#include "guitest.h"
#include "msgbox.h"
#include "paintpump.h"

namespace {

class QueryAbortTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const std::string& text, long) {
      m_questions.push_back(text);
      return wxYES;
    });
    m_pFrame = new wxFrame(nullptr, wxID_ANY, "busy", wxPoint(100, 100), wxSize(400, 200));
    m_pButton = new wxButton(m_pFrame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(120, 40));
    m_pText = new wxTextCtrl(m_pFrame, wxID_ANY, "", wxPoint(10, 80), wxSize(300, 30));
    m_pButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_nClicks; });
    m_pFrame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return m_pText->IsShownOnScreen(); }));
    ASSERT_TRUE(SettleEvents());
  }

  // The user brings the frame back to the front and puts the caret into the
  // field (without a window manager, raising a window gives it the keyboard).
  void FocusText() {
    m_pFrame->Raise();
    m_pText->SetFocus();
    ASSERT_TRUE(RunEventsUntil([this] { return m_pText->HasFocus(); }));
  }

  // A click with nButton at pt by real input while a busy loop paints and
  // asks whether to stop, as a long run does; whether the loop was stopped
  // within 10 s. The click's process has ended when it returns.
  bool ClickDuringBusyLoop(const wxPoint& pt, int nButton) {
    const pid_t pid = SpawnXdotool(
        {"mousemove", std::to_string(pt.x), std::to_string(pt.y), "click", std::to_string(nButton)});
    bool bAborted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bAborted && std::chrono::steady_clock::now() < deadline) {
      PumpPaintMessages();
      bAborted = CProgressDlg::QueryAbort();
    }
    WaitProcess(pid);
    return bAborted;
  }

  void TearDown() override {
    m_pFrame->Destroy();
    EXPECT_TRUE(WaitDestroyed(m_pFrame));
    SetMessageBoxHook(nullptr);
  }

  wxFrame* m_pFrame = nullptr;
  wxButton* m_pButton = nullptr;
  wxTextCtrl* m_pText = nullptr;
  int m_nClicks = 0;
  std::vector<std::string> m_questions;
};

}  // namespace

TEST_F(QueryAbortTest, ClickDuringBusyLoopAsksOnceAndKeysArriveAfterwards) {
  // The progress window comes forward; the user then clicks into the field.
  auto* pProgress = new CProgressDlg(m_pFrame, 100);
  FocusText();
  wxPoint pt = m_pButton->GetScreenPosition() + wxPoint(30, 20);
  // Click the button, then type into the text field, while the loop runs.
  pid_t pid = SpawnXdotool({"mousemove", std::to_string(pt.x), std::to_string(pt.y), "click", "1",
                            "type", "ab"});
  ASSERT_GT(pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool bAborted = false;
  int nStep = 0;
  while (!bAborted && std::chrono::steady_clock::now() < deadline) {
    pProgress->SetPos(++nStep % 100);
    PumpPaintMessages();
    bAborted = CProgressDlg::QueryAbort();
  }
  EXPECT_TRUE(bAborted);
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], "Are you sure to abort?");
  EXPECT_EQ(WaitProcess(pid), 0);
  pProgress->Destroy();
  // The keys were kept, in order; the click never reached the button.
  EXPECT_TRUE(RunEventsUntil([this] { return m_pText->GetValue() == "ab"; }))
      << "text \"" << m_pText->GetValue() << "\", focus " << m_pText->HasFocus();
  EXPECT_EQ(m_nClicks, 0);
  EXPECT_EQ(m_questions.size(), 1u);
}

TEST_F(QueryAbortTest, RightClickAlsoAsks) {
  EXPECT_TRUE(ClickDuringBusyLoop(m_pFrame->GetScreenPosition() + wxPoint(300, 20), 3));
  EXPECT_EQ(m_questions.size(), 1u);
}

TEST_F(QueryAbortTest, NoPendingClickReturnsAtOnceWithoutAQuestion) {
  EXPECT_FALSE(CProgressDlg::QueryAbort());
  EXPECT_TRUE(m_questions.empty());
}

TEST_F(QueryAbortTest, SetPosClampsIntoTheRange) {
  auto* pProgress = new CProgressDlg(m_pFrame, 10);
  auto* pGauge = dynamic_cast<wxGauge*>(pProgress->FindWindow(CProgressDlg::ID_PROGRESS));
  ASSERT_NE(pGauge, nullptr);
  struct Case {
    int in, out;
  } cases[] = {{-5, 0}, {0, 0}, {7, 7}, {10, 10}, {15, 10}};
  for (const Case& c : cases) {
    pProgress->SetPos(c.in);
    EXPECT_EQ(pProgress->GetPos(), c.out) << c.in;
    EXPECT_EQ(pGauge->GetValue(), c.out) << c.in;
  }
  EXPECT_TRUE(pProgress->IsShown());
  pProgress->Destroy();
}

// The window shows its bar at its size (156 by 12 dialog units), the count,
// and a Stop button; a click on Stop asks the stop question as any click does.
TEST_F(QueryAbortTest, TheWindowShowsTheBarTheCountAndAStopButtonThatAsks) {
  auto* pProgress = new CProgressDlg(m_pFrame, 221);
  auto* pGauge = dynamic_cast<wxGauge*>(pProgress->FindWindow(CProgressDlg::ID_PROGRESS));
  auto* pStop = dynamic_cast<wxButton*>(pProgress->FindWindow(CProgressDlg::ID_STOP));
  ASSERT_NE(pGauge, nullptr);
  ASSERT_NE(pStop, nullptr);
  ASSERT_TRUE(RunEventsUntil([pStop] { return pStop->IsShownOnScreen(); }));
  const wxSize sizeBar(156 * 6 / 4, 12 * 13 / 8);
  // The bar takes its size once the window is laid out on the screen.
  RunEventsUntil([&] { return pGauge->GetSize() == sizeBar; });
  EXPECT_EQ(pGauge->GetSize(), sizeBar);
  pProgress->SetPos(200);
  EXPECT_EQ(pProgress->GetText(), "200 / 221");
  pProgress->SetPos(38);
  EXPECT_TRUE(pProgress->GetText().StartsWith("38 / 221"));
  EXPECT_EQ(pStop->GetLabel(), "Stop");

  const wxPoint pt = pStop->GetScreenPosition() + wxPoint(pStop->GetSize().x / 2, pStop->GetSize().y / 2);
  EXPECT_TRUE(ClickDuringBusyLoop(pt, 1));
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], "Are you sure to abort?");
  pProgress->Destroy();
}

TEST(ProgressTimeLeft, EstimatedFromThePaceOnceThereIsOne) {
  struct Case {
    int pos, upper;
    double elapsed;
    int seconds;
  } cases[] = {
      {0, 221, 5.0, -1},      // nothing done yet
      {10, 221, 0.5, -1},     // too early to tell
      {38, 221, 19.0, 92},    // 183 left at 2 a second: 91.5, rounded up
      {221, 221, 60.0, -1},   // done
      {1, 2, 1.0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CProgressDlg::EstimateSecondsLeft(c.pos, c.upper, c.elapsed), c.seconds) << c.pos << " " << c.elapsed;
  }
  const struct {
    int seconds;
    const char* english;
    const char* japanese;
  } texts[] = {{-1, "", ""},
               {0, "About 1 s left", "残り約 1 秒"},
               {45, "About 45 s left", "残り約 45 秒"},
               {89, "About 89 s left", "残り約 89 秒"},
               {92, "About 2 min left", "残り約 2 分"},
               {3600, "About 60 min left", "残り約 60 分"}};
  for (const auto& t : texts) {
    EXPECT_EQ(CProgressDlg::FormatTimeLeft(t.seconds, platform::LANGID_ENGLISH), t.english);
    EXPECT_EQ(CProgressDlg::FormatTimeLeft(t.seconds, platform::LANGID_JAPANESE), t.japanese);
  }
}
