// The resizer's program itself: single instance per user and PROF.DAT
// around a run. Each test runs a copy of quillmon.bin in a private folder
// (its program folder, which holds PROF.DAT) with a private lock folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

  pid_t Start(const char* pszLocale = "en_US.UTF-8", const std::vector<std::string>& arrArgs = {}) {
    std::vector<std::string> args{m_strProgram};
    args.insert(args.end(), arrArgs.begin(), arrArgs.end());
    return SpawnProgram(args, {std::string("LC_ALL=") + pszLocale, "XDG_RUNTIME_DIR=" + m_dir.path(),
                               "SNAPFIT_TRACE=" + Trace()});
  }

  std::string Trace() const { return m_dir / "trace.log"; }

  // Whether the trace holds the line, once it does or 20 seconds have passed.
  bool WaitForTrace(const std::string& strLine) const {
    return RunEventsUntil(
        [&] { return ("\n" + ReadWholeFile(Trace())).find("\n" + strLine + "\n") != std::string::npos; },
        20000);
  }

  // The paths IMG.DAT lists (records of 512 bytes, each a path padded with NULs).
  std::vector<std::string> ImageList() const {
    const std::string bytes = ReadWholeFile(m_dir / "IMG.DAT");
    std::vector<std::string> paths;
    for (size_t at = 0; at + 512 <= bytes.size(); at += 512)
      paths.push_back(bytes.substr(at, bytes.find('\0', at) - at));
    return paths;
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
    // The click waits out the start-up animation.
    ASSERT_TRUE(run.WaitForTrace(c.bEntry ? "started 1" : "started 0")) << ReadWholeFile(run.Trace());
    RunXdotool({"mousemove", std::to_string(left + c.x), std::to_string(top + c.y),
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

// The task bar and the window switcher show the program's icon, not a
// generic one, and can match the window to the menu entry by its class.
TEST(QuillmonApp, WindowCarriesTheProgramIconAndClass) {
  QuillmonRun run;
  run.m_pidFirst = run.Start();
  ASSERT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  std::string window = RunXdotool({"search", "--onlyvisible", "--name", "^Brindlecove Snapfit$"});
  window = window.substr(0, window.find('\n'));
  std::string props;
  if (FILE* p = popen(("xprop -id " + window + " WM_CLASS _NET_WM_ICON").c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p) != nullptr) props += buf;
    pclose(p);
  }
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"quillmon.bin\""), std::string::npos) << props.substr(0, 200);
  for (const char* size : {"Icon (16 x 16)", "Icon (32 x 32)", "Icon (48 x 48)"})
    EXPECT_NE(props.find(size), std::string::npos) << size;
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
}

TEST(QuillmonApp, JapaneseSystemTitlesTheWindowInJapanese) {
  QuillmonRun run;
  run.m_pidFirst = run.Start("ja_JP.UTF-8");
  EXPECT_EQ(QuillmonRun::CountWindows("スナップフィット"), 1);
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
}

// Real photographs for the command-line tests: a folder with one photo and
// a file that is no photo, and a photo beside it.
struct PhotoFolder {
  PhotoFolder() {
    m_dir.MakeFolder("album");
    std::filesystem::copy_file("/usr/share/backgrounds/Wine_by_Jakkub_Mede.jpg", m_dir / "wine.jpg");
    std::filesystem::copy_file("/usr/share/backgrounds/friends_by_Aitzol_Berasategi.jpg",
                               m_dir / "album/friends.jpg");
    m_dir.WriteFile("album/notes.txt", "not a photo");
  }
  TempDir m_dir;
};

// "quillmon.bin photo.jpg folder/": the files join the list as a drop adds
// them (the folder gathered, the other file passed over), after the start-up
// work has read the list; a relative name is taken from the working folder.
TEST(QuillmonApp, FilesOnTheCommandLineJoinTheList) {
  PhotoFolder photos;
  QuillmonRun run;
  const std::string relative =
      std::filesystem::relative(photos.m_dir / "wine.jpg", std::filesystem::current_path()).string();
  ASSERT_NE(relative[0], '/');
  run.m_pidFirst = run.Start("en_US.UTF-8", {relative, photos.m_dir / "album/"});
  ASSERT_TRUE(run.WaitForTrace("drop-end 2")) << ReadWholeFile(run.Trace());
  EXPECT_LT(ReadWholeFile(run.Trace()).find("started 0"), ReadWholeFile(run.Trace()).find("drop-end 2"));
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
  EXPECT_EQ(run.ImageList(), (std::vector<std::string>{photos.m_dir / "wine.jpg", photos.m_dir / "album/friends.jpg"}));
}

// A second start with files hands them to the running window, which adds
// them; the second start ends with status 0. Without files it only brings
// the first forward (QuillmonApp.SecondStartEndsAndLeavesTheProfileToTheFirst).
TEST(QuillmonApp, SecondStartWithFilesAddsThemToTheFirstWindow) {
  PhotoFolder photos;
  QuillmonRun run;
  run.m_pidFirst = run.Start();
  ASSERT_TRUE(run.WaitForTrace("started 0"));
  run.m_pidSecond = run.Start("en_US.UTF-8", {photos.m_dir / "wine.jpg"});
  EXPECT_EQ(WaitProcess(run.m_pidSecond), 0);
  ASSERT_TRUE(run.WaitForTrace("drop-end 1")) << ReadWholeFile(run.Trace());
  // Another request while the first is running adds to the same list.
  run.m_pidSecond = run.Start("en_US.UTF-8", {photos.m_dir / "album"});
  EXPECT_EQ(WaitProcess(run.m_pidSecond), 0);
  ASSERT_TRUE(run.WaitForTrace("drop-end 2")) << ReadWholeFile(run.Trace());
  EXPECT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  EXPECT_EQ(QuillmonRun::Stop(run.m_pidFirst), 0);
  EXPECT_EQ(run.ImageList(), (std::vector<std::string>{photos.m_dir / "wine.jpg", photos.m_dir / "album/friends.jpg"}));
}

// "Open With" from a file manager, as the menu entry runs it: the launcher
// with a file starts the resizer with it; a second "Open With" while the
// launcher still waits for its resizer hands the file on to that window.
TEST(QuillmonApp, OpenWithThroughTheLauncherAddsToTheRunningWindow) {
  PhotoFolder photos;
  QuillmonRun run;
  std::filesystem::copy_file(KICKER_BIN, run.m_dir / "kicker");
  const std::vector<std::string> env = {"LC_ALL=en_US.UTF-8", "XDG_RUNTIME_DIR=" + run.m_dir.path(),
                                        "SNAPFIT_TRACE=" + run.Trace(), "SNAPFIT_ONLINE=0"};
  pid_t kicker = SpawnProgram({run.m_dir / "kicker", photos.m_dir / "wine.jpg"}, env);
  ASSERT_GT(kicker, 0);
  ASSERT_TRUE(run.WaitForTrace("drop-end 1")) << ReadWholeFile(run.Trace());
  pid_t second = SpawnProgram({run.m_dir / "kicker", photos.m_dir / "album/friends.jpg"}, env);
  EXPECT_EQ(WaitProcess(second), 0);
  EXPECT_TRUE(run.WaitForTrace("drop-end 2")) << ReadWholeFile(run.Trace());
  EXPECT_EQ(QuillmonRun::CountWindows("Brindlecove Snapfit"), 1);
  // The launcher ends with the resizer it waits for.
  std::string pids;
  if (FILE* p = popen(("pgrep -n -f '^" + run.m_strProgram + "'").c_str(), "r")) {
    char buf[64];
    while (fgets(buf, sizeof buf, p) != nullptr) pids += buf;
    pclose(p);
  }
  ASSERT_FALSE(pids.empty());
  kill(static_cast<pid_t>(std::atoi(pids.c_str())), SIGTERM);
  EXPECT_EQ(WaitProcess(kicker), 0);
  EXPECT_EQ(run.ImageList(), (std::vector<std::string>{photos.m_dir / "wine.jpg", photos.m_dir / "album/friends.jpg"}));
}
