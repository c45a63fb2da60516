// The resizer as people with other needs use it, each on a desktop of its
// own, in English and in Japanese: read by a screen reader (the accessible
// tree over AT-SPI, read by tests/journeys/a11ytree.py on a private D-Bus
// session), and on a screen scaled by two (GDK_SCALE=2), where the preview
// must show the written JPEG one pixel on one pixel of the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "imgdat.h"
#include "lang.h"
#include "resize.h"
#include "settingsfile.h"
#include "tempdir.h"
#include "viewlayout.h"

namespace fs = std::filesystem;

namespace {

struct Language {
  const char* pszLocale;
  const char* pszName;
  int nLangId;
  std::vector<std::string> buttons;  // the view's buttons, as read
  const char* pszList;
  const char* pszCountSelected;  // the count line with 3 rows, 1 selected
  std::vector<std::string> edits;  // the settings dialog's edit fields
};

const Language kEnglish = {
    "en_US.UTF-8",
    "English",
    platform::LANGID_ENGLISH,
    {"Home page", "Help", "Minimize", "Close", "Save All", "Delete", "Delete All", "Settings",
     "Previous image", "Next image", "Save"},
    "Images",
    "3 images(1 selected)",
    {"Custom width", "Custom height", "Specify file size (KB)"}};
const Language kJapanese = {
    "ja_JP.UTF-8",
    "Japanese",
    platform::LANGID_JAPANESE,
    {"ホームページ", "ヘルプ", "最小化", "閉じる", "全て保存", "削除", "全て削除", "設定",
     "前の画像", "次の画像", "保存"},
    "画像の一覧",
    "3 個の画像中 1 個を選択しています",
    {"カスタム（横）", "カスタム（縦）", "ファイルサイズを指定する（KB）"}};

std::vector<std::string> Photos(size_t n) {
  std::vector<std::string> photos;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/share/backgrounds", ec)) {
    if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
  }
  std::sort(photos.begin(), photos.end());
  if (photos.size() > n) photos.resize(n);
  return photos;
}

// The lines of a section "== NAME" of the tree reader's output.
std::string Section(const std::string& strOut, const std::string& strName) {
  size_t nStart = strOut.find("== " + strName + "\n");
  if (nStart == std::string::npos) return std::string();
  size_t nEnd = strOut.find("\n== ", nStart + 1);
  return strOut.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
}

class Access : public testing::TestWithParam<const Language*> {
 protected:
  void SetUp() override {
    m_prog = m_dir.MakeFolder("prog") + "/";
    fs::copy_file(std::string(PROGRAM_DIR) + "/quillmon.bin", m_prog + "quillmon.bin");
    m_run = m_dir.MakeFolder("run");
    chmod(m_run.c_str(), 0700);
    m_home = m_dir.MakeFolder("home");
    m_tmp = m_dir.MakeFolder("tmp");
    m_trace = m_dir / "trace.txt";
    m_shots = MakeShotFolder(SHOT_DIR);
  }

  void TearDown() override {
    EndProgram(m_pid);
    m_pDesktop.reset();
    KeepShotsOfFailure(m_shots, std::string(), HasFailure());
  }

  std::vector<std::string> Env() const {
    return {"LC_ALL=" + std::string(GetParam()->pszLocale), "HOME=" + m_home,
            "XDG_RUNTIME_DIR=" + m_run, "TMPDIR=" + m_tmp, "SNAPFIT_TRACE=" + m_trace,
            "SNAPFIT_ONLINE=0", "SNAPFIT_WEB_HOST=127.0.0.1:9", "GSETTINGS_BACKEND=memory"};
  }

  void Seed(size_t nPhotos, int nWidth, int nHeight) {
    ASSERT_EQ(Photos(nPhotos).size(), nPhotos) << "the photographs are missing; run tools/setup-debian.sh";
    ASSERT_TRUE(SaveImgDat(m_prog + "IMG.DAT", Photos(nPhotos)));
    CResizeSettings settings;
    settings.m_nWidth = nWidth;
    settings.m_nHeight = nHeight;
    ASSERT_TRUE(SaveResizeSettings(m_prog + "RESIZE.DAT", settings));
  }

  std::string WaitTrace(const std::string& strPrefix, int nTimeoutMs = 30000) const {
    return WaitTraceLine(m_trace, strPrefix, 0, nTimeoutMs);
  }

  TempDir m_dir;
  std::unique_ptr<Desktop> m_pDesktop;
  std::string m_prog, m_run, m_home, m_tmp, m_trace, m_shots;
  pid_t m_pid = -1;
};

// A screen reader reads every button of the view by its name in the user's
// language with its action, the list's rows with their selection, the
// count line and the settings text; it selects a row, and opens the settings
// dialog with the Settings button, whose edit fields it reads by name.
TEST_P(Access, AScreenReaderReadsTheMainWindowAndTheSettings) {
  const Language& lang = *GetParam();
  m_pDesktop = std::make_unique<Desktop>(true);
  ASSERT_TRUE(m_pDesktop->IsReady()) << "no X server";
  Seed(3, 640, 480);
  // The program runs with the accessibility bridge (the suite turns it off),
  // under a D-Bus session of its own that starts the accessibility bus.
  std::string cmd = "cd '" + m_dir.path() + "' && env -u NO_AT_BRIDGE";
  for (const std::string& e : Env()) cmd += " '" + e + "'";
  cmd += " timeout 300 dbus-run-session -- /usr/bin/python3 '" + std::string(A11Y_TREE) + "' 3 '" +
         m_prog + "quillmon.bin' 2>'" + m_shots + "/a11ytree.err'";
  const std::string out = CommandOutput(cmd);
  std::ofstream(m_shots + "/a11ytree.txt") << out;
  const std::string why = "the tree as read:\n" + out + "\nits errors:\n" + ReadWholeFile(m_shots + "/a11ytree.err");
  ASSERT_NE(out.find("== done"), std::string::npos) << why;

  const std::string main = Section(out, "main");
  for (const std::string& name : lang.buttons) {
    EXPECT_NE(main.find("push button '" + name + "' {click}"), std::string::npos) << name << "\n" << why;
  }
  EXPECT_NE(main.find("list '" + std::string(lang.pszList) + "'"), std::string::npos) << why;
  for (const std::string& photo : Photos(3)) {
    std::ostringstream row;
    const std::string file = fs::path(photo).filename().string();
    row << "list item '" << file << ", width: ";
    EXPECT_NE(main.find(row.str()), std::string::npos) << file << "\n" << why;
  }
  EXPECT_EQ(main.find("[selected]"), std::string::npos) << why;
  // Neither the buttons nor the panels are left without a name.
  EXPECT_EQ(main.find("push button ''"), std::string::npos) << why;
  EXPECT_EQ(main.find("label ''"), std::string::npos) << why;
  CResizeSettings seeded;
  seeded.m_nWidth = 640;
  seeded.m_nHeight = 480;
  std::string settingsText = FormatSettingsText(seeded, lang.nLangId);
  settingsText = settingsText.substr(0, settingsText.find('\n'));
  EXPECT_NE(main.find("label '" + settingsText), std::string::npos) << settingsText << "\n" << why;

  const std::string selected = Section(out, "selected");
  const std::string second = fs::path(Photos(3)[1]).filename().string();
  EXPECT_TRUE(std::regex_search(selected, std::regex("list item '" + second + "[^\n]*\\[selected\\]")))
      << why;
  EXPECT_EQ(std::count(selected.begin(), selected.end(), '['), 1) << why;
  EXPECT_NE(selected.find("label '" + std::string(lang.pszCountSelected) + "'"), std::string::npos) << why;

  const std::string dialog = Section(out, "settings");
  for (const std::string& name : lang.edits) {
    EXPECT_NE(dialog.find("text '" + name + "'"), std::string::npos) << name << "\n" << why;
  }
  EXPECT_EQ(dialog.find("text ''"), std::string::npos) << why;
}

// At GDK_SCALE=2 the preview shows the JPEG the settings write one pixel on
// one pixel of the screen: the screen's pixels where the picture lies are the
// file's decoded pixels, not a doubled (blurred) copy.
TEST_P(Access, ThePreviewIsShownAtDevicePixelsOnAScaledScreen) {
  m_pDesktop = std::make_unique<Desktop>(false, 1920, 1440);
  ASSERT_TRUE(m_pDesktop->IsReady()) << "no X server";
  Seed(1, 320, 240);
  std::vector<std::string> env = Env();
  env.push_back("GDK_SCALE=2");
  env.push_back("NO_AT_BRIDGE=1");
  m_pid = StartProgram({m_prog + "quillmon.bin"}, env);
  ASSERT_GT(m_pid, 0);
  const std::string caption = WaitTrace("preview-caption ");
  ASSERT_FALSE(caption.empty()) << ReadWholeFile(m_trace);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(caption, m, std::regex("(\\d+)×(\\d+)"))) << caption;
  const int w = std::stoi(m[1]);
  const int h = std::stoi(m[2]);
  // The file the preview was made into, in the program's temporary folder.
  std::string jpeg;
  for (const auto& entry : fs::directory_iterator(m_tmp)) {
    if (entry.path().extension() == ".jpg") jpeg = entry.path().string();
  }
  ASSERT_FALSE(jpeg.empty());
  ScreenRect frame;
  for (int i = 0; i < 100 && frame.width == 0; ++i) {
    for (unsigned long win : Desktop::WindowsOfProcess(m_pid)) {
      ScreenRect r = Desktop::WindowRect(win);
      if (r.width == 1600 && r.height == 1200) frame = r;
    }
    if (frame.width == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(frame.width, 1600) << "the 800 x 600 frame at twice the size";
  // Where the picture lies: centred in the preview panel (in view units),
  // the picture covering half its pixel size.
  // The panel where the view placed it (it lies below the settings text,
  // whose height follows the text).
  CRect preview = ComputeViewLayout(800, 600).preview;
  {
    std::istringstream in(ReadWholeFile(m_trace));
    for (std::string line; std::getline(in, line);) {
      int px = 0, py = 0, pw = 0, ph = 0;
      if (std::sscanf(line.c_str(), "preview-panel %d %d %d %d", &px, &py, &pw, &ph) == 4) {
        preview = CRect(px, py, px + pw, py + ph);
      }
    }
  }
  const int x = frame.x + 2 * (preview.left + (preview.Width() - (w + 1) / 2) / 2);
  const int y = frame.y + 2 * (preview.top + (preview.Height() - (h + 1) / 2) / 2);
  const std::string expected =
      CommandOutput("convert '" + jpeg + "' -depth 8 rgb:- 2>/dev/null");
  ASSERT_EQ(expected.size(), static_cast<size_t>(w) * h * 3);
  // The screen is read until the picture is there (it is painted after the
  // caption is traced).
  double dMean = 1e9;
  int nMax = 0;
  const std::string shot = m_shots + "/scaled-preview.png";
  for (int i = 0; i < 50 && dMean > 2.0; ++i) {
    Desktop::Screenshot(shot);
    std::ostringstream crop;
    crop << "convert '" << shot << "' -crop " << w << "x" << h << "+" << x << "+" << y
         << " +repage -depth 8 rgb:- 2>/dev/null";
    const std::string shown = CommandOutput(crop.str());
    if (shown.size() != expected.size()) break;
    long long nSum = 0;
    nMax = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
      int d = std::abs(static_cast<unsigned char>(shown[k]) - static_cast<unsigned char>(expected[k]));
      nSum += d;
      nMax = std::max(nMax, d);
    }
    dMean = static_cast<double>(nSum) / static_cast<double>(shown.size());
    if (dMean > 2.0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::cout << "preview on the screen against the file: mean difference " << dMean
            << ", largest " << nMax << "\n";
  // The decoders may round a few values differently; a doubled picture
  // differs everywhere along its edges.
  EXPECT_LE(dMean, 1.0) << "at " << x << "," << y << " (" << w << "x" << h << "), " << shot;
  EXPECT_LE(nMax, 8) << shot;
}

INSTANTIATE_TEST_SUITE_P(Languages, Access, testing::Values(&kEnglish, &kJapanese),
                         [](const testing::TestParamInfo<const Language*>& param) {
                           return std::string(param.param->pszName);
                         });

}  // namespace
