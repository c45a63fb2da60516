// The resizer's program itself: single instance per user and PROF.DAT
// around a run. Each test runs a copy of quillmon.bin in a private folder
// (its program folder, which holds PROF.DAT) with a private lock folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <wx/frame.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "guitest.h"
#include "img.h"
#include "tempdir.h"

namespace {

class QuillmonRun {
 public:
  QuillmonRun() {
    m_strProgram = m_dir / "quillmon.bin";
    std::filesystem::copy_file(QUILLMON_BIN, m_strProgram);
  }
  ~QuillmonRun() {
    for (pid_t pid : {m_pidFirst, m_pidSecond}) {
      if (pid > 0 && WaitProcess(pid, 0) < 0) {
        kill(pid, SIGKILL);
        WaitProcess(pid);
      }
    }
  }

  pid_t Start(const char* pszLocale = "en_US.UTF-8") {
    return SpawnProgram({m_strProgram},
                        {std::string("LC_ALL=") + pszLocale, "XDG_RUNTIME_DIR=" + m_dir.path()});
  }

  // Number of shown windows titled exactly strTitle, once it is at least nAtLeast
  // or 10 seconds have passed.
  static int CountWindows(const std::string& strTitle, int nAtLeast = 1) {
    int n = 0;
    RunEventsUntil([&] {
      std::string out = RunXdotool({"search", "--onlyvisible", "--name", "^" + strTitle + "$"});
      n = static_cast<int>(std::count(out.begin(), out.end(), '\n'));
      return n >= nAtLeast;
    });
    return n;
  }

  // Asks the running copy to stop (as a session end does) and waits.
  static int Stop(pid_t pid) {
    kill(pid, SIGTERM);
    return WaitProcess(pid);
  }

  std::string Profile() const { return ReadWholeFile(m_dir / "PROF.DAT"); }

  TempDir m_dir;
  std::string m_strProgram;
  pid_t m_pidFirst = -1;
  pid_t m_pidSecond = -1;
};

// Whether the top-level window named strBelow lies below the one named
// strAbove (xwininfo lists the root's children from the top down).
bool IsStackedBelow(const std::string& strBelow, const std::string& strAbove) {
  std::string out;
  if (FILE* p = popen("xwininfo -root -children", "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  size_t below = out.find("\"" + strBelow + "\": (");
  size_t above = out.find("\"" + strAbove + "\": (");
  return below != std::string::npos && above != std::string::npos && above < below;
}

std::string ProfileBytes(unsigned char quality, unsigned char joinly) {
  std::string bytes(1024, '\0');
  bytes[1] = static_cast<char>(quality);
  bytes[3] = static_cast<char>(joinly);
  bytes[500] = '\x5a';
  return bytes;
}

}  // namespace

TEST(QuillmonApp, SecondStartEndsAndLeavesTheProfileToTheFirst) {
  QuillmonRun run;
  const std::string original = ProfileBytes(55, 1);
  run.m_dir.WriteFile("PROF.DAT", original);
  run.m_pidFirst = run.Start();
  ASSERT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);

  // Another window covers the running copy.
  auto* pCover = new wxFrame(nullptr, wxID_ANY, "cover", wxPoint(0, 0), wxSize(1600, 1200));
  pCover->Show();
  ASSERT_TRUE(RunEventsUntil([] { return IsStackedBelow("Brindlecove Snapfit", "cover"); }));

  run.m_pidSecond = run.Start();
  EXPECT_GE(WaitProcess(run.m_pidSecond), 0) << "the second copy did not end";
  EXPECT_TRUE(RunEventsUntil([] { return IsStackedBelow("cover", "Brindlecove Snapfit"); }))
      << "the running copy did not come forward";
  pCover->Destroy();
  EXPECT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  EXPECT_EQ(run.Profile(), original);

  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
  EXPECT_EQ(run.Profile(), original);
}

// A request to stop while a modal dialog runs (a GTK message box, or the
// settings dialog of the program's own) ends the dialog first: the program
// ends normally and writes its state files.
TEST(QuillmonApp, StopWhileAModalDialogRunsEndsIt) {
  struct Case {
    const char* pszName;
    bool bEntry;         // IMG.DAT lists one picture
    int x, y;            // click in the main window
    const char* pszDialog;
  };
  // The settings button of an 800 by 600 view.
  const Case cases[] = {
      {"message box", false, 599, 201, "Brindlecove Snapfit"},
      {"settings dialog", true, 599, 201, "Resize Settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    QuillmonRun run;
    std::string imgdat;
    if (c.bEntry) {
      CImg img;
      ASSERT_TRUE(img.Create(64, 48));
      std::string photo = run.m_dir / "a.jpg";
      ASSERT_NE(img.SaveJpeg(photo, 90), 0);
      imgdat = photo + std::string(512 - photo.size(), '\0');
      run.m_dir.WriteFile("IMG.DAT", imgdat);
    }
    run.m_pidFirst = run.Start();
    ASSERT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
    std::string geometry = RunXdotool({"search", "--onlyvisible", "--name",
                                       "^Brindlecove Snapfit$", "getwindowgeometry"});
    int left = 0, top = 0;
    size_t at = geometry.find("Position: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    ASSERT_EQ(sscanf(geometry.c_str() + at, "Position: %d,%d", &left, &top), 2);
    // The click waits out the start-up animation (about 1.8 s).
    RunXdotool({"sleep", "2.5", "mousemove", std::to_string(left + c.x), std::to_string(top + c.y),
                "sleep", "0.2", "click", "1"});
    int nWindows = std::string(c.pszDialog) == "Brindlecove Snapfit" ? 2 : 1;
    ASSERT_EQ(QuillmonRun::CountWindows(c.pszDialog, nWindows), nWindows);
    EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
    EXPECT_EQ(run.Profile().size(), 1024u);
    EXPECT_EQ(ReadWholeFile(run.m_dir / "IMG.DAT"), imgdat);
  }
}

TEST(QuillmonApp, FirstStartWritesTheProfileAtExit) {
  QuillmonRun run;
  run.m_pidFirst = run.Start();
  ASSERT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  EXPECT_EQ(run.Profile(), "") << "written before the end";
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
  std::string bytes = run.Profile();
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 80);
}

TEST(QuillmonApp, ReadOnlyProfileIsLeftAsItIs) {
  QuillmonRun run;
  const std::string original = ProfileBytes(0, 0);  // would be saved with 80
  std::string path = run.m_dir.WriteFile("PROF.DAT", original);
  chmod(path.c_str(), 0444);
  run.m_pidFirst = run.Start();
  ASSERT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
  EXPECT_EQ(run.Profile(), original);
}

TEST(QuillmonApp, JapaneseSystemTitlesTheWindowInJapanese) {
  QuillmonRun run;
  run.m_pidFirst = run.Start("ja_JP.UTF-8");
  EXPECT_EQ(QuillmonRun::CountWindows("すいすいフォト"), 1);
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
}
