// The window chrome: opacity, the paint pump, shapes, hint text, the logo
// window's link and version line, and the program's pictures.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/frame.h>

#include <string>

#include "guitest.h"
#include "helpwnd.h"
#include "lang.h"
#include "logownd.h"
#include "opacity.h"
#include "paintpump.h"
#include "pictures.h"
#include "resbitmap.h"
#include "roundshape.h"
#include "textwrap.h"
#include "webpages.h"

TEST(Opacity, PercentAndAlphaTruncate) {
  struct Case {
    int percent, alpha, back;
  } cases[] = {{50, 127, 49}, {0, 0, 0}, {100, 255, 100}, {101, 255, 100}, {-5, 0, 0}, {1, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PercentToAlpha(c.percent), c.alpha) << c.percent;
    EXPECT_EQ(AlphaToPercent(PercentToAlpha(c.percent)), c.back) << c.percent;
  }
}

TEST(Opacity, WindowsStayOpaqueWhereTheDisplayCannotShowIt) {
  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "opacity");
  bool bCan = CanShowWindowOpacity(pFrame);
  EXPECT_EQ(SetWindowOpacity(50, pFrame), bCan);
  int nPercent = -1;
  EXPECT_EQ(GetWindowOpacity(nPercent, pFrame), bCan);
  EXPECT_EQ(nPercent, bCan ? 49 : 100);
  // 100 makes a window opaque again and always succeeds where opacity works.
  EXPECT_EQ(SetWindowOpacity(100, pFrame), bCan);
  GetWindowOpacity(nPercent, pFrame);
  EXPECT_EQ(nPercent, 100);
  pFrame->Destroy();
}

TEST(PaintPump, PaintsWithoutRunningPostedWork) {
  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "pump", wxPoint(50, 50), wxSize(200, 100));
  int nPaints = 0;
  pFrame->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
    wxPaintDC dc(pFrame);
    ++nPaints;
  });
  pFrame->Show();
  ASSERT_TRUE(RunEventsUntil([&] { return nPaints > 0; }));
  bool bPostedRan = false;
  pFrame->CallAfter([&] { bPostedRan = true; });
  int nBefore = nPaints;
  pFrame->Refresh();
  for (int i = 0; i < 2000 && nPaints == nBefore; ++i) {
    PumpPaintMessages();
    wxMilliSleep(1);
  }
  EXPECT_GT(nPaints, nBefore);
  EXPECT_FALSE(bPostedRan);
  EXPECT_TRUE(RunEventsUntil([&] { return bPostedRan; }));
  pFrame->Destroy();
}

TEST(RoundShape, CornersAreCutAndEdgesKept) {
  for (int cx : {120, 800, 1001}) {
    for (int cy : {80, 600}) {
      std::vector<ShapeSpan> rows = RoundRectSpans(cx, cy, 30, 30);
      ASSERT_EQ(rows.size(), static_cast<size_t>(cy));
      EXPECT_GT(rows[0].nLeft, 8) << cx << "x" << cy;
      EXPECT_EQ(rows[0].nRight, cx - rows[0].nLeft);
      EXPECT_EQ(rows[cy - 1].nLeft, rows[0].nLeft);
      EXPECT_EQ(rows[cy / 2].nLeft, 0);
      EXPECT_EQ(rows[cy / 2].nRight, cx);
      wxRegion region = MakeRoundRectRegion(cx, cy);
      EXPECT_FALSE(region.Contains(0, 0));
      EXPECT_FALSE(region.Contains(cx - 1, cy - 1));
      EXPECT_TRUE(region.Contains(cx / 2, 0));
      EXPECT_TRUE(region.Contains(0, cy / 2));
      EXPECT_TRUE(region.Contains(cx - 1, cy / 2));
    }
  }
  EXPECT_TRUE(RoundRectSpans(0, 10, 30, 30).empty());
}

TEST(TextWrap, BreaksAtLineFeedsSpacesAndBetweenCharacters) {
  // One unit per character.
  auto measure = [](const wxString& s) { return static_cast<int>(s.length()); };
  std::vector<wxString> lines = WrapText(wxString::FromUTF8("ab\ncd"), 10, measure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "cd");
  lines = WrapText("Drag-and-drop Jpeg files", 14, measure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Drag-and-drop");
  EXPECT_EQ(lines[1], "Jpeg files");
  // Text without spaces breaks between characters; 。 stays with its line.
  lines = WrapText(wxString::FromUTF8("縮小の設定をしてください。"), 6, measure);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], wxString::FromUTF8("縮小の設定を"));
  EXPECT_EQ(lines[1], wxString::FromUTF8("してくださ"));
  EXPECT_EQ(lines[2], wxString::FromUTF8("い。"));
}

// Japanese wraps by Pango's line-breaking rules: a katakana word stays
// whole where a line can end before it, a small kana or a closing mark never
// starts a line, and a Latin word is never split while a break is at hand.
TEST(TextWrap, JapaneseBreaksByItsRulesNotByCharacterCount) {
  auto measure = [](const wxString& s) { return static_cast<int>(s.length()); };
  const struct {
    const char* text;
    int width;
    std::vector<const char*> lines;
  } cases[] = {
      // The drop hint's first line: not "JPEGファイルをドラッ" / "グアンドドロップで".
      {"JPEGファイルをドラッグアンドドロップで", 12, {"JPEGファイルを", "ドラッグアンドドロップで"}},
      // "ファイル" stays whole.
      {"画像ファイルを追加", 5, {"画像", "ファイルを", "追加"}},
      // No line starts with ッ or 。.
      {"ドラッグ。", 2, {"ド", "ラッ", "グ。"}},
      {"Drag-and-drop Jpeg files", 14, {"Drag-and-drop", "Jpeg files"}},
  };
  for (const auto& c : cases) {
    std::vector<wxString> expected;
    for (const char* line : c.lines) expected.push_back(wxString::FromUTF8(line));
    EXPECT_EQ(WrapText(wxString::FromUTF8(c.text), c.width, measure), expected) << c.text;
  }
}

namespace {

// The lowest row of dark pixels in the bitmap's columns x0..x1.
int LowestInk(const wxBitmap& bmp, int x0, int x1) {
  wxImage img = bmp.ConvertToImage();
  for (int y = img.GetHeight() - 1; y >= 0; --y) {
    for (int x = x0; x < x1; ++x) {
      if (img.GetRed(x, y) < 128) return y;
    }
  }
  return -1;
}

}  // namespace

TEST(TextWrap, LinesWithJapaneseSitOnTheSameBaselines) {
  // The row text's font; Japanese glyphs come from a fallback face with a
  // taller top part.
  wxFont font(wxFontInfo(wxSize(0, 14)).FaceName("Arial"));
  auto draw = [&](const std::vector<wxString>& lines, wxBitmap& bmp) {
    bmp.Create(300, 100, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    DrawTextLines(dc, lines, 0, 10, dc.GetCharHeight());
    dc.SelectObject(wxNullBitmap);
  };
  wxBitmap latin, mixed;
  // "H" first in each line: its foot is the baseline.
  draw({"H", "H"}, latin);
  draw({wxString::FromUTF8("H/写真/旅行.jpg"), "H"}, mixed);
  wxMemoryDC probe;
  probe.SetFont(font);
  const int nH = probe.GetTextExtent("H").x;
  const int nLineH = probe.GetCharHeight();
  // First line: only the rows above the second line; second line: its own.
  wxBitmap latinTop = latin.GetSubBitmap(wxRect(0, 0, 300, 10 + nLineH));
  wxBitmap mixedTop = mixed.GetSubBitmap(wxRect(0, 0, 300, 10 + nLineH));
  EXPECT_EQ(LowestInk(mixedTop, 0, nH), LowestInk(latinTop, 0, nH));
  EXPECT_EQ(LowestInk(mixed, 0, nH), LowestInk(latin, 0, nH));
}

TEST(LogoWnd, LinkAreaAndVersionLine) {
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{0, 0, true}, {167, 35, true}, {168, 35, false}, {167, 36, false}, {-1, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(IsInLogoLinkArea(c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_EQ(FormatVersionLine("Brindlecove Snapfit", 0x00010000, 0x00010000),
            "Brindlecove Snapfit Version 1.0.1.0");
  EXPECT_EQ(FormatVersionLine("x", 0xFFFF0002, 0x00030004), "x Version 65535.2.3.4");
  EXPECT_EQ(FormatHomePageUrl(platform::LANGID_JAPANESE), "http://127.0.0.1:8123/index_j.html");
  EXPECT_EQ(FormatHomePageUrl(platform::LANGID_ENGLISH), "http://127.0.0.1:8123/index_e.html");
  EXPECT_EQ(FormatProductPageUrl(platform::LANGID_JAPANESE),
            "http://127.0.0.1:8123/quillmon/quillmon.html");
  EXPECT_EQ(FormatProductPageUrl(platform::LANGID_ENGLISH),
            "http://127.0.0.1:8123/quillmon/quillmon_e.html");
}

TEST(LogoWnd, DocksFivePixelsAboveAndLeftOfTheView) {
  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(300, 200), wxSize(400, 300),
                             wxBORDER_NONE);
  auto* pView = new wxWindow(pFrame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  auto* pLogo = new CLogoWnd(pFrame, "Brindlecove Snapfit Version 1.0.1.0");
  pFrame->Show();
  pLogo->Show();
  pLogo->DockToView(pView);
  EXPECT_EQ(pLogo->GetRect(), wxRect(295, 195, 380, 50));
  EXPECT_TRUE(pLogo->HasPicture());
  pFrame->Destroy();
  EXPECT_TRUE(WaitDestroyed(pFrame));
}

TEST(LogoWnd, DragEndsWhereThePointerWasLetGoAlsoWhenTheProgramWasBusy) {
  // The press, the moves and the release all wait in the queue, as they do
  // on a loaded machine: the owner still travels the whole way, measured
  // from where the press happened.
  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(300, 200), wxSize(400, 300),
                             wxBORDER_NONE);
  auto* pView = new wxWindow(pFrame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  auto* pLogo = new CLogoWnd(pFrame, "Brindlecove Snapfit Version 1.0.1.0");
  bool bPainted = false;
  pLogo->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    bPainted = true;
    e.Skip();
  });
  pFrame->Show();
  pLogo->Show();
  pLogo->DockToView(pView);
  ASSERT_TRUE(RunEventsUntil([&] { return bPainted && pFrame->GetPosition() == wxPoint(300, 200); }));
  const int x = 295 + 250;
  const int y = 195 + 20;
  RunXdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "mousemove",
              std::to_string(x + 40), std::to_string(y + 25), "mousemove", std::to_string(x + 80),
              std::to_string(y + 50), "mouseup", "1"});
  EXPECT_TRUE(RunEventsUntil([&] { return pFrame->GetPosition() == wxPoint(380, 250); }))
      << pFrame->GetPosition().x << "," << pFrame->GetPosition().y;
  // And it stays there once every event of the drag is handled.
  ASSERT_TRUE(SettleEvents());
  EXPECT_EQ(pFrame->GetPosition(), wxPoint(380, 250));
  pFrame->Destroy();
  EXPECT_TRUE(WaitDestroyed(pFrame));
}

namespace {

class CRecordingDropTarget : public wxFileDropTarget {
 public:
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override {
    m_pt = wxPoint(x, y);
    m_files = files;
    return true;
  }
  wxPoint m_pt;
  wxArrayString m_files;
};

}  // namespace

TEST(HelpWnd, DropsGoToTheViewAndTheTextComesFromTheTable) {
  auto* pFrame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(100, 100), wxSize(400, 300),
                             wxBORDER_NONE);
  auto* pView = new wxWindow(pFrame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  auto* pTarget = new CRecordingDropTarget;
  pView->SetDropTarget(pTarget);
  auto* pHint = new CHelpWnd(139, pView);
  EXPECT_EQ(pHint->GetText(),
            wxString::FromUTF8("JPEGファイルをドラッグアンドドロップで\n追加してください。"));
  EXPECT_EQ(CHelpWnd(99999, pView).GetText(), "");
  pFrame->Show();
  pHint->SetSize(150, 150, 120, 80);
  pHint->Show();
  ASSERT_TRUE(RunEventsUntil([pHint] { return pHint->IsShownOnScreen(); }));
  wxArrayString files;
  files.Add("/photos/a.jpg");
  auto* pHintTarget = dynamic_cast<wxFileDropTarget*>(pHint->GetDropTarget());
  ASSERT_NE(pHintTarget, nullptr);
  EXPECT_TRUE(pHintTarget->OnDropFiles(10, 20, files));
  EXPECT_EQ(pTarget->m_files, files);
  EXPECT_EQ(pTarget->m_pt, wxPoint(60, 70));
  pFrame->Destroy();
  EXPECT_TRUE(WaitDestroyed(pFrame));
}

TEST(Pictures, EveryPictureDecodesAtItsSize) {
  struct Case {
    int id, w, h;
  } cases[] = {{130, 380, 50}, {132, 110, 54}, {133, 320, 72}, {134, 220, 54}, {135, 40, 54},
               {136, 68, 51},  {219, 38, 34},  {222, 220, 54}, {223, 320, 72}, {224, 110, 54},
               {5300, 32, 32}, {5301, 32, 32}};
  for (const Case& c : cases) {
    const platform::EmbeddedResource* pRes = quillmon::FindPicture(c.id);
    ASSERT_NE(pRes, nullptr) << c.id;
    // 8 bits per pixel, RLE8 compression.
    ASSERT_GT(pRes->cbSize, 54u);
    EXPECT_EQ(pRes->pData[28], 8) << c.id;
    EXPECT_EQ(pRes->pData[30], 1) << c.id;
    wxImage image = LoadResourceImage(c.id);
    ASSERT_TRUE(image.IsOk()) << c.id;
    EXPECT_EQ(image.GetSize(), wxSize(c.w, c.h)) << c.id;
  }
  EXPECT_FALSE(LoadResourceImage(1).IsOk());
  EXPECT_TRUE(LoadResourceCursor(quillmon::IDC_OPEN_HAND).IsOk());
  // The title buttons keep the transparent key around their symbols.
  wxImage title = LoadResourceImage(quillmon::IDR_TITLE_BTNS);
  EXPECT_EQ(wxColour(title.GetRed(0, 0), title.GetGreen(0, 0), title.GetBlue(0, 0)),
            TRANSPARENT_KEY);
}
