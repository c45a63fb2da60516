// The launcher's sequence: one launcher per user, the update check, the
// question, download and installation, then the resizer started and waited
// for. No window code: what the user sees goes through IKickerUi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "httptransfer.h"
#include "package.h"

constexpr char KICKER_LOCK_NAME[] = "QuillmonKicker";
constexpr char VERSION_URL_FORMAT[] = "http://%s/versioninfo.php?product=%s&action=getversion";
constexpr char PACKAGE_URL_FORMAT[] = "http://%s/versioninfo.php?product=%s&action=getfile";
constexpr size_t KICKER_URL_MAX = 255;
constexpr char PACKAGE_FILE_NAME[] = "quillmonsetup.pkg";
// The package is written into a private folder made in the temporary folder
// under this prefix and a random suffix.
constexpr char PACKAGE_FOLDER_PREFIX[] = "quillmonsetup-";
constexpr char INSTALLER_PROGRAM[] = "qinstall";
// The version answer is 8 bytes; a longer page (an error page) is read and
// rejected by its length, anything past this is not read at all.
constexpr size_t VERSION_ANSWER_MAX = 4096;
// The question text, Japanese and English.
constexpr int IDS_UPDATE_QUESTION_JA = 130;
constexpr int IDS_UPDATE_QUESTION_EN = 131;
// The notice of a newer version where the package manager installs updates.
constexpr int IDS_UPDATE_NOTICE_JA = 132;
constexpr int IDS_UPDATE_NOTICE_EN = 133;

// What the user sees: the question box, the wait cursor, the credential
// dialog and the painting of the launcher's windows while it waits.
class IKickerUi {
 public:
  virtual ~IKickerUi() = default;
  virtual bool AskYesNo(const std::string& strText, const std::string& strCaption) = 0;
  virtual void ShowNotice(const std::string& /*strText*/, const std::string& /*strCaption*/) {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual bool PromptCredentials(const std::string& /*strUrl*/, std::string& /*strUser*/,
                                 std::string& /*strPassword*/) {
    return false;
  }
  virtual void PumpPaintMessages() {}
};

struct CKickerConfig {
  std::string strProgramFolder;  // ends with '/'
  // False when the program folder is not the user's to write (a package
  // manager's install): no update is downloaded or installed into it.
  bool bProgramFolderUsers = true;
  std::string strTempFolder;     // ends with '/'
  std::string strWebHost;
  std::string strCaption;        // the launcher's file name without extension
  int nLangId = 1033;
  CPublisher publisher;
  size_t cbMaxPackage = 64u << 20;
  HttpTransferOptions http;      // time-outs; cap and prompt are set per request
  // Upper bounds on the whole version query and the whole download, in
  // seconds, so that even a host that trickles bytes cannot hold the resizer back.
  long nVersionTimeout = 60;
  long nPackageTimeout = 30 * 60;
  std::string strLockName = KICKER_LOCK_NAME;
  // Files and folders the launcher was started with, handed to the resizer.
  std::vector<std::string> arrFiles;

  // The running launcher's folder, temporary folder, web host, language and
  // file name; the publisher and package cap are the build's settings.
  static CKickerConfig FromSystem(const CPublisher& publisher, size_t cbMaxPackage);
};

// "quillmon" or "quillmon_e", and the product name shown in the question.
std::string ProductId(int nLangId);
std::string ProductDisplayName(int nLangId);
std::string MainProgramPath(const CKickerConfig& config);

// The version answer: exactly 8 bytes, four pairs of hexadecimal digits.
// False for any other length. Each pair is read as text in base 16: leading
// blanks skipped, stopping at the first non-digit, no digits giving 0.
bool ParseVersionAnswer(const unsigned char* pBody, size_t cbBody, uint16_t parts[4]);

// True when the announced parts are greater than the local version, compared
// major, minor, build, revision as unsigned 16-bit numbers.
bool IsNewerVersion(const uint16_t announced[4], uint32_t dwLocalMS, uint32_t dwLocalLS);

// True when the web host announces a version newer than the installed resizer.
bool CheckForUpdate(const CKickerConfig& config, IKickerUi& ui);

// Downloads the package, checks its signature in memory, writes it into a
// private folder made in the temporary folder, runs the installer twice and
// deletes the file and the folder. Silent.
void DownloadAndInstall(const CKickerConfig& config, IKickerUi& ui);

// Creates the file (replacing a file of that name, never following a link),
// private to the user, holding the bytes. On failure the file is removed.
bool WriteFileFromBuffer(const std::string& strPath, size_t cbData, const unsigned char* pData);

// Starts the program (argv[0], an absolute path) and waits until it ends,
// keeping the launcher's windows painted. False when it cannot be started.
bool RunAndWait(const std::vector<std::string>& argv, IKickerUi& ui);

// The whole launcher run; returns the exit code. A newer version is asked
// about and installed only into a program folder that is the user's; into
// another it is only announced. While another launcher
// runs, a start with files hands them to the resizer (which passes them on
// to the running copy) and one without ends at once.
int RunKicker(const CKickerConfig& config, IKickerUi& ui);
