/*
 * Fetches a newer resizer when the web host announces one, leaves its installation to a separate
 * program, and starts the resizer whatever came of that. RunKicker drives the sequence: holding
 * the lock, it calls CheckForUpdate, asks the user, then calls DownloadAndInstall, which reports
 * no failure back. Both requests take their address from FormatUrl and their limits from
 * RequestOptions. The configuration is only read once the run has begun, and what the user sees
 * goes through the IKickerUi handed down.
 */
#include "kicker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "install.h"
#include "lang.h"
#include "namedlock.h"
#include "online.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "strformat.h"
#include "kickerstrings.h"
#include "statefolder.h"
#include "sysinfo.h"
#include "uniquefd.h"
#include "webhost.h"

namespace {

// The address for the product, or "" when it would not fit the address
// length the launcher allows.
std::string FormatUrl(const char* pszFormat, const CKickerConfig& config) {
  // Both address formats take the host first and the product second.
  std::string url = platform::FormatResString(pszFormat, config.strWebHost.c_str(),
                                              ProductId(config.nLangId).c_str());
  return url.size() <= KICKER_URL_MAX ? url : std::string();
}

// The copy keeps the configured connection and stall limits; the cap, total time and prompt are
// replaced for each request. The prompt holds ui by reference, so the options must not outlive it.
HttpTransferOptions RequestOptions(const CKickerConfig& config, IKickerUi& ui, size_t cbMax,
                                   long nTimeout) {
  HttpTransferOptions options = config.http;
  options.cbMaxBody = cbMax;
  options.nTotalTimeout = nTimeout;
  options.promptCredentials = [&ui](const std::string& url, std::string& user, std::string& pw) {
    return ui.PromptCredentials(url, user, pw);
  };
  return options;
}

// One hexadecimal pair as text: blanks first, then digits up to the first
// character that is not one.
uint16_t ParseHexPair(const unsigned char* p) {
  // Both loops share i, so a blank uses up one of the two places: " A" gives 10, "1G" gives 1 and
  // "G1" gives 0.
  size_t i = 0;
  while (i < 2 && std::isspace(p[i])) ++i;
  unsigned value = 0;
  for (; i < 2 && std::isxdigit(p[i]); ++i) {
    int c = std::tolower(p[i]);
    // Only hexadecimal digits get here, so anything above '9' is a letter: "1f" gives 1 * 16 + 15
    // = 31.
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

CKickerConfig CKickerConfig::FromSystem(const CPublisher& publisher, size_t cbMaxPackage) {
  CKickerConfig config;
  GetModuleFolder(config.strProgramFolder);
  // Needs the program folder set just above.
  config.bProgramFolderUsers = IsProgramFolderUsers(config.strProgramFolder);
  config.strTempFolder = platform::GetTempFolder();
  config.strWebHost = platform::GetWebHost();
  config.strCaption = GetPathWithoutExtension(GetPathFileName(platform::GetExecutablePath()));
  config.nLangId = platform::GetSystemDefaultLangID();
  config.publisher = publisher;
  config.cbMaxPackage = cbMaxPackage;
  return config;
}

// The id goes into both addresses, so a Japanese system and any other ask for different products.
std::string ProductId(int nLangId) {
  return platform::IsJapanese(nLangId) ? "quillmon" : "quillmon_e";
}

std::string ProductDisplayName(int nLangId) {
  return platform::IsJapanese(nLangId) ? "スナップフィット" : "Brindlecove Snapfit";
}

std::string MainProgramPath(const CKickerConfig& config) {
  return config.strProgramFolder + MAIN_PROGRAM_STEM + MAIN_PROGRAM_EXTENSION;
}

bool ParseVersionAnswer(const unsigned char* pBody, size_t cbBody, uint16_t parts[4]) {
  if (!pBody || cbBody != 8) return false;
  // "01020A00" gives 1, 2, 10, 0. Two digits keep each part within 0 to 255.
  for (int i = 0; i < 4; ++i) parts[i] = ParseHexPair(pBody + 2 * i);
  return true;
}

bool IsNewerVersion(const uint16_t announced[4], uint32_t dwLocalMS, uint32_t dwLocalLS) {
  // The high half of each word comes first: 0x00010002 in dwLocalMS is major 1, minor 2.
  const uint16_t local[4] = {static_cast<uint16_t>(dwLocalMS >> 16),
                             static_cast<uint16_t>(dwLocalMS & 0xFFFF),
                             static_cast<uint16_t>(dwLocalLS >> 16),
                             static_cast<uint16_t>(dwLocalLS & 0xFFFF)};
  for (int i = 0; i < 4; ++i) {
    if (announced[i] != local[i]) return announced[i] > local[i];
  }
  return false;
}

bool CheckForUpdate(const CKickerConfig& config, IKickerUi& ui) {
  std::string url = FormatUrl(VERSION_URL_FORMAT, config);
  std::vector<unsigned char> body;
  if (url.empty() || !HttpTransfer(url, body, RequestOptions(config, ui, VERSION_ANSWER_MAX, config.nVersionTimeout)))
    return false;
  uint16_t announced[4];
  if (!ParseVersionAnswer(body.data(), body.size(), announced)) return false;
  std::string mainPath = MainProgramPath(config);
  uint32_t ms = 0, ls = 0;
  // Without an installed resizer whose version can be read there is nothing to compare, and no
  // update is offered.
  if (GetPathType(mainPath) == PATH_NONE || !GetFileVersion(mainPath, &ms, &ls)) return false;
  return IsNewerVersion(announced, ms, ls);
}

bool WriteFileFromBuffer(const std::string& strPath, size_t cbData, const unsigned char* pData) {
  // Replace what is there, but never write through a link someone planted.
  if (unlink(strPath.c_str()) != 0 && errno != ENOENT) return false;
  // O_EXCL makes the open fail if the name was taken again since the unlink.
  platform::CUniqueFd fd(open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.IsValid()) return false;
  size_t done = 0;
  while (done < cbData) {
    ssize_t n = write(fd.Get(), pData + done, cbData - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Close stands first so that it runs after a short write too; its own error also counts as
  // failure.
  bool ok = fd.Close() == 0 && done == cbData;
  if (!ok) unlink(strPath.c_str());
  return ok;
}

void DownloadAndInstall(const CKickerConfig& config, IKickerUi& ui) {
  std::string url = FormatUrl(PACKAGE_URL_FORMAT, config);
  std::vector<unsigned char> body;
  // The transfer succeeds whatever the HTTP status and even without a body, so its success does
  // not yet mean a package came.
  if (url.empty() || !HttpTransfer(url, body, RequestOptions(config, ui, config.cbMaxPackage, config.nPackageTimeout)) ||
      body.empty())
    return;
  // Checked in memory first: a package that is not the publisher's never
  // reaches the disk. The installer checks the file again itself.
  CPackageInfo info;
  if (!VerifyPackage(body.data(), body.size(), config.publisher, info)) return;
  // A private folder of our own (mkdtemp, 0700) in the temporary folder: a
  // fixed name there could be taken first by any other user.
  std::string tmpl = config.strTempFolder + PACKAGE_FOLDER_PREFIX + "XXXXXX";
  // mkdtemp writes the random suffix into its argument, which therefore has to be a writable,
  // null-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return;
  std::string folder = std::string(buf.data()) + "/";
  std::string packagePath = folder + PACKAGE_FILE_NAME;
  if (WriteFileFromBuffer(packagePath, body.size(), body.data())) {
    std::string installer = config.strProgramFolder + INSTALLER_PROGRAM;
    // The result tells only whether the installer started, not its exit code. The second run does
    // not rely on the first: it verifies the package again itself.
    RunAndWait({installer, "/fv", packagePath}, ui);
    RunAndWait({installer, "/i", packagePath, "/norestart"}, ui);
    unlink(packagePath.c_str());
  }
  // Works only on an empty folder: the file is gone by now, removed above or by
  // WriteFileFromBuffer when it failed.
  rmdir(folder.c_str());
}

bool RunAndWait(const std::vector<std::string>& argv, IKickerUi& ui) {
  pid_t pid = 0;
  if (!platform::SpawnProcess(argv, pid)) return false;
  // Polls every 20 ms instead of blocking, so that painting goes on while the child runs.
  for (;;) {
    ui.PumpPaintMessages();
    if (platform::HasProcessEnded(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int RunKicker(const CKickerConfig& config, IKickerUi& ui) {
  std::vector<std::string> resizer{MainProgramPath(config)};
  resizer.insert(resizer.end(), config.arrFiles.begin(), config.arrFiles.end());
  platform::CNamedLock lock;
  // Held until the resizer has ended, so a launcher started meanwhile skips the update check.
  if (!lock.Acquire(config.strLockName)) {
    // "Open With" while the program runs: the files must not be lost.
    if (!config.arrFiles.empty()) RunAndWait(resizer, ui);
    return 0;
  }
  if (platform::IsNetworkAlive() && CheckForUpdate(config, ui)) {
    const std::string name = ProductDisplayName(config.nLangId);
    if (!config.bProgramFolderUsers) {
      // The package manager owns these files: they are never replaced here.
      ui.ShowNotice(platform::FormatResString(kicker::LoadLangString(IDS_UPDATE_NOTICE_JA, IDS_UPDATE_NOTICE_EN,
                                                                     config.nLangId).c_str(),
                                              name.c_str()),
                    config.strCaption);
    } else if (ui.AskYesNo(platform::FormatResString(kicker::LoadLangString(IDS_UPDATE_QUESTION_JA,
                                                                            IDS_UPDATE_QUESTION_EN,
                                                                            config.nLangId).c_str(),
                                                     name.c_str()),
                           config.strCaption)) {
      ui.BeginWaitCursor();
      DownloadAndInstall(config, ui);
      ui.EndWaitCursor();
    }
  }
  // The path was built before the update, but the installer renames the new file to that same
  // name, so this starts the new version.
  RunAndWait(resizer, ui);
  lock.Release();
  return 0;
}
