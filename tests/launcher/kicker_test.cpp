// The launcher end to end: the reference host, real packages, the test-key
// installer and a stand-in resizer in a temporary program folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "kicker.h"
#include "launchertestsupport.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "tempdir.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

class AnsweringUi : public IKickerUi {
 public:
  explicit AnsweringUi(bool bYes) : m_bYes(bYes) {}
  bool AskYesNo(const std::string& strText, const std::string& strCaption) override {
    ++m_nAsked;
    m_strText = strText;
    m_strCaption = strCaption;
    return m_bYes;
  }
  void ShowNotice(const std::string& strText, const std::string& strCaption) override {
    ++m_nNotices;
    m_strText = strText;
    m_strCaption = strCaption;
  }
  void BeginWaitCursor() override { ++m_nWaits; }
  void EndWaitCursor() override { --m_nWaits; }
  bool PromptCredentials(const std::string&, std::string& strUser, std::string& strPassword) override {
    ++m_nPrompts;
    strUser = "ann";
    strPassword = "s3cret";
    return true;
  }
  bool m_bYes;
  int m_nPrompts = 0;
  int m_nAsked = 0;
  int m_nNotices = 0;
  int m_nWaits = 0;
  std::string m_strText, m_strCaption;
};

Bytes NewerPackage() {
  return MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0)}, VersionMS(1, 0), VersionMS(2, 0));
}

class KickerTest : public ::testing::Test {
 protected:
  TempDir m_prog;   // the program folder
  TempDir m_tmp;    // the user's temporary folder
  TempDir m_other;  // lock folder, served packages, host log
  std::string m_log = m_prog / "started.log";
  std::string m_hostLog = m_other / "requests.log";

  void SetUp() override {
    ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, m_prog / "quillmon.bin"));
    ASSERT_TRUE(CopyProgram(std::string(TESTKEY_BIN) + "qinstall", m_prog / "qinstall"));
    setenv("XDG_RUNTIME_DIR", m_other.path().c_str(), 1);
    setenv("SNAPFIT_ONLINE", "1", 1);
  }

  CKickerConfig Config(const WebHostProcess& host) {
    CKickerConfig config;
    config.strProgramFolder = m_prog.path();
    config.strTempFolder = m_tmp.path();
    config.strWebHost = host.host();
    config.strCaption = "kicker";
    config.publisher = TestPublisher();
    config.cbMaxPackage = 4u << 20;
    config.http.nLowSpeedTime = 2;
    config.http.nLowSpeedBytes = 100;
    return config;
  }

  // A host announcing 1.0.2.0 and serving these package bytes.
  std::vector<std::string> ServePackage(const Bytes& package) {
    std::string path = m_other / "served.pkg";
    unlink(path.c_str());
    EXPECT_TRUE(WriteBytes(path, package));
    return {"--version", "01000200", "--package", path, "--log", m_hostLog};
  }

  uint32_t InstalledLS() {
    uint32_t ms = 0, ls = 0;
    EXPECT_TRUE(GetFileVersion(m_prog / "quillmon.bin", &ms, &ls));
    return ls;
  }
};

TEST_F(KickerTest, InstallsTheNewerVersionThenStartsIt) {
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(true);
  EXPECT_EQ(RunKicker(Config(host), ui), 0);
  EXPECT_EQ(ui.m_nAsked, 1);
  EXPECT_EQ(ui.m_strCaption, "kicker");
  EXPECT_EQ(ui.m_strText,
            "It found later version of Brindlecove Snapfit on the Web.\n"
            "Are you sure to download and install that?");
  EXPECT_EQ(ui.m_nWaits, 0);
  EXPECT_EQ(InstalledLS(), VersionMS(2, 0));
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.2.0 args=0"});
  EXPECT_EQ(ListFolder(m_tmp.path()), Lines{}) << "the package file is gone";
  EXPECT_EQ(ListFolder(m_prog.path()), (Lines{"qinstall", "quillmon.bin", "quillmon.pkg", "started.log"}));
  Lines requests = ReadLines(m_hostLog);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "POST /versioninfo.php?product=quillmon_e&action=getversion auth=no");
  EXPECT_EQ(requests[1], "POST /versioninfo.php?product=quillmon_e&action=getfile auth=no");
}

TEST_F(KickerTest, HostAskingForCredentialsOverHttpGetsNone) {
  // The version query travels over plain http: no password is asked for or
  // sent, the query fails and the installed resizer starts.
  std::vector<std::string> args = ServePackage(NewerPackage());
  args.insert(args.end(), {"--auth", "ann:s3cret"});
  WebHostProcess host(args);
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(true);
  EXPECT_EQ(RunKicker(Config(host), ui), 0);
  EXPECT_EQ(ui.m_nPrompts, 0);
  EXPECT_EQ(ui.m_nAsked, 0);
  EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
  EXPECT_EQ(ReadLines(m_hostLog), Lines{"POST /versioninfo.php?product=quillmon_e&action=getversion auth=no"});
}

TEST_F(KickerTest, TakenPackageNameInTheTemporaryFolderDoesNotBlockTheUpdate) {
  // Another user's file of the package's name cannot be removed; here a
  // folder stands in for it.
  m_tmp.MakeFolder("quillmonsetup.pkg");
  m_tmp.WriteFile("quillmonsetup.pkg/theirs", "x");
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(true);
  EXPECT_EQ(RunKicker(Config(host), ui), 0);
  EXPECT_EQ(InstalledLS(), VersionMS(2, 0));
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.2.0 args=0"});
  // The private download folder is gone again; the other's file stays.
  EXPECT_EQ(ListFolder(m_tmp.path()), Lines{"quillmonsetup.pkg"});
  EXPECT_EQ(ReadWholeFile(m_tmp / "quillmonsetup.pkg/theirs"), "x");
}

TEST_F(KickerTest, LauncherLockIsNotInTheSharedTemporaryFolder) {
  // Without a runtime folder the lock used to lie in the temporary folder
  // under a name anyone can guess and take first.
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr), noCache("XDG_CACHE_HOME", nullptr);
  TempDir home;
  ScopedEnv homeEnv("HOME", home.path().c_str()), tmpEnv("TMPDIR", m_tmp.path().c_str());
  std::string guessable = m_tmp / ("QuillmonKicker-" + std::to_string(getuid()) + ".lock");
  ASSERT_EQ(mkdir(guessable.c_str(), 0755), 0);
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(false);
  EXPECT_EQ(RunKicker(Config(host), ui), 0);
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
}

TEST_F(KickerTest, NoLeavesTheResizerAsItIs) {
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(false);
  CKickerConfig config = Config(host);
  config.nLangId = 1041;
  EXPECT_EQ(RunKicker(config, ui), 0);
  EXPECT_EQ(ui.m_strText,
            "新しいバージョンの「スナップフィット」がネットワーク上に存在します。\n"
            "ダウンロードしてインストールしますか？");
  EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
  EXPECT_EQ(ReadLines(m_hostLog), Lines{"POST /versioninfo.php?product=quillmon&action=getversion auth=no"});
}

TEST_F(KickerTest, PackageManagersFolderOnlyHearsOfTheNewerVersion) {
  // A program folder the package manager owns (marked as such, or not
  // writable): the launcher asks nothing, downloads nothing, starts the
  // installed resizer.
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  for (int nLang : {1033, 1041}) {
    unlink(m_hostLog.c_str());
    unlink(m_log.c_str());
    AnsweringUi ui(true);
    CKickerConfig config = Config(host);
    config.nLangId = nLang;
    config.bProgramFolderUsers = false;
    EXPECT_EQ(RunKicker(config, ui), 0);
    EXPECT_EQ(ui.m_nAsked, 0);
    EXPECT_EQ(ui.m_nNotices, 1);
    EXPECT_EQ(ui.m_strText, nLang == 1033
                                ? "A newer version of Brindlecove Snapfit is available on the Web.\n"
                                  "Update it with this computer's package manager."
                                : "新しいバージョンの「スナップフィット」がネットワーク上に存在します。\n"
                                  "このコンピューターではパッケージマネージャーで更新してください。");
    EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
    EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
    Lines requests = ReadLines(m_hostLog);
    ASSERT_EQ(requests.size(), 1u) << "no download";
    EXPECT_NE(requests[0].find("action=getversion"), std::string::npos);
  }
  EXPECT_EQ(ListFolder(m_tmp.path()), Lines{});
}

TEST_F(KickerTest, RefusedDownloadsLeaveTheInstalledResizer) {
  Bytes good = NewerPackage();
  auto entry = [](const char* name, int type = ENTRY_FILE, const char* target = "") {
    CArchiveEntry e;
    e.strName = name;
    e.strData = "#!/bin/sh\ntouch /tmp/snapfit-owned\n";
    e.nMode = 0755;
    e.nType = type;
    e.strLinkTarget = target;
    return e;
  };
  CArchiveEntry resizer = FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0);
  auto signedWith = [&](std::vector<CArchiveEntry> entries) {
    return MakeSignedPackage(entries, VersionMS(1, 0), VersionMS(2, 0));
  };
  struct Case {
    const char* name;
    std::vector<std::string> hostArgs;
  };
  auto flip = [&](size_t at) {
    Bytes b = good;
    b[at] ^= 1;
    return b;
  };
  Bytes truncated(good.begin(), good.end() - 1), extended = good;
  extended.push_back('\n');
  Bytes unsignedArchive(good.begin(), good.end() - PACKAGE_SIGNATURE_SIZE);
  std::vector<Case> cases = {
      {"flipped byte at the start", ServePackage(flip(0))},
      {"flipped byte in the middle", ServePackage(flip(good.size() / 2))},
      {"flipped byte at the end", ServePackage(flip(good.size() - 1))},
      {"truncated", ServePackage(truncated)},
      {"extended", ServePackage(extended)},
      {"no signature", ServePackage(unsignedArchive)},
      {"short", ServePackage(Bytes(good.begin(), good.begin() + 30))},
      {"another publisher's key",
       ServePackage(MakeSignedPackage({resizer}, VersionMS(1, 0), VersionMS(2, 0), TEST_PUBLISHER_NAME, OTHER_KEY_PEM))},
      {"older, validly signed",
       ServePackage(MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_0_0)}, VersionMS(1, 0), 0))},
      {"entry with ..", ServePackage(signedWith({resizer, entry("../qinstall")}))},
      {"absolute entry", ServePackage(signedWith({resizer, entry("/tmp/snapfit-owned")}))},
      {"link out", ServePackage(signedWith({entry("kicker", ENTRY_SYMLINK, "/bin/sh"), resizer}))},
      {"endless body", {"--version", "01000200", "--getfile-as", "/test/endless"}},
      {"stalled host", {"--version", "01000200", "--getfile-as", "/test/stall"}},
      {"redirect to file://", {"--version", "01000200", "--getfile-as", "/test/redirect?to=file:///etc/passwd"}},
      {"error page", {"--version", "01000200"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(m_log.c_str());
    WebHostProcess host(c.hostArgs);
    ASSERT_TRUE(host.ok());
    AnsweringUi ui(true);
    EXPECT_EQ(RunKicker(Config(host), ui), 0);
    EXPECT_EQ(ui.m_nAsked, 1);
    EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
    EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
    EXPECT_EQ(ListFolder(m_tmp.path()), Lines{});
    EXPECT_EQ(ListFolder(m_prog.path()), (Lines{"qinstall", "quillmon.bin", "started.log"}));
  }
  EXPECT_EQ(GetPathType("/tmp/snapfit-owned"), PATH_NONE);
}

TEST_F(KickerTest, OfflineStartsTheResizerWithoutAnyRequest) {
  setenv("SNAPFIT_ONLINE", "0", 1);
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(true);
  // A folder with blanks in its path: the resizer is started by its whole path.
  std::string folder = m_prog.MakeFolder("my programs") + "/";
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, folder + "quillmon.bin"));
  CKickerConfig config = Config(host);
  config.strProgramFolder = folder;
  EXPECT_EQ(RunKicker(config, ui), 0);
  EXPECT_EQ(ui.m_nAsked, 0);
  EXPECT_EQ(ReadLines(folder + "started.log"), Lines{"started 1.0.1.0 args=0"});
  EXPECT_EQ(ReadLines(m_hostLog), Lines{});
}

TEST_F(KickerTest, MissingResizerEndsQuietly) {
  unlink((m_prog / "quillmon.bin").c_str());
  WebHostProcess host(ServePackage(NewerPackage()));
  ASSERT_TRUE(host.ok());
  AnsweringUi ui(true);
  EXPECT_EQ(RunKicker(Config(host), ui), 0);
  EXPECT_EQ(ui.m_nAsked, 0);
  EXPECT_FALSE(RunAndWait({m_prog / "quillmon.bin"}, ui));
}

// The real kicker program (test key), offline: the first one holds the lock
// while its resizer runs; a second start without files ends at once and
// starts nothing.
TEST_F(KickerTest, SecondLauncherEndsAtOnce) {
  setenv("SNAPFIT_ONLINE", "0", 1);
  ASSERT_TRUE(CopyProgram(std::string(TESTKEY_BIN) + "kicker", m_prog / "kicker"));
  m_prog.WriteFile("hold");
  pid_t first = 0, second = 0;
  ASSERT_TRUE(platform::SpawnProcess({m_prog / "kicker"}, first));
  ASSERT_TRUE(WaitForFileLine(m_log, 30));
  ASSERT_TRUE(platform::SpawnProcess({m_prog / "kicker"}, second));
  int status = -1;
  EXPECT_TRUE(WaitForProcess(second, 30, &status));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(platform::HasProcessEnded(first)) << "the first waits for its resizer";
  EXPECT_EQ(ReadLines(m_log), Lines{"started 1.0.1.0 args=0"});
  // A second start with files ("Open With") hands them to the resizer, which
  // passes them on to the running one.
  ASSERT_TRUE(platform::SpawnProcess({m_prog / "kicker", "a.jpg", "/photos"}, second));
  EXPECT_TRUE(WaitForFileLine(m_log, 30, 2));
  unlink((m_prog / "hold").c_str());
  EXPECT_TRUE(WaitForProcess(second, 30, &status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(WaitForProcess(first, 30, &status));
  EXPECT_EQ(ReadLines(m_log), (Lines{"started 1.0.1.0 args=0", "started 1.0.1.0 args=2 [a.jpg] [/photos]"}));
  // Once the first has ended, a new start runs the resizer again, with the
  // files it was given.
  ASSERT_TRUE(platform::SpawnProcess({m_prog / "kicker", "b.jpg"}, second));
  EXPECT_TRUE(WaitForProcess(second, 30, &status));
  EXPECT_EQ(ReadLines(m_log).back(), "started 1.0.1.0 args=1 [b.jpg]");
}

}  // namespace

namespace {

TEST(WriteFileFromBuffer, ReplacesTheNameButNeverWritesThroughALink) {
  TempDir dir;
  std::string target = dir.WriteFile("victim", "keep");
  std::string path = dir / "quillmonsetup.pkg";
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  const unsigned char bytes[] = {1, 2, 3};
  ASSERT_TRUE(WriteFileFromBuffer(path, sizeof bytes, bytes));
  EXPECT_EQ(ReadWholeFile(target), "keep");
  EXPECT_EQ(ReadWholeFile(path), std::string("\1\2\3"));
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder in the way cannot be replaced: nothing is written.
  std::string folder = dir.MakeFolder("taken");
  EXPECT_FALSE(WriteFileFromBuffer(folder, sizeof bytes, bytes));
}

}  // namespace
