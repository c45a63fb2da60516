// quillmon-batch: the resizer's batch run for scripts, servers and
// benchmarks. Settings come from options or a RESIZE.DAT; outputs are named
// as the resizer names them and never overwrite a file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batchrun.h"
#include "img.h"
#include "lang.h"
#include "pathfuncs.h"
#include "quillmonstrings.h"
#include "resize.h"
#include "settingsfile.h"
#include "strformat.h"
#include "sysinfo.h"

namespace {

// Printed whole with fputs, so a percent sign in it would need no doubling. The ranges and choice
// words repeat literals from ParseArgs, and the same options are listed in kUsageJa: a changed
// option means three places to edit. The default size and quality are not set by ParseArgs either;
// without an option or a settings file they are whatever a fresh CResizeSettings holds.
const char kUsage[] =
    "Usage: quillmon-batch [options] -o DIR [--] FILE|FOLDER...\n"
    "Resizes photos (JPEG, PNG, WebP, TIFF, HEIC/HEIF; folders are searched for\n"
    ".jpg/.jpeg/.jpe/.jfif/.png/.webp/.tif/.tiff/.heic/.heif/.hif files) into DIR\n"
    "as JPEG files named after them (.jpg); a taken output name is numbered\n"
    "(name_0.jpg, name_1.jpg, ...), never replaced.\n"
    "\n"
    "  -o, --output DIR        output folder (made with its parents when missing)\n"
    "  --settings FILE         start from the settings of a RESIZE.DAT file\n"
    "  --size WxH              target size, 16 to 4096 each (default 1600x1200)\n"
    "  --portrait              turn a landscape target upright\n"
    "  --max-kb N              keep each file under N KB (1 to 8192), best quality\n"
    "  --quality Q             fixed JPEG quality 1 to 100 (default 80)\n"
    "  --aspect fit|cover|stretch\n"
    "  --interp bicubic|bilinear|nearest|none\n"
    "  --rotate upright|cw|ccw|off\n"
    "                          where a source's orientation differs from the target's:\n"
    "                          upright (default) turns the target and keeps the photo\n"
    "                          upright, cw or ccw turns the photo, off does neither\n"
    "  --no-enlarge            a photo already inside the target keeps its size\n"
    "  --keep-folders          write each photo of a FOLDER under its sub-folder\n"
    "                          relative to FOLDER in DIR (made when missing)\n"
    "  --metadata basic|none|all\n"
    "                          photo information kept: basic (default) keeps the date\n"
    "                          taken, camera, exposure, artist and copyright and drops\n"
    "                          the GPS position, maker notes and thumbnail\n"
    "  --memory-mb N           memory one photo may take, 64 to 1048576 (default 1024)\n"
    "  -j, --jobs N            files in parallel (default: number of cores)\n"
    "  -v, --verbose           list every file with its size and quality\n"
    "  --no-shrink-on-load     always decode at full size (slower; for comparisons)\n"
    "  -h, --help              this text\n"
    "  --version               the program's version\n"
    "  --                      everything after it is a file or folder\n"
    "Exit status: 0 all written, 1 some file failed or no photo was found, 2 bad usage.\n";

// main prints this one instead of kUsage when the system language is Japanese. Option names and
// choice words stay untranslated because ParseArgs compares them literally.
const char kUsageJa[] =
    "使い方: quillmon-batch [オプション] -o フォルダー [--] ファイル|フォルダー...\n"
    "写真 (JPEG、PNG、WebP、TIFF、HEIC/HEIF。フォルダーの中からは\n"
    ".jpg/.jpeg/.jpe/.jfif/.png/.webp/.tif/.tiff/.heic/.heif/.hif のファイルを探します) を\n"
    "縮小し、元の名前の JPEG ファイル (.jpg) として出力先フォルダーに保存します。\n"
    "同じ名前があるときは番号を付け (name_0.jpg、name_1.jpg ...)、上書きはしません。\n"
    "\n"
    "  -o, --output フォルダー  出力先 (無ければ親フォルダーごと作ります)\n"
    "  --settings ファイル     RESIZE.DAT ファイルの設定から始める\n"
    "  --size 横x縦            縮小後の大きさ、それぞれ 16～4096 (既定 1600x1200)\n"
    "  --portrait              横長の長方形を縦長にして使う\n"
    "  --max-kb N              ファイルサイズを N KB 未満 (1～8192) にし、画質はできるだけ高く\n"
    "  --quality Q             JPEG の画質を 1～100 に固定 (既定 80)\n"
    "  --aspect fit|cover|stretch\n"
    "                          内接 | 外接 | 長方形に変形\n"
    "  --interp bicubic|bilinear|nearest|none\n"
    "                          補間方法\n"
    "  --rotate upright|cw|ccw|off\n"
    "                          写真と長方形の向きが違うとき: upright (既定) は長方形を\n"
    "                          回して写真の向きはそのまま、cw・ccw は写真を時計回り・\n"
    "                          反時計回りに回転、off はどちらもしない\n"
    "  --no-enlarge            枠に収まっている写真は拡大しない\n"
    "  --keep-folders          フォルダーの写真を、そのフォルダーから見た\n"
    "                          サブフォルダーに分けて出力先に保存 (無ければ作ります)\n"
    "  --metadata basic|none|all\n"
    "                          残す写真情報: basic (既定) は撮影日時、カメラ、露出、\n"
    "                          作者、著作権を残し、位置情報、メーカーノート、サムネイルを削除\n"
    "  --memory-mb N           写真 1 枚に使えるメモリ、64～1048576 (既定 1024)\n"
    "  -j, --jobs N            同時に処理するファイル数 (既定: コア数)\n"
    "  -v, --verbose           ファイルごとに大きさと画質を表示\n"
    "  --no-shrink-on-load     常に元の大きさでデコードする (遅い。比較用)\n"
    "  -h, --help              この説明\n"
    "  --version               プログラムのバージョン\n"
    "  --                      これより後はすべてファイルかフォルダー\n"
    "終了コード: 0 すべて保存、1 失敗したファイルがあるか写真が見つからない、2 使い方の誤り\n";

// The text of a string pair in the locale's language.
std::string Text(int nJa, int nEn) { return quillmon::LoadLangString(nJa, nEn); }

// Formats a message of the string table into stream, in the locale's language.
template <typename... Args>
void Say(std::FILE* stream, int nJa, int nEn, Args... args) {
  // Both strings are temporaries that live until fputs returns, so the pointers into them stay
  // valid. The finished text goes out through fputs, not as a format, so a percent sign in a file
  // name is printed as it is.
  std::fputs(platform::FormatResString(Text(nJa, nEn).c_str(), args...).c_str(), stream);
}

// "M:SS", or "H:MM:SS" from an hour on.
std::string FormatDuration(double seconds) {
  // Rounds to whole seconds before splitting, so the seconds field cannot show 60: 59.5 becomes 60
  // and prints "1:00", and 3599.5 becomes 3600 and prints "1:00:00". A negative duration counts as
  // 0.
  const long long s = seconds < 0 ? 0 : static_cast<long long>(seconds + 0.5);
  char buf[32];
  // 3661 gives 3661 / 3600 = 1, 61 % 60 = 1 and 3661 % 60 = 1, so "1:01:01"; 75 takes the short
  // form, "1:15".
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

// What ParseArgs gathers from the command line and main hands on to PrepareOutputFolder,
// GatherPictureFiles and RunBatch.
struct Options {
  CResizeSettings settings;
  std::string strOutput;
  std::vector<std::string> inputs;
  // 0 means not given, and main then asks for the worker count. ParseInt accepts only 1 to 256
  // here, so a user cannot enter the 0.
  int nJobs = 0;
  bool bVerbose = false;
};

// Reads a whole decimal argument into value, both limits included. Empty text, trailing characters
// ("12x") and numbers too big for a long are refused, and value is left untouched then. Leading
// blanks and a plus sign pass, as strtol allows them.
bool ParseInt(const char* psz, int nMin, int nMax, int& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error left here
  // would make a good number look bad.
  errno = 0;
  long v = std::strtol(psz, &end, 10);
  if (errno != 0 || end == psz || *end != '\0' || v < nMin || v > nMax) return false;
  value = static_cast<int>(v);
  return true;
}

// Looks text up by exact, case-sensitive comparison: "fit" matches, "Fit" does not. Without a
// match value keeps what it held, and the caller reports the error.
bool ParseChoice(const std::string& text, const std::vector<std::pair<const char*, int>>& choices,
                 int& value) {
  for (const auto& c : choices) {
    if (text == c.first) {
      value = c.second;
      return true;
    }
  }
  return false;
}

// Fills opts; on a usage error prints the reason and returns false.
bool ParseArgs(int argc, char** argv, Options& opts, bool& bHelp, bool& bVersion) {
  // Options may come in any order; --settings is applied first so that the
  // other options override what the file says.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    // A --settings without a value is passed over here; the second loop reports it.
    if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
      std::optional<CResizeSettings> loaded = LoadResizeSettings(argv[i + 1]);
      if (!loaded) {
        Say(stderr, IDS_BATCH_CANNOT_READ_SETTINGS_JA, IDS_BATCH_CANNOT_READ_SETTINGS_EN, argv[i + 1],
            std::strerror(errno));
        return false;
      }
      // Replaces the whole record, which is why it must happen before the second loop: done later
      // it would wipe out options already stored. Given several settings files, the last one
      // counts alone.
      opts.settings = *loaded;
    }
  }
  // These note what the command line itself gave, which the values in opts.settings cannot tell
  // once a settings file has filled them.
  bool bQualityGiven = false, bLimitGiven = false, bSizeGiven = false;
  const char* pszSettings = nullptr;
  bool bOptionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested before any option, so that after "--" even a name like "-v" is taken as an input.
    if (bOptionsEnded) {
      opts.inputs.push_back(arg);
      continue;
    }
    // Fetches the option's value and moves i past it, so the loop does not read it again as an
    // input. arg still holds the option's own name for the messages.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        Say(stderr, IDS_BATCH_NEEDS_VALUE_JA, IDS_BATCH_NEEDS_VALUE_EN, arg.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Returns false in every case, so a branch can report and leave ParseArgs in one return
    // statement.
    auto bad = [&](const char* what, const char* v) {
      Say(stderr, IDS_BATCH_BAD_VALUE_JA, IDS_BATCH_BAD_VALUE_EN, arg.c_str(), v, what);
      return false;
    };
    const char* v = nullptr;
    if (arg == "--") {
      bOptionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      // Leaves at once, before the checks for an output folder and inputs, so --help works alone.
      // Arguments are read from left to right: a bad option before it is still an error, one after
      // it is not looked at.
      bHelp = true;
      return true;
    } else if (arg == "--version") {
      bVersion = true;
      return true;
    } else if (arg == "-v" || arg == "--verbose") {
      opts.bVerbose = true;
    } else if (arg == "--no-shrink-on-load") {
      // Set on CImg as a whole rather than in opts.settings, so it holds for every picture of the
      // process, whichever worker loads it.
      CImg::SetShrinkOnLoad(false);
    } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0 && arg[2] != '-') {
      // The joined form: "-j8" passes "8" to ParseInt. A bare "-j" is too short for this branch
      // and takes its value from the next argument further down; "-j-4" ends as an unknown option.
      if (!ParseInt(arg.c_str() + 2, 1, 256, opts.nJobs)) return bad("1..256", arg.c_str() + 2);
    } else if (arg == "--portrait") {
      opts.settings.m_bPortrait = 1;
    } else if (arg == "--no-enlarge") {
      opts.settings.SetNoEnlarge(true);
    } else if (arg == "--keep-folders") {
      opts.settings.m_bKeepFolders = 1;
    } else if (arg == "--metadata") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"basic", METADATA_BASIC}, {"none", METADATA_NONE}, {"all", METADATA_ALL}},
                       opts.settings.m_nMetadata))
        return bad("basic|none|all", v);
    } else if (arg == "--memory-mb") {
      if (!value(v)) return false;
      int mb = 0;
      if (!ParseInt(v, 64, 1048576, mb)) return bad("64..1048576", v);
      // Megabytes to bytes: 1024 << 20 is 1073741824. The cast comes first because the largest
      // value, 1048576, gives 2^40, too big for a 32-bit int.
      CImg::SetMemoryBudget(static_cast<uint64_t>(mb) << 20);
    } else if (arg == "--settings") {
      if (!value(v)) return false;
      // The file was already loaded by the first loop. Here its value is only stepped over and its
      // name kept, which also turns on the checks of the file's numbers below.
      pszSettings = v;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(v)) return false;
      opts.strOutput = v;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 256, opts.nJobs)) return bad("1..256", v);
    } else if (arg == "--size") {
      if (!value(v)) return false;
      const char* x = std::strchr(v, 'x');
      std::string w = x ? std::string(v, x) : std::string();
      // "800x600" splits into "800" and "600". With no 'x' the first test ends the condition
      // before x + 1 is formed from a null pointer. "800x600x2" fails because the split is at the
      // first 'x' and "600x2" is not a number.
      if (!x || !ParseInt(w.c_str(), 16, 4096, opts.settings.m_nWidth) ||
          !ParseInt(x + 1, 16, 4096, opts.settings.m_nHeight))
        return bad("WxH, 16..4096", v);
      bSizeGiven = true;
    } else if (arg == "--max-kb") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 8192, opts.settings.m_nFileSizeKB)) return bad("1..8192", v);
      bLimitGiven = true;
    } else if (arg == "--quality") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 100, opts.settings.m_nQuality)) return bad("1..100", v);
      bQualityGiven = true;
    } else if (arg == "--aspect") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"fit", ASPECT_INSCRIBE}, {"cover", ASPECT_OUTSCRIBE},
                           {"stretch", ASPECT_STRETCH}},
                       opts.settings.m_nAspectMode))
        return bad("fit|cover|stretch", v);
    } else if (arg == "--interp") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"bicubic", INTERP_BICUBIC}, {"bilinear", INTERP_BILINEAR},
                           {"nearest", INTERP_NEAREST}, {"none", INTERP_NONE}},
                       opts.settings.m_nInterpolation))
        return bad("bicubic|bilinear|nearest|none", v);
    } else if (arg == "--rotate") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"upright", ROTATE_UPRIGHT}, {"off", ROTATE_OFF}, {"cw", ROTATE_CLOCKWISE},
                           {"ccw", ROTATE_COUNTERCLOCKWISE}},
                       opts.settings.m_nRotation))
        return bad("upright|cw|ccw|off", v);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is one character long, so it does not come here but is taken as an input path.
      Say(stderr, IDS_BATCH_UNKNOWN_OPTION_JA, IDS_BATCH_UNKNOWN_OPTION_EN, arg.c_str());
      return false;
    } else {
      opts.inputs.push_back(arg);
    }
  }
  // Only two options given together clash. A size limit from a settings file combined with
  // --quality 90 is accepted, and the limit is set to 0 below.
  if (bQualityGiven && bLimitGiven) {
    Say(stderr, IDS_BATCH_LIMIT_OR_QUALITY_JA, IDS_BATCH_LIMIT_OR_QUALITY_EN);
    return false;
  }
  // A fixed quality means no size limit, whatever a settings file said.
  if (bQualityGiven) opts.settings.m_nFileSizeKB = 0;
  // A settings file from elsewhere may hold any number; what the options
  // would refuse is refused here too, before any picture is touched.
  const CResizeSettings& s = opts.settings;
  // After --size both numbers have been replaced by checked ones, so the file's own size no longer
  // matters.
  if (pszSettings && !bSizeGiven &&
      (s.m_nWidth < 16 || s.m_nWidth > 4096 || s.m_nHeight < 16 || s.m_nHeight > 4096)) {
    Say(stderr, IDS_BATCH_SETTINGS_SIZE_JA, IDS_BATCH_SETTINGS_SIZE_EN, pszSettings, s.m_nWidth,
        s.m_nHeight);
    return false;
  }
  // The quality is checked only when there is no size limit. One given with --quality has already
  // passed the same range.
  if (pszSettings && s.m_nFileSizeKB == 0 && (s.m_nQuality < 1 || s.m_nQuality > 100)) {
    Say(stderr, IDS_BATCH_SETTINGS_QUALITY_JA, IDS_BATCH_SETTINGS_QUALITY_EN, pszSettings,
        s.m_nQuality);
    return false;
  }
  if (opts.strOutput.empty()) {
    Say(stderr, IDS_BATCH_NO_OUTPUT_JA, IDS_BATCH_NO_OUTPUT_EN);
    return false;
  }
  if (opts.inputs.empty()) {
    Say(stderr, IDS_BATCH_NO_INPUTS_JA, IDS_BATCH_NO_INPUTS_EN);
    return false;
  }
  return true;
}

// Makes a folder and any missing parents; 0 or an errno value.
int MakeFolders(const std::string& strFolder) {
  // Anything that exists ends the recursion with success, even a plain file; PrepareOutputFolder
  // checks afterwards that the result is a folder. For "/a/b/c" with only "/a" present, the calls
  // go up to "/a", then "/a/b" and "/a/b/c" are made on the way back.
  if (GetPathType(strFolder) != PATH_NONE) return 0;
  const size_t slash = strFolder.find_last_of('/');
  // A slash at position 0 has only the root above it, and a name without a slash lies in the
  // current folder; neither needs a parent made.
  if (slash != std::string::npos && slash > 0) {
    if (int err = MakeFolders(strFolder.substr(0, slash))) return err;
  }
  // EEXIST counts as success because another process may make the folder after the test above. It
  // also covers "a//b", where "a" is made first and then "a/" is found to exist.
  if (mkdir(strFolder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

// Makes the output folder (with its parents) when missing and checks that
// files can be made in it.
bool PrepareOutputFolder(std::string& strFolder) {
  while (strFolder.size() > 1 && strFolder.back() == '/') strFolder.pop_back();
  // Trailing slashes are gone by now, in the caller's string too, so paths built later as folder +
  // "/" + name get a single slash. A lone "/" is kept.
  if (int err = MakeFolders(strFolder)) {
    Say(stderr, IDS_BATCH_CANNOT_MAKE_OUTPUT_JA, IDS_BATCH_CANNOT_MAKE_OUTPUT_EN, strFolder.c_str(),
        std::strerror(err));
    return false;
  }
  if (GetPathType(strFolder) != PATH_FOLDER) {
    Say(stderr, IDS_BATCH_OUTPUT_NOT_FOLDER_JA, IDS_BATCH_OUTPUT_NOT_FOLDER_EN, strFolder.c_str());
    return false;
  }
  // Making a file in a folder takes both write and search permission. Asking now ends the run
  // before any photo is resized, instead of failing each one at its copy.
  if (access(strFolder.c_str(), W_OK | X_OK) != 0) {
    Say(stderr, IDS_BATCH_CANNOT_WRITE_OUTPUT_JA, IDS_BATCH_CANNOT_WRITE_OUTPUT_EN, strFolder.c_str(),
        std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

// Runs the steps in order: arguments, output folder, list of sources, RunBatch, then the count
// over its results. Bad usage and an unusable output folder return 2 before any input is searched.
int main(int argc, char** argv) {
  Options opts;
  bool bHelp = false, bVersion = false;
  if (!ParseArgs(argc, argv, opts, bHelp, bVersion)) return 2;
  if (bVersion) {
    // The version the program file carries, as the launcher reads it.
    uint32_t ms = 0, ls = 0;
    GetFileVersion(platform::GetExecutablePath(), &ms, &ls);
    // Each 32-bit half carries two 16-bit numbers: ms = 0x00010002 prints as "1.2".
    std::printf("quillmon-batch %u.%u.%u.%u\n", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return 0;
  }
  if (bHelp) {
    std::fputs(platform::IsJapanese(platform::GetSystemDefaultLangID()) ? kUsageJa : kUsage, stdout);
    return 0;
  }
  if (!PrepareOutputFolder(opts.strOutput)) return 2;

  std::vector<std::string> files, errors, roots;
  // roots gets one entry per file, the equal length RunBatch requires before it keeps sub-folders.
  // It is filled without --keep-folders too, and RunBatch then ignores it.
  GatherPictureFiles(opts.inputs, files, errors, &roots);
  // An input that does not exist, or a folder that cannot be read, is a
  // failed entry of the run.
  for (const std::string& e : errors)
    Say(stderr, IDS_BATCH_FAILED_INPUT_JA, IDS_BATCH_FAILED_INPUT_EN, e.c_str());
  if (files.empty()) {
    // The summary line is printed even for an empty run, so a script reading stdout finds one here
    // as well.
    Say(stderr, IDS_BATCH_NO_PHOTO_JA, IDS_BATCH_NO_PHOTO_EN);
    Say(stdout, IDS_BATCH_SUMMARY_JA, IDS_BATCH_SUMMARY_EN, 0ULL,
        static_cast<unsigned long long>(errors.size()), 0ULL, 0.0);
    return 1;
  }

  int nJobs = opts.nJobs;
  if (nJobs <= 0) nJobs = platform::GetWorkerCount();

  // The progress line goes to a terminal only: a log or a pipe gets none.
  const bool bTerminal = isatty(STDERR_FILENO) != 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Clock::time_point lastShown;
  bool bShown = false;
  // RunBatch calls the function below on this thread, one source at a time in list order, so the
  // captured variables need no lock.
  std::vector<BatchFileResult> results = RunBatch(
      opts.settings, files, opts.strOutput, nJobs,
      [&](size_t i, const BatchFileResult& r) {
        if (opts.bVerbose && !r.strOutput.empty()) {
          // stdout and stderr may share one terminal: the progress line is erased before the
          // file's line is written, and the flush below gets that line out before progress is
          // drawn again.
          if (bShown) std::fputs("\r\033[K", stderr);
          Say(stdout, IDS_BATCH_VERBOSE_JA, IDS_BATCH_VERBOSE_EN, r.strSource.c_str(),
              r.strOutput.c_str(), r.sizeOutput.cx, r.sizeOutput.cy, r.nQuality,
              static_cast<unsigned long long>(r.nBytes));
          std::fflush(stdout);
        }
        const auto now = Clock::now();
        // Count, photos a second and the time left, a few times a second.
        if (bTerminal && (!bShown || now - lastShown >= std::chrono::milliseconds(200) ||
                          i + 1 == files.size())) {
          // The rate is the average since the start. With 50 of 200 files done after 10 seconds it
          // is 5 a second, and the 150 left take 30 seconds, shown as "0:30". The tests for 0
          // avoid dividing by zero.
          const double elapsed = std::chrono::duration<double>(now - start).count();
          const double rate = elapsed > 0 ? static_cast<double>(i + 1) / elapsed : 0.0;
          const double left = rate > 0 ? static_cast<double>(files.size() - i - 1) / rate : 0.0;
          std::fputs("\r\033[K", stderr);
          Say(stderr, IDS_BATCH_PROGRESS_JA, IDS_BATCH_PROGRESS_EN,
              static_cast<unsigned long long>(i + 1), static_cast<unsigned long long>(files.size()),
              rate, FormatDuration(left).c_str());
          std::fflush(stderr);
          lastShown = now;
          bShown = true;
        }
        // False would end the run; a failed or skipped file does not stop the others.
        return true;
      },
      BatchWaiting(), roots);
  if (bTerminal && !files.empty()) std::fputs("\r\033[K", stderr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Inputs that could not be gathered count as failures from the start, so the exit status is 1
  // even if every photo found was written.
  size_t written = 0, failed = errors.size(), skipped = 0;
  unsigned long long bytes = 0;
  for (const BatchFileResult& r : results) {
    // A name in strOutput means the file was written, as CopyIntoFolder clears it when writing
    // fails. A source with neither a name nor the skipped mark counts as failed.
    if (!r.strOutput.empty()) {
      ++written;
      bytes += r.nBytes;
    } else if (r.bSkipped) {
      ++skipped;
      Say(stderr, IDS_BATCH_SKIPPED_JA, IDS_BATCH_SKIPPED_EN, r.strSource.c_str());
    } else {
      ++failed;
      Say(stderr, IDS_BATCH_FAILED_JA, IDS_BATCH_FAILED_EN, r.strSource.c_str(), r.strError.c_str());
    }
  }
  using ull = unsigned long long;
  // Bytes are rounded up to whole KB: 1 byte gives 1, 2048 give 2 and 2049 give 3.
  if (skipped)
    Say(stdout, IDS_BATCH_SUMMARY_SKIPPED_JA, IDS_BATCH_SUMMARY_SKIPPED_EN, static_cast<ull>(written),
        static_cast<ull>(failed), static_cast<ull>(skipped), (bytes + 1023) / 1024, seconds);
  else
    Say(stdout, IDS_BATCH_SUMMARY_JA, IDS_BATCH_SUMMARY_EN, static_cast<ull>(written),
        static_cast<ull>(failed), (bytes + 1023) / 1024, seconds);
  // A source that vanished before its turn also gives 1, since its output is missing.
  return (failed || skipped) ? 1 : 0;
}
