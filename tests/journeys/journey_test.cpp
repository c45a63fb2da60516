// Journeys: the built programs driven the way a person uses them, on a desktop
// of their own with a window manager, in English and in Japanese. Input is
// real key presses and clicks from a second process; what the windows show
// is read from the program's trace (SNAPFIT_TRACE), its windows' places and
// stacking from the X server, its results from the files it writes. Each
// step leaves a screenshot and the trace in the test's output folder; a
// journey that fails keeps them (any journey, with SNAPFIT_KEEP_SHOTS set).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "imgdat.h"
#include "lateplacewm.h"
#include "resize.h"
#include "settingsfile.h"
#include "tempdir.h"
#include "viewlayout.h"

namespace fs = std::filesystem;

namespace {

// The real photographs the journeys use (installed by the setup script).
std::vector<std::string> PhotoSources() {
  std::vector<std::string> photos;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/share/backgrounds", ec)) {
    if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
  }
  std::sort(photos.begin(), photos.end());
  return photos;
}

struct Texts {
  const char* pszLocale;
  const char* pszSettingsTitle;
  const char* pszCloseQuestion;
  const char* pszAbortQuestion;
  const char* pszCompleted;
  const char* pszChooserTitle;
  const char* pszCountOneSelected;  // the count line's selected part for one row
  const char* pszProgressTitle;     // the progress window's (unshown) title
  const char* pszStopped;           // in the message that ends a stopped run
};

const Texts kEnglish = {"en_US.UTF-8",
                        "Resize Settings",
                        "Are you sure to exit?",
                        "Are you sure to abort?",
                        "The process has been completed.",
                        "Select folder in which you want to save resized images.",
                        "(1 selected)",
                        "Working",
                        "Stopped after "};
const Texts kJapanese = {"ja_JP.UTF-8",
                         "縮小の設定",
                         "終了しますか？",
                         "中止しますか？",
                         "処理が完了しました。",
                         "縮小した画像を保存するフォルダを選択してください。",
                         "中 1 個を選択しています",
                         "処理中",
                         "枚を処理したところで中止しました。"};

struct JourneyParam {
  const Texts* pTexts;
  Session session;
};

const char* SessionName(Session session) {
  switch (session) {
    case Session::BARE: return "NoWindowManager";
    case Session::OPENBOX: return "Openbox";
    case Session::WAYLAND: return "Wayland";
    case Session::WAYLAND_ONLY: return "WaylandWithoutXwayland";
  }
  return "";
}

std::string ParamName(const testing::TestParamInfo<JourneyParam>& info) {
  return std::string(info.param.pTexts == &kJapanese ? "Japanese" : "English") + SessionName(info.param.session);
}

void PrintTo(const JourneyParam& param, std::ostream* os) {
  *os << (param.pTexts == &kJapanese ? "Japanese" : "English") << " " << SessionName(param.session);
}

// Mnemonics of GTK's Yes and No buttons, the same in both languages.
constexpr const char* kYes = "alt+y";
constexpr const char* kNo = "alt+n";

class Journey : public testing::TestWithParam<JourneyParam> {
 protected:
  void SetUp() override {
    m_texts = *GetParam().pTexts;
    m_run = m_dir.MakeFolder("run");
    chmod(m_run.c_str(), 0700);
    m_pDesktop = std::make_unique<Desktop>(GetParam().session, m_run);
    ASSERT_TRUE(m_pDesktop->IsReady()) << "no X server or no session";
    m_prog = m_dir.MakeFolder("prog") + "/";
    for (const char* name : {"quillmon.bin", "kicker", "joinly", "qinstall"}) {
      fs::copy_file(std::string(PROGRAM_DIR) + "/" + name, m_prog + name);
    }
    m_photos = m_dir.MakeFolder("photos") + "/";
    for (const std::string& src : PhotoSources()) {
      fs::copy_file(src, m_photos + fs::path(src).filename().string());
    }
    ASSERT_GE(PhotoNames().size(), 10u) << "the photographs are missing; run tools/setup-debian.sh";
    m_home = m_dir.MakeFolder("home");
    m_trace = m_dir / "trace.txt";
    m_shots = MakeShotFolder(SHOT_DIR);
  }

  void TearDown() override {
    for (pid_t pid : m_started) EndProgram(pid);
    // Whatever the resizer started (the viewer) goes with the desktop.
    CommandOutput("pkill -KILL -f '^" + m_prog + "' 2>/dev/null");
    m_pDesktop.reset();
    KeepShotsOfFailure(m_shots, m_trace, HasFailure());
  }

  std::vector<std::string> Env(bool bOnline, const std::string& strWebHost = "127.0.0.1:9") const {
    std::vector<std::string> env = {
        "LC_ALL=" + std::string(m_texts.pszLocale), "HOME=" + m_home, "XDG_RUNTIME_DIR=" + m_run,
        "TMPDIR=" + m_dir.path(), "SNAPFIT_TRACE=" + m_trace,
        std::string("SNAPFIT_ONLINE=") + (bOnline ? "1" : "0"), "SNAPFIT_WEB_HOST=" + strWebHost,
        "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
    if (!m_strJobs.empty()) env.push_back("SNAPFIT_JOBS=" + m_strJobs);
    for (const std::string& var : m_pDesktop->ProgramEnv()) env.push_back(var);
    return env;
  }

  pid_t Start(const std::string& program, bool bOnline = false,
              const std::string& strWebHost = "127.0.0.1:9") {
    pid_t pid = StartProgram({m_prog + program}, Env(bOnline, strWebHost));
    if (pid > 0) m_started.push_back(pid);
    return pid;
  }

  // Starts the resizer and waits until its start-up work has restored
  // nEntries entries and its frame is on the screen.
  pid_t StartResizer(size_t nEntries, ScreenRect& frame, int nTimeoutMs = 30000) {
    pid_t pid = Start("quillmon.bin");
    EXPECT_FALSE(WaitTrace("started " + std::to_string(nEntries), 0, nTimeoutMs).empty());
    frame = FindFrame();
    EXPECT_GT(frame.width, 0);
    return pid;
  }

  std::vector<std::string> PhotoNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_photos)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The settings a previous run left.
  void SeedSettings(int nWidth, int nHeight, int nFileSizeKB, int nQuality = 80) {
    CResizeSettings settings;
    settings.m_nWidth = nWidth;
    settings.m_nHeight = nHeight;
    settings.m_nFileSizeKB = nFileSizeKB;
    settings.m_nQuality = nQuality;
    ASSERT_TRUE(SaveResizeSettings(m_prog + "RESIZE.DAT", settings));
  }

  // The list a previous run left: the first n photos.
  std::vector<std::string> SeedList(size_t n) {
    std::vector<std::string> paths = PhotoNames();
    paths.resize(std::min(n, paths.size()));
    EXPECT_TRUE(SaveImgDat(m_prog + "IMG.DAT", paths));
    return paths;
  }

  std::vector<std::string> TraceLines() const { return ReadTraceLines(m_trace); }

  // Waits for a trace line after the first nFrom lines that starts with
  // strPrefix (and satisfies pred); the line, or "" after nTimeoutMs.
  std::string WaitTrace(const std::string& strPrefix, size_t nFrom = 0, int nTimeoutMs = 30000,
                        const std::function<bool(const std::string&)>& pred = nullptr) const {
    return WaitTraceLine(m_trace, strPrefix, nFrom, nTimeoutMs, pred);
  }
  // Waits until pred holds for the trace's lines; whether it did within nTimeoutMs.
  bool WaitTraceLines(const std::function<bool(const std::vector<std::string>&)>& pred,
                      int nTimeoutMs = 10000) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (!pred(TraceLines())) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  size_t TraceMark() const { return TraceLines().size(); }
  // The trace so far, for a failure's message.
  std::string TraceText() const { return "the program's trace:\n" + ReadWholeFile(m_trace); }

  void Shot(const std::string& name) { Desktop::Screenshot(m_shots + "/" + name + ".png"); }

  // Waits until a window of that title shows and, where a window manager
  // runs, has become the active window, as it makes a new window. (Without
  // one, FocusNewWindow gives it the keys.) Whether it did within nTimeoutMs.
  bool WaitActive(const std::string& strTitle, int nTimeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    do {
      std::vector<unsigned long> windows = Desktop::WindowsNamed(strTitle);
      if (!windows.empty() && !m_pDesktop->HasWindowManager()) return true;
      if (!windows.empty()) {
        const unsigned long nActive = std::strtoul(Desktop::Xdotool({"getactivewindow"}).c_str(), nullptr, 10);
        if (std::find(windows.begin(), windows.end(), nActive) != windows.end()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  // One drag of the photos folder from a file manager's window to (tx, ty);
  // true when the window there said it takes the drop and the source saw it
  // taken. A refusal is logged with what lay under the pointer.
  bool DragPhotosTo(int tx, int ty, const ScreenRect& frame, int nTry) {
    const std::string status = m_dir / ("drag-status-" + std::to_string(nTry));
    pid_t source =
        StartProgram({DRAG_SOURCE, "20", "20", m_dir / "photos"}, {"SNAPFIT_DRAG_STATUS=" + status});
    if (source <= 0) return false;
    Desktop::Xdotool({"search", "--sync", "--onlyvisible", "--name", "snapfit drag source"});
    std::vector<unsigned long> sources = Desktop::WindowsNamed("snapfit drag source");
    if (sources.empty()) return false;
    ScreenRect from = Desktop::WindowRect(sources.front());
    Desktop::Xdotool({"mousemove", std::to_string(from.x + 40), std::to_string(from.y + 40), "sleep", "0.3",
                      "mousedown", "1", "sleep", "0.2", "mousemove", std::to_string(from.x + 70),
                      std::to_string(from.y + 70), "sleep", "0.2", "mousemove", std::to_string(tx - 20),
                      std::to_string(ty - 20), "sleep", "0.3", "mousemove", std::to_string(tx),
                      std::to_string(ty)});
    // The button is let go once the list has said it takes the drop, as a
    // person waits for the pointer to show it; a small move asks again.
    bool bAccepted = false;
    for (int i = 0; i < 100 && !bAccepted; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      bAccepted = ReadWholeFile(status).rfind("accepted", 0) == 0;
      if (!bAccepted && i % 10 == 9) {
        Desktop::Xdotool({"mousemove", std::to_string(tx + (i / 10) % 2), std::to_string(ty)});
      }
    }
    if (!bAccepted) {
      // What lay under the pointer, for the log.
      std::string where = Desktop::Xdotool({"getmouselocation"});
      if (!where.empty() && where.back() == '\n') where.pop_back();
      for (unsigned long w : Desktop::WindowsOfProcess(ResizerPid())) {
        ScreenRect r = Desktop::WindowRect(w);
        where += " | window " + std::to_string(w) + " at " + std::to_string(r.x) + "," +
                 std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
      }
      std::cout << "drag " << nTry << ": the list never said it takes the drop; frame at " << frame.x << ","
                << frame.y << ", pointer to " << tx << "," << ty << ": " << where << "\n"
                << TraceText() << std::endl;
      Shot("not-accepted-" + std::to_string(nTry));
    }
    Desktop::Xdotool({"sleep", "0.2", "mouseup", "1"});
    const int nExit = WaitForExit(source, 10000);
    if (nExit == -1) kill(source, SIGKILL);
    return bAccepted && nExit == 0;
  }

  // The resizer's frame: its window and its place on the screen.
  // A window manager may still move the frame after it is mapped, so the
  // place is taken once it has held still for a moment.
  ScreenRect FindFrame(int nWidth = 800, int nHeight = 600) {
    ScreenRect found;
    int nSame = 0;
    for (int i = 0; i < 100 && nSame < 3; ++i) {
      ScreenRect now;
      pid_t pid = ResizerPid();
      for (unsigned long w : Desktop::WindowsOfProcess(pid)) {
        ScreenRect r = Desktop::WindowRect(w);
        if (r.width == nWidth && r.height == nHeight) now = r;
      }
      const bool bSame = now.width > 0 && now.x == found.x && now.y == found.y;
      nSame = bSame ? nSame + 1 : 0;
      found = now;
      if (nSame < 3) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
  }

  // A list that makes a long run: every photo three times over, in folders
  // of their own, restored from IMG.DAT, with settings that resize them all.
  void SeedLongRun(std::vector<std::string>& paths) {
    for (int copy = 0; copy < 3; ++copy) {
      std::string folder = m_dir.MakeFolder("copy" + std::to_string(copy)) + "/";
      for (const std::string& photo : PhotoNames()) {
        std::string to = folder + fs::path(photo).filename().string();
        fs::copy_file(photo, to);
        paths.push_back(to);
      }
    }
    ASSERT_TRUE(SaveImgDat(m_prog + "IMG.DAT", paths));
    SeedSettings(1600, 1200, 195);
  }

  // The newest resizer. A process it is starting (the viewer, the browser)
  // carries the resizer's command line until it runs its own program, so a
  // match whose parent matches too is that child: its parent is the resizer.
  pid_t ResizerPid() const {
    const std::string strPattern = "'^" + m_prog + "quillmon.bin'";
    pid_t pid = static_cast<pid_t>(std::atoi(CommandOutput("pgrep -f -n " + strPattern).c_str()));
    if (pid <= 0) return pid;
    const pid_t parent =
        static_cast<pid_t>(std::atoi(CommandOutput("ps -o ppid= -p " + std::to_string(pid)).c_str()));
    std::istringstream all(CommandOutput("pgrep -f " + strPattern));
    for (pid_t other = 0; all >> other;) {
      if (other == parent) return parent;
    }
    return pid;
  }

  // The settings button where the view last placed it: it moves with the
  // settings text above it.
  CRect SettingsButton() const {
    CRect rc = ComputeViewLayout(800, 600).settingsButton;
    for (const std::string& line : TraceLines()) {
      int x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(line.c_str(), "settings-button %d %d %d %d", &x, &y, &w, &h) == 4) rc = CRect{x, y, x + w, y + h};
    }
    return rc;
  }

  // A point of the view's layout on the screen (the view fills the frame).
  static void ClickIn(const ScreenRect& frame, const CRect& rc) {
    Desktop::Click(frame.x + rc.left + rc.Width() / 2, frame.y + rc.top + rc.Height() / 2);
  }

  // The places of a dialog's numbered controls, as it traced them on opening,
  // and the dialog's client area on the screen.
  struct DialogPlaces {
    ScreenRect client;
    std::map<int, ScreenRect> controls;
  };
  DialogPlaces WaitDialog(const std::string& strTitle, size_t nFrom) {
    DialogPlaces places;
    if (WaitTrace("modal " + strTitle, nFrom).empty()) return places;
    std::vector<std::string> lines = TraceLines();
    size_t i = nFrom;
    while (i < lines.size() && lines[i] != "modal " + strTitle) ++i;
    for (++i; i < lines.size() && lines[i].rfind("control ", 0) == 0; ++i) {
      std::istringstream in(lines[i].substr(8));
      int id = 0;
      ScreenRect r;
      in >> id >> r.x >> r.y >> r.width >> r.height;
      places.controls[id] = r;
    }
    for (int n = 0; n < 100 && places.client.width == 0; ++n) {
      std::vector<unsigned long> windows = Desktop::WindowsNamed(strTitle);
      if (!windows.empty()) places.client = Desktop::WindowRect(windows.front());
      if (places.client.width == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Clicks go into it once it has the keys and is drawn.
    if (places.client.width > 0) {
      EXPECT_TRUE(WaitActive(strTitle)) << strTitle << " never took the keys";
      EXPECT_TRUE(Desktop::WaitStill(places.client));
    }
    return places;
  }
  // A click into a control, nDx pixels from its left edge (the middle when
  // negative), at its vertical middle.
  static void ClickControl(const DialogPlaces& places, int nId, int nDx = -1) {
    auto it = places.controls.find(nId);
    ASSERT_NE(it, places.controls.end()) << "control " << nId;
    const ScreenRect& r = it->second;
    Desktop::Click(places.client.x + r.x + (nDx < 0 ? r.width / 2 : nDx), places.client.y + r.y + r.height / 2);
  }
  // Replaces the text of an edit by typing.
  static void TypeInto(const DialogPlaces& places, int nId, const std::string& strText) {
    ClickControl(places, nId);
    Desktop::Key("ctrl+a");
    Desktop::Key("BackSpace");
    Desktop::Type(strText);
  }

  // Gives the keyboard to the newest shown window of that title, as a window
  // manager does when a window appears; without one, nothing else would.
  void FocusNewWindow(const std::string& strTitle) {
    std::vector<unsigned long> windows = Desktop::WindowsNamed(strTitle);
    if (m_pDesktop->HasWindowManager() || windows.empty()) return;
    Desktop::Xdotool({"windowfocus", std::to_string(windows.back())});
  }

  // Asks the running resizer to close as a person does (Escape, then Yes)
  // and waits for it to end.
  void CloseResizer(pid_t pid) {
    size_t mark = TraceMark();
    Desktop::Key("Escape");
    ASSERT_FALSE(WaitTrace(std::string("message ") + m_texts.pszCloseQuestion, mark).empty());
    PressUntilAnswered();
    const int nExit = WaitForExit(pid, 30000);
    if (nExit != 0) Shot("not-closed");
    EXPECT_EQ(nExit, 0);
  }

  // Presses strKey (Return unless told) in the message just traced until it ends. It is traced
  // when it is made; a compositor may give it the keys a moment after it
  // shows, and a person whose Return did nothing presses it again. Every
  // message takes the keys, under GNOME's window manager too (there a
  // message that followed the progress window once kept a grey title).
  void PressUntilAnswered(const std::string& strKey = "Return") {
    const size_t mark = TraceMark();
    for (int i = 0; i < 3; ++i) {
      Desktop::Key(strKey);
      if (!WaitTrace("modal-end", mark, 3000).empty()) return;
    }
    Shot("keys-not-taken");
    ADD_FAILURE() << "the message took no keys";
  }

  Texts m_texts{};
  TempDir m_dir;
  std::unique_ptr<Desktop> m_pDesktop;
  std::string m_prog, m_photos, m_run, m_home, m_trace, m_shots;
  // Save All's workers: as many as the machine has cores, unless a test
  // needs a run that lasts whatever the machine.
  std::string m_strJobs;
  std::vector<pid_t> m_started;
};

const ViewLayout kLayout = ComputeViewLayout(800, 600);

// A point of the view's own background: below the logo, above the list,
// left of the settings panel, and away from the edges.
constexpr int kBackgroundX = 300;
constexpr int kBackgroundY = 57;

// The pixel size and byte count in a preview caption "W×H, K KB (N byte)".
bool ParseCaption(const std::string& line, int& w, int& h, long& bytes) {
  std::smatch m;
  if (!std::regex_search(line, m, std::regex("(\\d+)×(\\d+), +[0-9.]+ KB \\((\\d+) byte\\)"))) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  bytes = std::stol(m[3]);
  return true;
}

// J1: the first start through the launcher. Off line: the frame and both
// hints. On line with a web host that cannot be reached: the same, and the
// sign-up viewer ends without ever showing a window.
TEST_P(Journey, FirstStartThroughTheLauncher) {
  for (bool bOnline : {false, true}) {
    SCOPED_TRACE(bOnline ? "online, unreachable host" : "offline");
    fs::remove(m_prog + "PROF.DAT");
    fs::remove(m_trace);
    pid_t kicker = Start("kicker", bOnline, "127.0.0.1:9");
    ASSERT_GT(kicker, 0);
    ASSERT_FALSE(WaitTrace("started 0").empty());
    ScreenRect frame = FindFrame();
    ASSERT_GT(frame.width, 0);
    // The frame, the logo and the two hints.
    EXPECT_GE(Desktop::WindowsOfProcess(ResizerPid()).size(), 4u);
    if (bOnline) {
      // The viewer was started; it ends without a window of its own.
      pid_t joinly = 0;
      for (int i = 0; i < 50 && joinly == 0; ++i) {
        joinly = static_cast<pid_t>(std::atoi(CommandOutput("pgrep -f -n '^" + m_prog + "joinly'").c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      bool bEnded = false;
      bool bShown = false;
      for (int i = 0; i < 300 && !bEnded; ++i) {
        // (The toolkit keeps small helper windows off the screen; they are
        // nothing a person sees.)
        for (unsigned long w : joinly > 0 ? Desktop::WindowsOfProcess(joinly) : std::vector<unsigned long>()) {
          ScreenRect r = Desktop::WindowRect(w);
          if (r.width > 10 && r.height > 10 && r.x + r.width > 0 && r.y + r.height > 0) bShown = true;
        }
        bEnded = CommandOutput("pgrep -f '^" + m_prog + "joinly'").empty();
        if (!bEnded) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      EXPECT_FALSE(bShown) << "the viewer showed a window";
      EXPECT_TRUE(bEnded) << "the viewer is still running";
    }
    Shot(bOnline ? "online" : "offline");
    // The launcher ends when the resizer it waits for ends.
    CloseResizer(kicker);
  }
}

// J2: a folder of photos dropped from another program; the last row reached
// with the scroll bar; a double click leaves the count line right.
TEST_P(Journey, DropAFolderAndScrollToTheLastRow) {
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  ASSERT_GT(frame.width, 0);
  const size_t nPhotos = PhotoNames().size();

  const int tx = frame.x + kLayout.list.left + kLayout.list.Width() / 2;
  const int ty = frame.y + kLayout.list.top + kLayout.list.Height() / 2;
  // A person whose drop did not take drags again; a refused drag is logged
  // (with what lay under the pointer), and three refusals fail.
  bool bTaken = false;
  for (int nTry = 1; nTry <= 3 && !bTaken; ++nTry) bTaken = DragPhotosTo(tx, ty, frame, nTry);
  ASSERT_TRUE(bTaken) << "the list refused three drags";
  const bool bDropped = !WaitTrace("drop-end " + std::to_string(nPhotos), 0, 60000).empty();
  Shot("dropped");
  ASSERT_TRUE(bDropped) << TraceText();

  // The scroll bar is there to be seen, not only while the pointer is over
  // the list: with the pointer away, the list's right edge is not the rows'
  // colour.
  Desktop::Xdotool({"mousemove", std::to_string(frame.x + 600), std::to_string(frame.y + 500)});
  // A person's look a while later: an overlay scroll bar would fade out
  // about a second after the pointer left, so the look comes after that
  // (what is checked is that nothing disappears, which has no moment).
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const long nEdge = Desktop::PixelAt(frame.x + kLayout.list.right - 5, frame.y + kLayout.list.top + 300);
  EXPECT_NE(nEdge, 0xE5EAEE) << "no scroll bar to be seen";
  EXPECT_NE(nEdge, -1);

  // The scroll bar runs down the list's right edge, its thumb at the top:
  // dragged down past the list's foot, it takes the list to its end.
  const int sx = frame.x + kLayout.list.right - 6;
  const ScreenRect rows{frame.x + kLayout.list.left, frame.y + kLayout.list.top, kLayout.list.Width() - 20,
                        kLayout.list.Height()};
  const std::string strTop = Desktop::Look(rows);
  Desktop::Xdotool({"mousemove", std::to_string(sx), std::to_string(frame.y + kLayout.list.top + 12), "sleep",
                    "0.3", "mousedown", "1", "sleep", "0.2", "mousemove", std::to_string(sx),
                    std::to_string(frame.y + kLayout.list.top + 100), "sleep", "0.2", "mousemove",
                    std::to_string(sx), std::to_string(frame.y + kLayout.list.bottom + 60), "sleep", "0.3",
                    "mouseup", "1"});
  // The rows have moved, and stand still.
  EXPECT_TRUE(Desktop::WaitChanged(rows, strTop)) << "the list did not scroll";
  EXPECT_TRUE(Desktop::WaitStill(rows));
  Shot("scrolled");
  size_t mark = TraceMark();
  Desktop::Click(frame.x + kLayout.list.left + 200, frame.y + kLayout.list.bottom - 30);
  EXPECT_EQ(WaitTrace("row-click ", mark), "row-click " + std::to_string(nPhotos - 1));
  EXPECT_FALSE(WaitTrace("count ", mark, 10000, [&](const std::string& line) {
                 return line.find(m_texts.pszCountOneSelected) != std::string::npos;
               }).empty());

  // A double click toggles a row twice; the count line says so.
  mark = TraceMark();
  const int rx = frame.x + kLayout.list.left + 200;
  const int ry = frame.y + kLayout.list.top + 50;
  // (The presses are as far apart as a double click allows, so the view
  // hears of the first before the second arrives.)
  Desktop::Xdotool({"mousemove", std::to_string(rx), std::to_string(ry), "sleep", "0.2", "click",
                    "--repeat", "2", "--delay", "250", "1"});
  // Both presses toggle the row; the count line then settles on one selected.
  EXPECT_TRUE(WaitTraceLines([&](const std::vector<std::string>& lines) {
    size_t nToggles = 0;
    for (size_t i = mark; i < lines.size(); ++i) nToggles += lines[i].rfind("row-toggle ", 0) == 0;
    return nToggles >= 2;
  })) << TraceText();
  std::string last;
  EXPECT_TRUE(WaitTraceLines([&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.rfind("count ", 0) == 0) last = line;
    }
    return last.find(m_texts.pszCountOneSelected) != std::string::npos;
  })) << last;
  Shot("double-click");
  CloseResizer(pid);
}

// J3: Custom size and a file-size limit typed into the settings dialog opened
// from the main window; the view then shows them, and the preview is under
// the limit.
TEST_P(Journey, TypeACustomSizeAndALimitIntoTheSettings) {
  SeedList(3);
  ScreenRect frame;
  pid_t pid = StartResizer(3, frame);
  ASSERT_GT(frame.width, 0);
  size_t mark = TraceMark();
  ClickIn(frame, SettingsButton());
  DialogPlaces dlg = WaitDialog(m_texts.pszSettingsTitle, mark);
  ASSERT_GT(dlg.client.width, 0);
  ClickControl(dlg, 1018, 8);  // Custom
  TypeInto(dlg, 1021, "1000");
  TypeInto(dlg, 1022, "700");
  ClickControl(dlg, 1010, 8);  // file size
  TypeInto(dlg, 1034, "150");
  // The dialog's preview of what was typed is drawn.
  Desktop::WaitStill(dlg.client);
  Shot("typed");
  mark = TraceMark();
  ClickControl(dlg, 5100);  // OK
  ASSERT_FALSE(WaitTrace("modal-end", mark).empty());

  std::string text = WaitTrace("settings-text ", mark, 30000, [](const std::string& line) {
    return line.find("1000") != std::string::npos && line.find("700") != std::string::npos &&
           line.find("150") != std::string::npos;
  });
  EXPECT_FALSE(text.empty()) << "the settings text does not show the typed values";
  int w = 0, h = 0;
  long bytes = 0;
  std::string caption = WaitTrace("preview-caption ", mark, 60000, [&](const std::string& line) {
    return ParseCaption(line, w, h, bytes);
  });
  Shot("settings-shown");
  ASSERT_FALSE(caption.empty());
  EXPECT_TRUE(w == 1000 || h == 700) << caption;
  EXPECT_LE(w, 1000) << caption;
  EXPECT_LE(h, 700) << caption;
  EXPECT_LE(bytes, 150 * 1024) << caption;
  CloseResizer(pid);
  std::optional<CResizeSettings> saved = LoadResizeSettings(m_prog + "RESIZE.DAT");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->m_nWidth, 1000);
  EXPECT_EQ(saved->m_nHeight, 700);
  EXPECT_EQ(saved->m_nFileSizeKB, 150);
}

// J4: Save All into a folder made in the folder chooser: every output is
// there, inside the size and under the limit; the sources are untouched.
TEST_P(Journey, SaveAllIntoAFolderMadeInTheChooser) {
  std::vector<std::string> sources = SeedList(4);
  SeedSettings(800, 600, 100);
  std::vector<std::string> before;
  for (const std::string& s : sources) before.push_back(ReadWholeFile(s));

  ScreenRect frame;
  pid_t pid = StartResizer(4, frame);
  ASSERT_GT(frame.width, 0);
  size_t mark = TraceMark();
  ClickIn(frame, kLayout.saveAll);
  // The chooser opens in the photos' folder; a typed path that does not
  // exist yet is made.
  ASSERT_EQ(WaitTrace("chooser ", mark), std::string("chooser ") + m_texts.pszChooserTitle + " | " +
                                             m_photos.substr(0, m_photos.size() - 1));
  Desktop::Xdotool({"search", "--sync", "--onlyvisible", "--name", m_texts.pszChooserTitle});
  ASSERT_TRUE(WaitActive(m_texts.pszChooserTitle)) << "the chooser never took the keys";
  Desktop::WaitStill();
  Shot("chooser");
  const std::string out = m_dir / "made in the chooser";
  Desktop::Key("ctrl+l");
  Desktop::Type(out);
  // The location field has taken the whole path (and its completion has
  // settled) before Return.
  Desktop::WaitStill();
  Desktop::Key("Return");
  ASSERT_FALSE(WaitTrace("batch-end 4 0", mark, 120000).empty());
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_texts.pszCompleted, mark).empty());
  Desktop::WaitStill();
  Shot("completed");
  // (No to opening the output folder.)
  Desktop::Key(kNo);

  ASSERT_TRUE(fs::is_directory(out));
  for (size_t i = 0; i < sources.size(); ++i) {
    const std::string output = out + "/" + fs::path(sources[i]).filename().string();
    SCOPED_TRACE(output);
    ASSERT_TRUE(fs::exists(output));
    auto [w, h] = PictureSize(output);
    EXPECT_TRUE(w == 800 || h == 600) << w << "x" << h;
    EXPECT_LE(w, 800);
    EXPECT_LE(h, 600);
    EXPECT_LE(fs::file_size(output), 100u * 1024u);
    EXPECT_EQ(ReadWholeFile(sources[i]), before[i]) << "a source changed";
  }
  CloseResizer(pid);
}

// J5: a long run. A click asks the stop question, which stands above the
// progress window, readable; No goes on, Yes stops the run.
class JourneyStop : public Journey {};
TEST_P(JourneyStop, StopALongRun) {
  std::vector<std::string> paths;
  ASSERT_NO_FATAL_FAILURE(SeedLongRun(paths));
  const std::string out = m_dir.MakeFolder("out");
  // Two workers, so the run outlasts both questions on a machine of many
  // cores too.
  m_strJobs = "2";

  ScreenRect frame;
  pid_t pid = StartResizer(paths.size(), frame, 120000);
  ASSERT_GT(frame.width, 0);
  size_t mark = TraceMark();
  ClickIn(frame, kLayout.saveAll);
  ASSERT_FALSE(WaitTrace("chooser ", mark).empty());
  Desktop::Xdotool({"search", "--sync", "--onlyvisible", "--name", m_texts.pszChooserTitle});
  ASSERT_TRUE(WaitActive(m_texts.pszChooserTitle)) << "the chooser never took the keys";
  Desktop::WaitStill();
  FocusNewWindow(m_texts.pszChooserTitle);
  Desktop::Key("ctrl+l");
  Desktop::Type(out);
  Desktop::Key("Return");
  ASSERT_FALSE(WaitTrace("batch-start", mark).empty());

  // A click on the frame's banner while the run goes on.
  auto askToStop = [&](const std::string& strShot) {
    size_t nMark = TraceMark();
    Desktop::Click(frame.x + 100, frame.y + 20);
    ASSERT_FALSE(WaitTrace(std::string("message ") + m_texts.pszAbortQuestion, nMark).empty());
    // The question is the window of the program that nothing covers, and it
    // lies above the progress window. (Looked for until it shows.)
    unsigned long question = 0;
    unsigned long progress = 0;
    // (The question is told from the progress window, which is of its size
    // too, only once that is known by its title.)
    for (int i = 0; i < 100 && (question == 0 || progress == 0); ++i) {
      for (unsigned long w : Desktop::WindowsNamed(m_texts.pszProgressTitle)) progress = w;
      question = 0;
      for (unsigned long w : progress != 0 ? Desktop::WindowsOfProcess(pid) : std::vector<unsigned long>()) {
        ScreenRect r = Desktop::WindowRect(w);
        if (w != progress && r.width < 800 && r.height >= 60 && r.height < 600) question = w;
      }
      if (question == 0 || progress == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (question != 0) Desktop::WaitStill(Desktop::WindowRect(question));
    Shot(strShot);
    ASSERT_NE(question, 0u) << "no question window";
    ASSERT_NE(progress, 0u) << "no progress window";
    if (!m_pDesktop->HasWindowManager()) Desktop::Xdotool({"windowfocus", std::to_string(question)});
    EXPECT_TRUE(m_pDesktop->IsUncovered(question)) << "the question is covered";
    std::vector<unsigned long> order = m_pDesktop->StackingOrder();
    auto q = std::find(order.begin(), order.end(), question);
    auto p = std::find(order.begin(), order.end(), progress);
    EXPECT_TRUE(q != order.end() && p != order.end() && q > p) << "the question is below the progress window";
  };
  askToStop("question-no");
  size_t mark2 = TraceMark();
  Desktop::Key(kNo);
  ASSERT_FALSE(WaitTrace("modal-end", mark2).empty());
  // The run goes on: further outputs arrive, and it has not ended.
  auto outputs = [&out] {
    size_t n = 0;
    for (auto it = fs::directory_iterator(out); it != fs::directory_iterator(); ++it) ++n;
    return n;
  };
  const size_t nAtNo = outputs();
  for (int i = 0; i < 300 && outputs() == nAtNo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GT(outputs(), nAtNo) << "no output after No";
  EXPECT_TRUE(WaitTrace("batch-end", mark2, 0).empty()) << "No stopped the run";
  askToStop("question-yes");
  Desktop::Key(kYes);
  std::string end = WaitTrace("batch-end", mark2, 60000);
  ASSERT_FALSE(end.empty());
  int nHandled = 0, nFailed = -1;
  std::istringstream(end.substr(10)) >> nHandled >> nFailed;
  EXPECT_LT(nHandled, static_cast<int>(paths.size())) << "Yes did not stop the run";
  EXPECT_EQ(nFailed, 0);
  // The end says it was a stop; its question (open the folder) is answered No.
  ASSERT_FALSE(WaitTrace("message ", mark2, 30000, [&](const std::string& line) {
                 return line.find(m_texts.pszStopped) != std::string::npos;
               }).empty()) << TraceText();
  const size_t mark3 = TraceMark();
  for (int i = 0; i < 3 && WaitTrace("modal-end", mark3, 3000).empty(); ++i) Desktop::Key(kNo);
  // Only whole outputs, one for each file handled.
  size_t nOutputs = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    ++nOutputs;
    EXPECT_GT(PictureSize(entry.path().string()).first, 0) << entry.path();
  }
  EXPECT_EQ(nOutputs, static_cast<size_t>(nHandled));
  CloseResizer(pid);
}

// J6: Escape in the settings dialog closes only the dialog; Escape with the
// focus in the list asks the close question, Return quits; the next start
// restores the list and the settings.
// A message over the empty list (Save All with nothing to save) stays above
// the drop hint, also once the frame is clicked while it is open.
TEST_P(Journey, TheDropHintStaysBeneathAMessage) {
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  ASSERT_GT(frame.width, 0);
  size_t mark = TraceMark();
  ClickIn(frame, kLayout.saveAll);
  ASSERT_FALSE(WaitTrace("message ", mark).empty());
  unsigned long message = 0;
  unsigned long hint = 0;
  for (int i = 0; i < 100 && (message == 0 || hint == 0); ++i) {
    for (unsigned long w : Desktop::WindowsOfProcess(pid)) {
      ScreenRect r = Desktop::WindowRect(w);
      if (r.width > 0 && r.width <= 200 && r.height >= 40 && r.height <= 120) hint = w;
      if (r.width > 200 && r.width < 800 && r.height >= 60 && r.height <= 300) message = w;
    }
    if (message == 0 || hint == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(message, 0u) << "no message window";
  ASSERT_NE(hint, 0u) << "no drop hint";
  Desktop::WaitStill(Desktop::WindowRect(message));
  auto above = [&] {
    std::vector<unsigned long> order = m_pDesktop->StackingOrder();
    auto m = std::find(order.begin(), order.end(), message);
    auto h = std::find(order.begin(), order.end(), hint);
    return m != order.end() && h != order.end() && m > h;
  };
  EXPECT_TRUE(above()) << "the hint lies over the message";
  // A click on the frame's banner activates the frame.
  Desktop::Click(frame.x + 100, frame.y + 20);
  Desktop::WaitStill();
  Shot("message-after-click");
  EXPECT_TRUE(above()) << "the hint came over the message";
  EXPECT_TRUE(m_pDesktop->IsUncovered(message));
  Desktop::Key("Return");
  ASSERT_FALSE(WaitTrace("modal-end", mark).empty()) << TraceText();
  CloseResizer(pid);
}

TEST_P(Journey, EscapeReturnAndTheNextStart) {
  std::vector<std::string> sources = SeedList(3);
  SeedSettings(640, 480, 0, 70);
  ScreenRect frame;
  pid_t pid = StartResizer(3, frame);
  ASSERT_GT(frame.width, 0);
  std::string settingsText = WaitTrace("settings-text ");
  ASSERT_FALSE(settingsText.empty());

  size_t mark = TraceMark();
  ClickIn(frame, SettingsButton());
  ASSERT_GT(WaitDialog(m_texts.pszSettingsTitle, mark).client.width, 0);
  Desktop::Key("Escape");
  ASSERT_FALSE(WaitTrace("modal-end " + std::string(m_texts.pszSettingsTitle), mark).empty());

  // A row click gives the list the focus; Escape there asks to close. The
  // click is handled after the Escape, so once it is traced, a question the
  // Escape had set off would have been traced before it.
  Desktop::Click(frame.x + kLayout.list.left + 200, frame.y + kLayout.list.top + 50);
  ASSERT_FALSE(WaitTrace("row-click ", mark).empty()) << TraceText();
  EXPECT_TRUE(WaitTrace("message ", mark, 0).empty()) << "Escape in the dialog reached the view";
  EXPECT_EQ(WaitForExit(pid, 0), -1);
  mark = TraceMark();
  Desktop::Key("Escape");
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_texts.pszCloseQuestion, mark).empty());
  // The pointing hand of the view's buttons (hot spot 6, 0) shows on the
  // question's buttons too, and only there.
  ScreenRect question;
  for (int i = 0; i < 100 && question.width == 0; ++i) {
    for (unsigned long w : Desktop::WindowsOfProcess(pid)) {
      ScreenRect r = Desktop::WindowRect(w);
      if (r.width < 800 && r.height >= 60 && r.height <= 300) question = r;
    }
    if (question.width == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GT(question.width, 0) << "no question window";
  Desktop::WaitStill(question);
  // The pointer's shape as it settles after a move (the program sets it as
  // the pointer arrives).
  auto hotSpotBecomes = [](bool bHand) {
    for (int i = 0; i < 50; ++i) {
      if ((Desktop::CursorHotSpot() == std::make_pair(6, 0)) == bHand) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  const ScreenRect& r = question;
  Desktop::Xdotool({"mousemove", std::to_string(r.x + r.width - 30), std::to_string(r.y + r.height - 20)});
  EXPECT_TRUE(hotSpotBecomes(true)) << "no pointing hand on the button";
  Desktop::Xdotool({"mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + 15)});
  EXPECT_TRUE(hotSpotBecomes(false)) << "the pointing hand stayed";
  Shot("close-question");
  Desktop::Key("Return");
  EXPECT_EQ(WaitForExit(pid, 30000), 0);

  // The next start shows the same list and settings.
  fs::remove(m_trace);
  pid = Start("quillmon.bin");
  ASSERT_FALSE(WaitTrace("started 3").empty());
  EXPECT_EQ(WaitTrace("settings-text "), settingsText);
  Shot("restarted");
  CloseResizer(pid);
}

// A screen 2 pixels narrower and taller than the frame: it starts at
// (-1, -1), partly off the screen, as centring gives.
TEST_P(JourneyStop, FrameStartsAtMinusOneOnAScreenTooSmall) {
  // Where the program puts it, not where a window manager would move it.
  if (GetParam().session != Session::BARE || GetParam().pTexts != &kEnglish) GTEST_SKIP() << "once, bare";
  m_pDesktop.reset();
  m_pDesktop = std::make_unique<Desktop>(GetParam().session, m_run, 798, 598);
  ASSERT_TRUE(m_pDesktop->IsReady());
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  ASSERT_GT(frame.width, 0);
  EXPECT_EQ(frame.x, -1);
  EXPECT_EQ(frame.y, -1);
  CloseResizer(pid);
}


// A press at (x, y), moves there by (dx, dy) in steps, a release: a person's
// drag.
void DragBy(int x, int y, int dx, int dy) {
  Desktop::Xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.3", "mousedown", "1",
                    "sleep", "0.2", "mousemove", std::to_string(x + dx / 3), std::to_string(y + dy / 3), "sleep",
                    "0.2", "mousemove", std::to_string(x + 2 * dx / 3), std::to_string(y + 2 * dy / 3), "sleep",
                    "0.2", "mousemove", std::to_string(x + dx), std::to_string(y + dy), "sleep", "0.4",
                    "mouseup", "1"});
}

// The frame's journeys: moved by its background, sized by a corner, the logo
// docked at its corner all the while; a second start brings it forward.
class JourneyFrame : public Journey {
 protected:
  // The logo window of the resizer; width 0 when there is none.
  ScreenRect FindLogo() {
    for (unsigned long w : Desktop::WindowsOfProcess(ResizerPid())) {
      ScreenRect r = Desktop::WindowRect(w);
      if (r.width == 380 && r.height == 50) return r;
    }
    return ScreenRect();
  }
  // Waits until the logo lies 5 pixels above and left of the frame's corner.
  bool WaitLogoDocked(const ScreenRect& frame, ScreenRect& logo) {
    for (int i = 0; i < 50; ++i) {
      logo = FindLogo();
      if (logo.width > 0 && logo.x == frame.x - 5 && logo.y == frame.y - 5) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits until the frame of that size lies at (x, y).
  ScreenRect WaitFrameAt(int x, int y, int nWidth = 800, int nHeight = 600) {
    ScreenRect frame;
    for (int i = 0; i < 10; ++i) {
      frame = FindFrame(nWidth, nHeight);
      if (frame.width > 0 && frame.x == x && frame.y == y) break;
    }
    return frame;
  }
};

TEST_P(JourneyFrame, MoveTheFrameByItsBackgroundAndSizeItByACorner) {
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  ASSERT_GT(frame.width, 0);
  ScreenRect logo;
  EXPECT_TRUE(WaitLogoDocked(frame, logo)) << "logo at " << logo.x << "," << logo.y << ", frame at " << frame.x
                                           << "," << frame.y;

  // Dragged by its background by (-120, +80), the frame moves by as much.
  size_t mark = TraceMark();
  DragBy(frame.x + kBackgroundX, frame.y + kBackgroundY, -120, 80);
  EXPECT_EQ(WaitTrace("view-press ", mark), "view-press " + std::to_string(kBackgroundX) + " " +
                                                std::to_string(kBackgroundY) + " 0");
  ScreenRect moved = WaitFrameAt(frame.x - 120, frame.y + 80);
  Shot("moved");
  EXPECT_EQ(moved.x, frame.x - 120) << TraceText();
  EXPECT_EQ(moved.y, frame.y + 80);
  EXPECT_TRUE(WaitLogoDocked(moved, logo)) << "logo at " << logo.x << "," << logo.y << ", frame at " << moved.x
                                           << "," << moved.y;

  // Dragged by its lower right corner by (+60, +40), it grows by as much
  // and stays where it is; the logo stays.
  mark = TraceMark();
  DragBy(moved.x + moved.width - 6, moved.y + moved.height - 6, 60, 40);
  EXPECT_FALSE(WaitTrace("view-size 860 640", mark).empty()) << TraceText();
  ScreenRect sized = WaitFrameAt(moved.x, moved.y, 860, 640);
  Shot("sized");
  EXPECT_EQ(sized.x, moved.x);
  EXPECT_EQ(sized.y, moved.y);
  EXPECT_EQ(sized.width, 860);
  EXPECT_TRUE(WaitLogoDocked(sized, logo)) << "logo at " << logo.x << "," << logo.y;

  // Dragged by the logo, the frame follows the pointer, the logo with it.
  const ScreenRect logoBefore = logo;
  DragBy(logo.x + 300, logo.y + 25, 50, 30);
  ScreenRect dragged = WaitFrameAt(sized.x + 50, sized.y + 30, 860, 640);
  Shot("dragged-by-logo");
  EXPECT_EQ(dragged.x, sized.x + 50);
  EXPECT_EQ(dragged.y, sized.y + 30);
  EXPECT_TRUE(WaitLogoDocked(dragged, logo)) << "logo at " << logo.x << "," << logo.y << ", before at "
                                             << logoBefore.x << "," << logoBefore.y;
  // (Without a window manager the keys go where the pointer is.)
  Desktop::Click(dragged.x + kBackgroundX, dragged.y + kBackgroundY);
  CloseResizer(pid);
}

// A window manager that places the new frame only after it told the frame
// its first place (at the screen's corner), and says nothing of the move:
// the logo still docks at the frame's real corner, and a drag by the
// background moves the frame from where it is.
TEST_P(JourneyFrame, AFramePlacedLateIsDraggedFromWhereItIs) {
  if (GetParam().session != Session::BARE) GTEST_SKIP() << "with a window manager of the journey's own";
  LatePlacingWm wm(1000);
  ASSERT_TRUE(wm.IsRunning());
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  // Where the frame asked to be: the centre of the 1280x1024 screen.
  frame = WaitFrameAt(240, 212);
  ASSERT_EQ(frame.x, 240);
  ASSERT_EQ(frame.y, 212);
  ScreenRect logo;
  EXPECT_TRUE(WaitLogoDocked(frame, logo)) << "logo at " << logo.x << "," << logo.y;

  // Photos dragged onto the drop hint in the middle of the empty list are
  // taken at the first try: the toolkit finds the hint where it is.
  const int tx = frame.x + kLayout.list.left + kLayout.list.Width() / 2;
  const int ty = frame.y + kLayout.list.top + kLayout.list.Height() / 2;
  EXPECT_TRUE(DragPhotosTo(tx, ty, frame, 1)) << "the drop hint refused the drag";
  EXPECT_FALSE(WaitTrace("drop-end " + std::to_string(PhotoNames().size()), 0, 60000).empty()) << TraceText();

  size_t mark = TraceMark();
  DragBy(frame.x + kBackgroundX, frame.y + kBackgroundY, -120, 80);
  EXPECT_FALSE(WaitTrace("view-press ", mark).empty()) << TraceText();
  ScreenRect moved = WaitFrameAt(frame.x - 120, frame.y + 80);
  Shot("moved");
  EXPECT_EQ(moved.x, frame.x - 120) << TraceText();
  EXPECT_EQ(moved.y, frame.y + 80);
  EXPECT_TRUE(WaitLogoDocked(moved, logo)) << "logo at " << logo.x << "," << logo.y;
  Desktop::Click(moved.x + kBackgroundX, moved.y + kBackgroundY);
  CloseResizer(pid);
}

TEST_P(JourneyFrame, ASecondStartBringsTheFrameForward) {
  ScreenRect frame;
  pid_t pid = StartResizer(0, frame);
  ASSERT_GT(frame.width, 0);
  unsigned long nFrame = 0;
  for (unsigned long w : Desktop::WindowsOfProcess(pid)) {
    if (Desktop::WindowRect(w).width == 800) nFrame = w;
  }
  ASSERT_NE(nFrame, 0u);
  // Another program's window over the whole frame, which a person then works in.
  std::vector<std::string> env = Env(false);
  pid_t cover = StartProgram({"xmessage", "-geometry", "1200x950+20+20", "another program"}, env);
  ASSERT_GT(cover, 0);
  m_started.push_back(cover);
  unsigned long nCover = 0;
  for (int i = 0; i < 100 && nCover == 0; ++i) {
    std::vector<unsigned long> windows = Desktop::WindowsOfProcess(cover);
    if (windows.empty()) windows = Desktop::WindowsNamed("xmessage");
    if (!windows.empty()) nCover = windows.front();
    if (nCover == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(nCover, 0u) << "the other program's window did not appear";
  // It is drawn where the click goes.
  Desktop::WaitStill(Desktop::WindowRect(nCover));
  Desktop::Click(600, 900);
  auto above = [&](unsigned long nTop, unsigned long nBottom) {
    std::vector<unsigned long> order = m_pDesktop->StackingOrder();
    auto t = std::find(order.begin(), order.end(), nTop);
    auto b = std::find(order.begin(), order.end(), nBottom);
    return t != order.end() && b != order.end() && t > b;
  };
  for (int i = 0; i < 50 && !above(nCover, nFrame); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(above(nCover, nFrame)) << "the other window is not over the frame";
  Shot("covered");

  // The second start hands its photo over and ends; the frame comes forward
  // with the photo in its list.
  const std::string photo = PhotoNames().front();
  size_t mark = TraceMark();
  pid_t second = StartProgram({m_prog + "quillmon.bin", photo}, Env(false));
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  EXPECT_FALSE(WaitTrace("drop-end 1", mark, 30000).empty()) << TraceText();
  bool bForward = false;
  for (int i = 0; i < 100 && !bForward; ++i) {
    bForward = above(nFrame, nCover);
    if (!bForward) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Shot("forward");
  EXPECT_TRUE(bForward) << "the frame stayed behind the other window";
  if (m_pDesktop->HasWindowManager()) {
    std::string active;
    for (int i = 0; i < 50; ++i) {
      active = Desktop::Xdotool({"getactivewindow"});
      if (std::strtoul(active.c_str(), nullptr, 10) == nFrame) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(std::strtoul(active.c_str(), nullptr, 10), nFrame) << "the frame is not the active window";
  }
  kill(cover, SIGTERM);
  Desktop::Click(frame.x + kBackgroundX, frame.y + kBackgroundY);
  CloseResizer(pid);
}

// A backend the user chose stays chosen: with GDK_BACKEND=wayland the
// resizer runs on the Wayland socket and shows no window on Xwayland.
class JourneyBackend : public Journey {};
TEST_P(JourneyBackend, ABackendTheUserChoseWins) {
  std::vector<std::string> env = Env(false);
  env.push_back("GDK_BACKEND=wayland");
  pid_t pid = StartProgram({m_prog + "quillmon.bin"}, env);
  ASSERT_GT(pid, 0);
  m_started.push_back(pid);
  // (Started: its frame has been shown, wherever.)
  ASSERT_FALSE(WaitTrace("started 0").empty()) << TraceText();
  Shot("started");
  EXPECT_TRUE(Desktop::WindowsOfProcess(pid).empty()) << "a window on Xwayland";
}

// Wayland without Xwayland: the program cannot place its windows nor learn
// where they are; the compositor moves and sizes the frame. Where the frame
// lies is read from where a press lands in the view.
class JourneyWaylandOnly : public Journey {
 protected:
  // The view's place on the screen, from a click at (x, y) that lands in it.
  bool ViewOrigin(int x, int y, int& nLeft, int& nTop) {
    size_t mark = TraceMark();
    Desktop::Click(x, y);
    std::string press = WaitTrace("view-press ", mark, 10000);
    int vx = 0, vy = 0;
    if (press.empty() || std::sscanf(press.c_str(), "view-press %d %d", &vx, &vy) != 2) return false;
    nLeft = x - vx;
    nTop = y - vy;
    return true;
  }

  // A press at view point (x, y) of a view at (nLeft, nTop) lands on the logo,
  // which sits 5 pixels left of and above the view's corner.
  void ExpectLogoAt(int nLeft, int nTop, int x, int y) {
    size_t mark = TraceMark();
    Desktop::Click(nLeft + x, nTop + y);
    EXPECT_FALSE(WaitTrace("logo-press " + std::to_string(x + 5) + " " + std::to_string(y + 5), mark, 10000).empty())
        << TraceText();
  }

  // A press at the middle of the hint's place in the view lands on a hint,
  // at the middle of it.
  void ExpectHintAt(int nLeft, int nTop, const CRect& rc) {
    const int dx = rc.Width() / 2, dy = rc.Height() / 2;
    size_t mark = TraceMark();
    Desktop::Click(nLeft + rc.left + dx, nTop + rc.top + dy);
    std::string press = WaitTrace("hint-press ", mark, 10000);
    int id = 0, hx = -1, hy = -1;
    ASSERT_EQ(std::sscanf(press.c_str(), "hint-press %d %d %d", &id, &hx, &hy), 3) << TraceText();
    EXPECT_EQ(hx, dx) << press;
    EXPECT_EQ(hy, dy) << press;
  }
};

TEST_P(JourneyWaylandOnly, TheCompositorMovesAndSizesTheFrame) {
  pid_t pid = Start("quillmon.bin");
  ASSERT_FALSE(WaitTrace("started 0").empty()) << TraceText();
  // The compositor has drawn the frame (its window is no X window to ask).
  Desktop::WaitStill();
  Shot("started");
  // The compositor puts the new window where it likes; one that size covers
  // the screen's middle wherever it lies (mutter puts it at the top left).
  int left = 0, top = 0;
  ASSERT_TRUE(ViewOrigin(640, 512, left, top)) << TraceText();
  ASSERT_TRUE(ViewOrigin(left + kBackgroundX, top + kBackgroundY, left, top)) << TraceText();
  // The logo is docked at the view's top-left corner and the two hints sit
  // at their places over the view, as under X11, not where the compositor
  // would put new windows.
  ExpectLogoAt(left, top, 250, 20);
  ExpectHintAt(left, top, kLayout.dropHint);
  ExpectHintAt(left, top, kLayout.settingsHint);

  // Dragged by its background by (-120, +80), the frame moves by as much: a
  // press where the background now is lands on the same point of the view.
  DragBy(left + kBackgroundX, top + kBackgroundY, -120, 80);
  Desktop::WaitStill();
  Shot("moved");
  int movedLeft = 0, movedTop = 0;
  ASSERT_TRUE(ViewOrigin(left - 120 + kBackgroundX, top + 80 + kBackgroundY, movedLeft, movedTop)) << TraceText();
  EXPECT_EQ(movedLeft, left - 120);
  EXPECT_EQ(movedTop, top + 80);
  // The logo and the hints went with it.
  ExpectLogoAt(movedLeft, movedTop, 300, 30);
  ExpectHintAt(movedLeft, movedTop, kLayout.dropHint);

  // Dragged by its lower right corner by (+60, +40), it grows by as much.
  size_t mark = TraceMark();
  DragBy(movedLeft + 800 - 6, movedTop + 600 - 6, 60, 40);
  EXPECT_FALSE(WaitTrace("view-size 860 640", mark).empty()) << TraceText();
  Desktop::WaitStill();
  Shot("sized");
  // Still usable: the close question comes and closes it.
  CloseResizer(pid);
}

TEST_P(JourneyWaylandOnly, TheProgressWindowStandsOverTheFrame) {
  std::vector<std::string> paths;
  ASSERT_NO_FATAL_FAILURE(SeedLongRun(paths));
  const std::string out = m_dir.MakeFolder("out");
  m_strJobs = "1";
  pid_t pid = Start("quillmon.bin");
  ASSERT_FALSE(WaitTrace("started " + std::to_string(paths.size()), 0, 120000).empty()) << TraceText();
  Desktop::WaitStill();
  int left = 0, top = 0;
  ASSERT_TRUE(ViewOrigin(640, 512, left, top)) << TraceText();
  ASSERT_TRUE(ViewOrigin(left + kBackgroundX, top + kBackgroundY, left, top)) << TraceText();
  // The column down the frame's middle, between the list and the panels:
  // the view's own background until the progress window lies across it.
  Shot("before");
  auto column = [&](const std::string& strShot) {
    return CommandOutput("convert '" + m_shots + "/" + strShot + ".png' -crop 1x560+" + std::to_string(left + 400) +
                         "+" + std::to_string(top + 30) + " -depth 8 txt:- 2>/dev/null");
  };
  const std::string before = column("before");
  ASSERT_FALSE(before.empty());

  size_t mark = TraceMark();
  Desktop::Click(left + kLayout.saveAll.left + kLayout.saveAll.Width() / 2,
                 top + kLayout.saveAll.top + kLayout.saveAll.Height() / 2);
  ASSERT_FALSE(WaitTrace("chooser ", mark).empty()) << TraceText();
  // The chooser is drawn (and so has the keys: the compositor gives them to
  // a new dialog as it maps it).
  const std::string strNoChooser = Desktop::Look();
  Desktop::WaitChanged(ScreenRect(), strNoChooser);
  Desktop::WaitStill();
  Desktop::Key("ctrl+l");
  Desktop::Type(out);
  Desktop::Key("Return");
  ASSERT_FALSE(WaitTrace("batch-start", mark).empty()) << TraceText();
  // The progress window shows once the compositor maps it: look until it
  // lies across the column, or the run ends first.
  bool bOver = false;
  for (int i = 0; i < 480 && !bOver && WaitTrace("batch-end", mark, 250).empty(); ++i) {
    Shot("progress");
    bOver = column("progress") != before;
  }
  EXPECT_TRUE(bOver) << "the progress window was never seen over the frame's middle";
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_texts.pszCompleted, mark, 120000).empty()) << TraceText();
  // (No to opening the output folder, whose window would take the keys.)
  PressUntilAnswered(kNo);
  CloseResizer(pid);
}

INSTANTIATE_TEST_SUITE_P(UnderOpenbox, Journey,
                         testing::Values(JourneyParam{&kEnglish, Session::OPENBOX},
                                         JourneyParam{&kJapanese, Session::OPENBOX}),
                         ParamName);
// The stop question stands on top without a window manager and in a Wayland
// session too; there the frame's journeys run as well.
const auto kDesktops = testing::Values(
    JourneyParam{&kEnglish, Session::OPENBOX}, JourneyParam{&kJapanese, Session::OPENBOX},
    JourneyParam{&kEnglish, Session::BARE}, JourneyParam{&kJapanese, Session::BARE},
    JourneyParam{&kEnglish, Session::WAYLAND}, JourneyParam{&kJapanese, Session::WAYLAND});
INSTANTIATE_TEST_SUITE_P(Desktops, JourneyStop, kDesktops, ParamName);
INSTANTIATE_TEST_SUITE_P(Desktops, JourneyFrame, kDesktops, ParamName);
INSTANTIATE_TEST_SUITE_P(Wayland, JourneyBackend, testing::Values(JourneyParam{&kEnglish, Session::WAYLAND}),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(WithoutXwayland, JourneyWaylandOnly,
                         testing::Values(JourneyParam{&kEnglish, Session::WAYLAND_ONLY},
                                         JourneyParam{&kJapanese, Session::WAYLAND_ONLY}),
                         ParamName);

}  // namespace
