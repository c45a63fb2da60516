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
