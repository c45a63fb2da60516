// The phone-photos journey: a folder as a phone fills it (portraits stored
// sideways with orientation 6 and 8, a tall PNG screenshot, a HEIC) passed on
// the command line with a folder of camera photos; the list worked with the
// wheel, Delete and Ctrl+A, a photo added with Ctrl+O through the file
// chooser, the right-click menu; Save All with the default settings, every
// output upright and at its size; the progress window's count; a run
// stopped with its Stop button and reported as a stop. Under openbox, in
// English and Japanese, with real key presses and clicks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "tempdir.h"
#include "viewlayout.h"

namespace fs = std::filesystem;

namespace {

struct PhoneTexts {
  const char* pszLocale;
  const char* pszSettingsTitle;
  const char* pszAddPhotosTitle;   // the file chooser of Ctrl+O
  const char* pszOutputTitle;      // the output folder chooser
  const char* pszDeleteQuestion;
  const char* pszAbortQuestion;
  const char* pszProgressTitle;
  const char* pszCompleted;        // the end of a whole run, with its counts
  const char* pszStopped;          // the end of a stopped run
  const char* pszMenuAddPhotos;    // the list menu's first item
};

const PhoneTexts kEnglish = {"en_US.UTF-8",
                             "Resize Settings",
                             "Add photos",
                             "Select folder in which you want to save resized images.",
                             "Remove the selected photos from the list?",
                             "Are you sure to abort?",
                             "Working",
                             "The process has been completed. | Saved: 14, not saved: 0. |  | Open the output folder?",
                             "Stopped after ",
                             "Add photos…"};
const PhoneTexts kJapanese = {"ja_JP.UTF-8",
                              "縮小の設定",
                              "追加する写真を選択",
                              "縮小した画像を保存するフォルダを選択してください。",
                              "本当に操作対象から外しますか？",
                              "中止しますか？",
                              "処理中",
                              "処理が完了しました。 | 保存した写真：14 枚、保存できなかった写真：0 枚 |  | "
                              "保存先のフォルダを開きますか？",
                              "枚を処理したところで中止しました。",
                              "写真を追加…"};

// GTK's Yes and No buttons' mnemonics, the same in both languages.
constexpr const char* kYes = "alt+y";
constexpr const char* kNo = "alt+n";

const ViewLayout kLayout = ComputeViewLayout(800, 600);

// The colour of one pixel of a picture file.
std::string PixelColour(const std::string& path, int x, int y) {
  return CommandOutput("convert '" + path + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                       "}]' info:- 2>/dev/null");
}
// Whether a colour ImageMagick names ("srgb(250,3,1)") is a strong red.
bool IsRed(const std::string& colour) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(colour.c_str(), "srgb(%d,%d,%d)", &r, &g, &b) != 3 &&
      std::sscanf(colour.c_str(), "rgb(%d,%d,%d)", &r, &g, &b) != 3) {
    return colour == "red";
  }
  return r > 200 && g < 60 && b < 60;
}

class PhoneJourney : public testing::TestWithParam<const PhoneTexts*> {
 protected:
  void SetUp() override {
    m_t = *GetParam();
    m_run = m_dir.MakeFolder("run");
    chmod(m_run.c_str(), 0700);
    m_pDesktop = std::make_unique<Desktop>(Session::OPENBOX, m_run);
    ASSERT_TRUE(m_pDesktop->IsReady()) << "no X server or no window manager";
    m_prog = m_dir.MakeFolder("prog") + "/";
    fs::copy_file(std::string(PROGRAM_DIR) + "/quillmon.bin", m_prog + "quillmon.bin");
    m_home = m_dir.MakeFolder("home");
    m_trace = m_dir / "trace.txt";
    m_shots = MakeShotFolder(SHOT_DIR);
  }

  void TearDown() override {
    EndProgram(m_pid);
    m_pDesktop.reset();
    KeepShotsOfFailure(m_shots, m_trace, HasFailure());
  }

  // The phone's folder: what the camera app and the screenshot tool wrote.
  // The upright pictures have their top-left corner marked red.
  std::string MakePhoneFolder() {
    const std::string phone = m_dir.MakeFolder("DCIM") + "/";
    const std::string work = m_dir.MakeFolder("work") + "/";
    auto run = [](const std::string& command) {
      EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    };
    // A portrait shot, 1080 x 1920 upright, stored as the sensor reads it
    // (1920 x 1080) with the orientation that turns it upright.
    run("convert -size 1080x1920 -seed 3 plasma:teal-khaki -fill 'rgb(255,0,0)' -draw 'rectangle 0,0 99,99' '" +
        work + "portrait.png'");
    run("convert '" + work + "portrait.png' -rotate 270 -quality 92 '" + phone + "PXL_0006.jpg'");
    run("exiftool -q -overwrite_original -n -Orientation=6 '" + phone + "PXL_0006.jpg'");
    run("convert '" + work + "portrait.png' -rotate 90 -quality 92 '" + phone + "PXL_0008.jpg'");
    run("exiftool -q -overwrite_original -n -Orientation=8 '" + phone + "PXL_0008.jpg'");
    // A tall screenshot, and a landscape HEIC.
    run("convert -size 1080x2400 gradient:white-navy -fill 'rgb(255,0,0)' -draw 'rectangle 0,0 99,99' '" + phone +
        "Screenshot.png'");
    run("convert -size 2000x1500 -seed 5 plasma:orange-purple -fill 'rgb(255,0,0)' -draw 'rectangle 0,0 99,99' '" +
        work + "landscape.png'");
    run("heif-enc -q 80 -o '" + phone + "IMG_0001.heic' '" + work + "landscape.png'");
    return phone;
  }

  // Ten camera photos of the system's backgrounds, in a folder of their own.
  std::string MakeCameraFolder() {
    const std::string folder = m_dir.MakeFolder("camera") + "/";
    std::vector<std::string> photos;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/share/backgrounds", ec)) {
      if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
    }
    std::sort(photos.begin(), photos.end());
    EXPECT_GE(photos.size(), 10u) << "the photographs are missing; run tools/setup-debian.sh";
    photos.resize(std::min<size_t>(photos.size(), 10));
    for (const std::string& photo : photos) fs::copy_file(photo, folder + fs::path(photo).filename().string());
    return folder;
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"LC_ALL=" + std::string(m_t.pszLocale), "HOME=" + m_home,
                                    "XDG_RUNTIME_DIR=" + m_run, "TMPDIR=" + m_dir.path(),
                                    "SNAPFIT_TRACE=" + m_trace, "SNAPFIT_ONLINE=0",
                                    "SNAPFIT_WEB_HOST=127.0.0.1:9", "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1",
                                    // One worker, so the second run lasts long enough to be stopped.
                                    "SNAPFIT_JOBS=1"};
    for (const std::string& var : m_pDesktop->ProgramEnv()) env.push_back(var);
    return env;
  }

  std::vector<std::string> TraceLines() const { return ReadTraceLines(m_trace); }
  size_t TraceMark() const { return TraceLines().size(); }
  std::string TraceText() const { return "the program's trace:\n" + ReadWholeFile(m_trace); }
  // The first line after nFrom that starts with strPrefix (and satisfies
  // pred); "" when none comes within nTimeoutMs.
  std::string WaitTrace(const std::string& strPrefix, size_t nFrom = 0, int nTimeoutMs = 30000,
                        const std::function<bool(const std::string&)>& pred = nullptr) const {
    return WaitTraceLine(m_trace, strPrefix, nFrom, nTimeoutMs, pred);
  }
  // The last count line the view drew.
  std::string LastCount() const {
    std::string last;
    for (const std::string& line : TraceLines()) {
      if (line.rfind("count ", 0) == 0) last = line;
    }
    return last;
  }
  bool WaitCount(const std::string& strPart) const {
    for (int i = 0; i < 100; ++i) {
      if (LastCount().find(strPart) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void Shot(const std::string& name) { Desktop::Screenshot(m_shots + "/" + name + ".png"); }

  // The resizer's 800 x 600 frame, once it holds still.
  ScreenRect FindFrame() {
    ScreenRect found;
    for (int i = 0, nSame = 0; i < 100 && nSame < 3; ++i) {
      ScreenRect now;
      for (unsigned long w : Desktop::WindowsOfProcess(m_pid)) {
        ScreenRect r = Desktop::WindowRect(w);
        if (r.width == 800 && r.height == 600) now = r;
      }
      nSame = now.width > 0 && now.x == found.x && now.y == found.y ? nSame + 1 : 0;
      found = now;
      if (nSame < 3) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
  }
  // Where the view last placed its settings button (it moves with the text).
  CRect SettingsButton() const {
    CRect rc = kLayout.settingsButton;
    for (const std::string& line : TraceLines()) {
      int x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(line.c_str(), "settings-button %d %d %d %d", &x, &y, &w, &h) == 4) rc = CRect(x, y, x + w, y + h);
    }
    return rc;
  }
  void ClickIn(const CRect& rc) const {
    Desktop::Click(m_frame.x + rc.left + rc.Width() / 2, m_frame.y + rc.top + rc.Height() / 2);
  }
  // Keys pressed until the modal that was traced ends (a window may take
  // the keys a moment after it shows).
  bool AnswerModal(const std::string& strKeys) {
    const size_t mark = TraceMark();
    for (int i = 0; i < 3; ++i) {
      Desktop::Key(strKeys);
      if (!WaitTrace("modal-end", mark, 3000).empty()) return true;
    }
    return false;
  }
  // Waits for a chooser to show, then types a path into it (Ctrl+L, the
  // path, Return), as a person does.
  void TypeIntoChooser(const std::string& strTitle, const std::string& strPath, const std::string& strShot) {
    Desktop::Xdotool({"search", "--sync", "--onlyvisible", "--name", strTitle});
    // The chooser fills its list of files after it shows.
    Desktop::WaitStill();
    Shot(strShot);
    Desktop::Key("ctrl+l");
    Desktop::Type(strPath);
    // The path entry has taken the text (and offered its completion).
    Desktop::WaitStill();
    Desktop::Key("Return");
  }

  // Every output upright and at the size the default settings give
  // (1600 x 1200, turned with the photo: a portrait fits 1200 x 1600).
  void ExpectOutputs(const std::string& out, const std::string& camera) {
    struct Expected {
      const char* name;
      int w, h;
    } phoneOutputs[] = {{"PXL_0006.jpg", 900, 1600}, {"PXL_0008.jpg", 900, 1600}, {"Screenshot.jpg", 720, 1600},
                        {"IMG_0001.jpg", 1600, 1200}};
    for (const Expected& e : phoneOutputs) {
      const std::string path = out + "/" + e.name;
      SCOPED_TRACE(path);
      ASSERT_TRUE(fs::exists(path));
      auto [w, h] = PictureSize(path);
      EXPECT_EQ(w, e.w);
      EXPECT_EQ(h, e.h);
      // Upright: the red corner at the top left.
      EXPECT_TRUE(IsRed(PixelColour(path, 10, 10))) << PixelColour(path, 10, 10);
      // Written upright: no orientation left to apply.
      const std::string orientation = CommandOutput("exiftool -s3 -n -Orientation '" + path + "' 2>/dev/null");
      EXPECT_TRUE(orientation.empty() || orientation == "1\n") << orientation;
    }
    for (const auto& entry : fs::directory_iterator(camera)) {
      const std::string path = out + "/" + entry.path().filename().string();
      SCOPED_TRACE(path);
      ASSERT_TRUE(fs::exists(path));
      auto [sw, sh] = PictureSize(entry.path().string());
      auto [w, h] = PictureSize(path);
      // The photo's own orientation kept, inside 1600 x 1200 turned with it,
      // one side at the bound.
      const int nLong = std::max(w, h), nShort = std::min(w, h);
      EXPECT_EQ(w > h, sw > sh) << w << "x" << h << " from " << sw << "x" << sh;
      EXPECT_LE(nLong, 1600);
      EXPECT_LE(nShort, 1200);
      EXPECT_TRUE(nLong == 1600 || nShort == 1200) << w << "x" << h;
    }
  }

  PhoneTexts m_t{};
  TempDir m_dir;
  std::unique_ptr<Desktop> m_pDesktop;
  std::string m_prog, m_run, m_home, m_trace, m_shots;
  pid_t m_pid = -1;
  ScreenRect m_frame;
};

TEST_P(PhoneJourney, PhonePhotosFromTheCommandLineToUprightOutputs) {
  const std::string phone = MakePhoneFolder();
  const std::string camera = MakeCameraFolder();
  ASSERT_FALSE(HasFailure());
  const std::string out = m_dir / "small";
  const std::string out2 = m_dir / "stopped";

  // The phone's folder and the camera's, on the command line.
  m_pid = StartProgram({m_prog + "quillmon.bin", phone.substr(0, phone.size() - 1), camera}, Env());
  ASSERT_GT(m_pid, 0);
  ASSERT_FALSE(WaitTrace("drop-end 14", 0, 120000).empty()) << TraceText();
  m_frame = FindFrame();
  ASSERT_GT(m_frame.width, 0);
  Shot("listed");

  // The wheel over the list scrolls it.
  const int lx = m_frame.x + kLayout.list.left + 200;
  const int ly = m_frame.y + kLayout.list.top + 200;
  size_t mark = TraceMark();
  Desktop::Xdotool({"mousemove", std::to_string(lx), std::to_string(ly), "sleep", "0.3", "click", "--repeat", "6",
                    "--delay", "60", "5"});
  std::string top = WaitTrace("list-top ", mark, 10000, [](const std::string& line) { return line != "list-top 0"; });
  Shot("wheel");
  ASSERT_FALSE(top.empty()) << "six wheel turns moved nothing; " << TraceText();

  // A click selects the row under the pointer; Delete asks, and Yes removes it.
  mark = TraceMark();
  Desktop::Click(lx, ly);
  ASSERT_FALSE(WaitTrace("row-click ", mark).empty());
  mark = TraceMark();
  Desktop::Key("Delete");
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_t.pszDeleteQuestion, mark).empty()) << TraceText();
  ASSERT_TRUE(AnswerModal(kYes));
  const std::string removed = WaitTrace("removed ", mark);
  ASSERT_FALSE(removed.empty()) << TraceText();
  EXPECT_TRUE(WaitCount("13")) << LastCount();

  // Ctrl+A selects every row.
  mark = TraceMark();
  Desktop::Key("ctrl+a");
  EXPECT_FALSE(WaitTrace("select-all 13", mark, 10000).empty()) << TraceText();
  Shot("all-selected");

  // Ctrl+O: the file chooser, a photo picked by typing its path; it joins
  // the list as a drop would.
  mark = TraceMark();
  Desktop::Key("ctrl+o");
  ASSERT_FALSE(WaitTrace(std::string("chooser ") + m_t.pszAddPhotosTitle, mark).empty()) << TraceText();
  // (The photo that was removed.)
  TypeIntoChooser(m_t.pszAddPhotosTitle, removed.substr(8), "add-photos-chooser");
  ASSERT_FALSE(WaitTrace("drop-end 14", mark, 60000).empty()) << TraceText();

  // The right-click menu on the list offers adding; Escape closes it.
  mark = TraceMark();
  Desktop::Xdotool({"mousemove", std::to_string(lx), std::to_string(ly), "sleep", "0.2", "click", "3"});
  ASSERT_FALSE(WaitTrace("list-menu ", mark).empty()) << TraceText();
  Desktop::WaitStill();
  Shot("list-menu");
  Desktop::Key("Escape");
  ASSERT_FALSE(WaitTrace("list-menu-end", mark).empty());

  // The default settings, confirmed in the settings dialog.
  mark = TraceMark();
  ClickIn(SettingsButton());
  ASSERT_FALSE(WaitTrace(std::string("modal ") + m_t.pszSettingsTitle, mark).empty()) << TraceText();
  Desktop::WaitStill();
  Shot("settings");
  ASSERT_TRUE(AnswerModal("Return"));

  // Save All into a folder typed into the chooser: the progress window
  // counts, the end tells what was written and offers the folder.
  mark = TraceMark();
  ClickIn(kLayout.saveAll);
  ASSERT_FALSE(WaitTrace(std::string("chooser ") + m_t.pszOutputTitle, mark).empty()) << TraceText();
  TypeIntoChooser(m_t.pszOutputTitle, out, "output-chooser");
  ASSERT_FALSE(WaitTrace("batch-start 14", mark).empty()) << TraceText();
  const std::string progress = WaitTrace("progress-text ", mark, 60000, [](const std::string& line) {
    return line.find(" / 14") != std::string::npos && line.rfind("progress-text 0 ", 0) != 0;
  });
  Shot("progress");
  EXPECT_FALSE(progress.empty()) << TraceText();
  ASSERT_FALSE(WaitTrace("batch-end 14 0", mark, 180000).empty()) << TraceText();
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_t.pszCompleted, mark).empty()) << TraceText();
  Desktop::WaitStill();
  Shot("completed");
  ASSERT_TRUE(AnswerModal(kNo));
  ExpectOutputs(out, camera);

  // Save All again, stopped with the progress window's Stop button: the end
  // says it stopped, and how far it came.
  mark = TraceMark();
  ClickIn(kLayout.saveAll);
  ASSERT_FALSE(WaitTrace(std::string("chooser ") + m_t.pszOutputTitle + " | " + out, mark).empty())
      << "the chooser does not open in the last output folder; " << TraceText();
  TypeIntoChooser(m_t.pszOutputTitle, out2, "output-chooser-2");
  ASSERT_FALSE(WaitTrace("progress-text ", mark, 60000).empty()) << TraceText();
  std::vector<unsigned long> progressWindows;
  for (int i = 0; i < 50 && progressWindows.empty(); ++i) {
    progressWindows = Desktop::WindowsNamed(m_t.pszProgressTitle);
    if (progressWindows.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(progressWindows.empty()) << "no progress window";
  const ScreenRect window = Desktop::WindowRect(progressWindows.front());
  // Stop sits at the window's right, beside the bar.
  Desktop::Click(window.x + window.width - 30, window.y + 18);
  ASSERT_FALSE(WaitTrace(std::string("message ") + m_t.pszAbortQuestion, mark).empty()) << TraceText();
  ASSERT_TRUE(AnswerModal(kYes));
  const std::string end = WaitTrace("batch-end ", mark, 60000);
  ASSERT_FALSE(end.empty());
  EXPECT_NE(end.find(" stopped"), std::string::npos) << end;
  const std::string message = WaitTrace("message ", mark, 30000, [&](const std::string& line) {
    return line.find(m_t.pszStopped) != std::string::npos;
  });
  Desktop::WaitStill();
  Shot("stopped");
  EXPECT_FALSE(message.empty()) << "the stop was not reported as a stop; " << TraceText();
  EXPECT_NE(message.find("/ 14") == std::string::npos ? message.find("of 14") : message.find("/ 14"),
            std::string::npos)
      << message;
  AnswerModal(kNo);

  // Closing; the output folder chosen last is kept for the next start.
  mark = TraceMark();
  Desktop::Key("Escape");
  ASSERT_FALSE(WaitTrace("message ", mark).empty());
  AnswerModal("Return");
  EXPECT_EQ(WaitForExit(m_pid, 30000), 0);
  EXPECT_EQ(ReadWholeFile(m_prog + "LASTFOLDER.DAT"), out2 + "\n");
}

INSTANTIATE_TEST_SUITE_P(UnderOpenbox, PhoneJourney, testing::Values(&kEnglish, &kJapanese),
                         [](const testing::TestParamInfo<const PhoneTexts*>& param) {
                           return std::string(param.param == &kJapanese ? "Japanese" : "English");
                         });

}  // namespace
