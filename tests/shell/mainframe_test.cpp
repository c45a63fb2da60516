// The main frame on a real X display: start-up, shape and size, the close
// question, keys from other windows, and frame dragging by real input.
#include "mainframe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/display.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "childview.h"
#include "guitest.h"
#include "helpwnd.h"
#include "logownd.h"
#include "msgbox.h"
#include "opacity.h"
#include "tempdir.h"

namespace {

// Gives each test a started frame and answers its message boxes from m_nAnswer, so no box waits
// for a user. Tests set the answer before the action that asks, then read what was asked from
// m_questions and m_styles.
class MainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the frame exists, so that a box shown during start-up is recorded too. The answer
    // is read at each call, which lets a test change it at any time.
    SetMessageBoxHook([this](const std::string& text, long style) {
      m_questions.push_back(text);
      m_styles.push_back(style);
      return m_nAnswer;
    });
    CAppInfo info;
    info.strTitle = "Brindlecove Snapfit";
    info.dwVersionMS = 0x00010000;
    info.dwVersionLS = 0x00010000;
    m_pFrame = new CMainFrame(info, Startup());
    m_pFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      // Destroy events of child windows travel up to the frame's handler as well, so only the
      // frame's own event counts. Skip lets the other handlers see the event.
      if (e.GetEventObject() == m_pFrame) m_bDestroyed = true;
      e.Skip();
    });
    m_pFrame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return !m_pFrame->IsStarting(); }, 30000));
    // The window system has settled the frame's final geometry.
    ASSERT_TRUE(RunEventsUntil([this] { return m_pFrame->IsShownOnScreen(); }));
    ASSERT_TRUE(SettleEvents());
  }

  void TearDown() override {
    // A test may have closed the frame already, and then m_pFrame points to a deleted window.
    // Otherwise the answer becomes Yes, so that a close question cannot keep the frame.
    if (!m_bDestroyed) {
      m_nAnswer = wxYES;
      m_pFrame->Close(true);
      RunEventsUntil([this] { return m_bDestroyed; });
    }
    // The hook holds this fixture's address, so it goes only after the frame has had its chance to
    // ask, and before the fixture itself is gone.
    SetMessageBoxHook(nullptr);
  }

  // A failed ASSERT here returns from Drag only; the calling test is marked as failed but runs on.
  void Drag(int x, int y, int dx, int dy) { ASSERT_TRUE(DragWithXdotool(x, y, dx, dy)); }

  // The frame comes at once in its final state; only the animation's own
  // test plays it.
  virtual CMainFrame::Startup Startup() const { return CMainFrame::Startup::AT_ONCE; }

  CMainFrame* m_pFrame = nullptr;
  bool m_bDestroyed = false;
  int m_nAnswer = wxNO;
  // Filled in step with m_styles: the same index in both belongs to the same box.
  std::vector<std::string> m_questions;
  std::vector<long> m_styles;
};

class MainFrameStartupTest : public MainFrameTest {
 protected:
  // SetUp calls this, not the constructor, so the override is already in force when the frame is
  // made.
  CMainFrame::Startup Startup() const override { return CMainFrame::Startup::ANIMATED; }
};

}  // namespace

TEST_F(MainFrameStartupTest, AnimationEndsWithTheLogoDockedAndTheFrameOpaque) {
  wxRect screen = wxDisplay(0u).GetGeometry();
  wxRect rc = m_pFrame->GetRect();
  EXPECT_EQ(rc, wxRect((screen.width - 800) / 2, (screen.height - 600) / 2, 800, 600));
  CChildView* pView = m_pFrame->GetView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(pView->GetSize(), m_pFrame->GetClientSize());
  CLogoWnd* pLogo = m_pFrame->GetLogoWnd();
  ASSERT_NE(pLogo, nullptr);
  EXPECT_TRUE(pLogo->HasPicture());
  EXPECT_EQ(pLogo->GetRect(), wxRect(rc.x - 5, rc.y - 5, 380, 50));
  // Starts at a value that is no opacity, so the 100 below must have been written by the call,
  // also where the display cannot show opacity.
  int nOpacity = -1;
  bool bCan = GetWindowOpacity(nOpacity, m_pFrame);
  EXPECT_EQ(bCan, CanShowWindowOpacity(m_pFrame));
  EXPECT_EQ(nOpacity, 100);
}

TEST_F(MainFrameTest, MinimumSizeHoldsAndTheViewCoversTheClientArea) {
  // Asks for less than the minimum in both directions; the frame may come out larger, but not
  // smaller than 800 by 600.
  m_pFrame->SetSize(500, 400);
  ASSERT_TRUE(SettleEvents());
  EXPECT_GE(m_pFrame->GetSize().x, 800);
  EXPECT_GE(m_pFrame->GetSize().y, 600);
  m_pFrame->SetSize(wxRect(m_pFrame->GetPosition(), wxSize(1000, 700)));
  ASSERT_TRUE(RunEventsUntil([this] { return m_pFrame->GetView()->GetSize() == wxSize(1000, 700); }));
  // The hints follow the view.
  wxPoint origin = m_pFrame->GetPosition();
  CHelpWnd* pDrop = m_pFrame->GetView()->GetDropHint();
  // The hint is centred in an area of 481 by 565 at (13, 82) of the view. Whole-number division
  // puts it at 13 + 180 = 193 and 82 + 242 = 324.
  EXPECT_EQ(pDrop->GetRect(), wxRect(origin.x + 13 + (481 - 120) / 2, origin.y + 82 + (565 - 80) / 2,
                                     120, 80));
}

TEST_F(MainFrameTest, CloseQuestionAnsweredNoKeepsTheFrame) {
  m_nAnswer = wxNO;
  EXPECT_FALSE(m_pFrame->Close());
  // A frame's destruction is carried out later from the event loop, so the events must run before
  // m_bDestroyed can prove that it stayed.
  ASSERT_TRUE(SettleEvents());
  EXPECT_FALSE(m_bDestroyed);
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], "Are you sure to exit?");
  EXPECT_EQ(m_styles[0], wxYES_NO | wxICON_QUESTION);
}

TEST_F(MainFrameTest, CloseQuestionAnsweredYesDestroysViewThenFrame) {
  m_nAnswer = wxYES;
  EXPECT_TRUE(m_pFrame->Close());
  // The view and the logo are gone as soon as Close returns, while the frame object lives until
  // the event loop deletes it. That is why m_pFrame can still be asked here, before the wait.
  EXPECT_EQ(m_pFrame->GetView(), nullptr);
  EXPECT_EQ(m_pFrame->GetLogoWnd(), nullptr);
  EXPECT_TRUE(RunEventsUntil([this] { return m_bDestroyed; }));
}

TEST_F(MainFrameTest, EscapeInAnotherWindowReachesTheViewAndAsks) {
  m_nAnswer = wxNO;
  // A key pressed in a window of the frame other than the view.
  wxWindow* pButton = m_pFrame->GetView()->FindWindow(CChildView::ID_HELP);
  ASSERT_NE(pButton, nullptr);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(pButton);
  // wxWidgets does not hand a key-down on to parent windows by itself, so the question appears
  // only if the program forwards the key from the button.
  pButton->GetEventHandler()->ProcessEvent(key);
  ASSERT_TRUE(RunEventsUntil([this] { return !m_questions.empty(); }));
  EXPECT_EQ(m_questions[0], "Are you sure to exit?");
  EXPECT_FALSE(m_bDestroyed);
}

TEST_F(MainFrameTest, MoveDragFollowsTheMouseAndTheLogoFollows) {
  wxRect rc = m_pFrame->GetRect();
  // The point lies well inside the view, away from the border zones, so the drag moves the frame
  // and leaves its size alone.
  Drag(rc.x + 500, rc.y + 400, -120, -60);
  ASSERT_TRUE(RunEventsUntil([&] { return m_pFrame->GetPosition() == rc.GetPosition() + wxPoint(-120, -60); }))
      << m_pFrame->GetPosition().x << "," << m_pFrame->GetPosition().y;
  EXPECT_EQ(m_pFrame->GetSize(), rc.GetSize());
  // The logo has its own screen position, which may arrive after the frame's, hence a second wait.
  EXPECT_TRUE(RunEventsUntil([&] {
    return m_pFrame->GetLogoWnd()->GetPosition() == m_pFrame->GetPosition() - wxPoint(5, 5);
  }));
}

TEST_F(MainFrameTest, MoveDragToMinusOneGoesThere) {
  // -1 is a place like any other (the toolkit reads it as "keep" unless told).
  wxRect rc = m_pFrame->GetRect();
  // The travel is worked out to land exactly there: a frame at (240, 212) is dragged by (-241,
  // -213).
  Drag(rc.x + 500, rc.y + 400, -1 - rc.x, -1 - rc.y);
  EXPECT_TRUE(RunEventsUntil([&] { return m_pFrame->GetPosition() == wxPoint(-1, -1); }))
      << m_pFrame->GetPosition().x << "," << m_pFrame->GetPosition().y;
}

TEST_F(MainFrameTest, RightEdgeDragStopsAtTheMinimumAndGrowsAgain) {
  wxRect rc = m_pFrame->GetRect();
  // GetRight is the last column inside the frame, so this point is column 797 of 800, within the
  // 8-pixel right edge. A width of 600 would result, and the minimum holds it at 800.
  Drag(rc.GetRight() - 2, rc.y + 300, -200, 0);
  EXPECT_EQ(m_pFrame->GetRect(), rc);
  // The first drag left the frame as it was, so rc still gives the place of the edge.
  Drag(rc.GetRight() - 2, rc.y + 300, 100, 0);
  EXPECT_TRUE(RunEventsUntil([&] { return m_pFrame->GetSize() == wxSize(900, 600); }))
      << m_pFrame->GetSize().x;
  EXPECT_EQ(m_pFrame->GetPosition(), rc.GetPosition());
}

TEST_F(MainFrameTest, BottomLeftCornerDragKeepsTheOppositeEdges) {
  // (The top-left corner lies under the docked logo window.)
  wxRect start(200, 150, 1000, 800);
  m_pFrame->SetSize(start);
  // The frame must have its new size before the mouse goes down, or the point would not lie in the
  // corner.
  ASSERT_TRUE(RunEventsUntil([&] { return m_pFrame->GetView()->GetSize() == wxSize(1000, 800); }));
  // The point is 10 pixels in from the left and bottom, inside the 16-pixel corner. The left edge
  // would go to 500 but stops at 1200 - 800 = 400; the height would be 500 but stops at 600, with
  // the top still at 150.
  Drag(start.x + 10, start.GetBottom() - 10, 300, -300);
  EXPECT_TRUE(RunEventsUntil([&] { return m_pFrame->GetRect() == wxRect(400, 150, 800, 600); }))
      << m_pFrame->GetRect().x << "," << m_pFrame->GetRect().y << " "
      << m_pFrame->GetRect().width << "x" << m_pFrame->GetRect().height;
}

TEST_F(MainFrameTest, DraggingTheLogoOutsideItsLinkMovesTheFrame) {
  wxRect rc = m_pFrame->GetRect();
  wxPoint logo = m_pFrame->GetLogoWnd()->GetPosition();
  Drag(logo.x + 250, logo.y + 20, 80, 50);
  EXPECT_TRUE(RunEventsUntil([&] { return m_pFrame->GetPosition() == rc.GetPosition() + wxPoint(80, 50); }))
      << m_pFrame->GetPosition().x << "," << m_pFrame->GetPosition().y;
  EXPECT_TRUE(RunEventsUntil([&] {
    return m_pFrame->GetLogoWnd()->GetPosition() == m_pFrame->GetPosition() - wxPoint(5, 5);
  }));
}

TEST_F(MainFrameTest, F1AndTheLogoLinkOpenTheirPagesInTheBrowser) {
  // xdg-open hands the address to $BROWSER outside a desktop session.
  TempDir dir;
  std::string log = dir / "opened.txt";
  std::string browser = dir.WriteFile("browser.sh", "#!/bin/sh\necho \"$1\" >> '" + log + "'\n");
  chmod(browser.c_str(), 0755);
  setenv("BROWSER", browser.c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  setenv("SNAPFIT_WEB_HOST", "127.0.0.1:8123", 1);

  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_F1;
  key.SetEventObject(m_pFrame->GetView());
  m_pFrame->GetView()->GetEventHandler()->ProcessEvent(key);
  // The page is opened by another process, so the log fills some time later. Waiting for the whole
  // line here also keeps the link's page second.
  EXPECT_TRUE(RunEventsUntil([&] { return ReadWholeFile(log) == "http://127.0.0.1:8123/quillmon/quillmon_e.html\n"; }))
      << ReadWholeFile(log);

  // A click at (167, 35) of the logo lies on its link.
  wxPoint logo = m_pFrame->GetLogoWnd()->GetPosition();
  pid_t pid = SpawnXdotool({"mousemove", std::to_string(logo.x + 167), std::to_string(logo.y + 35),
                            "click", "1"});
  EXPECT_EQ(WaitProcess(pid), 0);
  EXPECT_TRUE(RunEventsUntil([&] {
    return ReadWholeFile(log) ==
           "http://127.0.0.1:8123/quillmon/quillmon_e.html\nhttp://127.0.0.1:8123/index_e.html\n";
  })) << ReadWholeFile(log);
  // The frame stayed where it was: no drag.
  EXPECT_EQ(m_pFrame->GetLogoWnd()->GetPosition(), logo);
}
