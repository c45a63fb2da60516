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
#include <string>
#include <vector>

#include "batchrun.h"
#include "img.h"
#include "lang.h"
#include "pathfuncs.h"
#include "resize.h"
#include "settingsfile.h"
#include "sysinfo.h"

namespace {

const char kUsage[] =
    "Usage: quillmon-batch [options] -o DIR [--] FILE|FOLDER...\n"
    "Resizes photos (JPEG, PNG, WebP, TIFF, HEIC/HEIF; folders are searched for\n"
    ".jpg/.jpeg/.jpe/.jfif/.png/.webp/.tif/.tiff/.heic/.heif/.hif files) into DIR\n"
    "as JPEG files named after them (.jpg); a taken output name is numbered\n"
    "(name_0.jpg, name_1.jpg, ...), never replaced.\n"
    "\n"
    "  -o, --output DIR        output folder (made with its parents when missing)\n"
    "  --settings FILE         start from the settings of a RESIZE.DAT file\n"
    "  --size WxH              target size, 16 to 4096 each (default 320x240)\n"
    "  --portrait              turn a landscape target upright\n"
    "  --max-kb N              keep each file under N KB (1 to 8192), best quality\n"
    "  --quality Q             fixed JPEG quality 1 to 100 (default 80)\n"
    "  --aspect fit|cover|stretch\n"
    "  --interp bicubic|bilinear|nearest|none\n"
    "  --rotate off|cw|ccw     turn sources whose orientation differs (default cw)\n"
    "  --no-enlarge            a photo already inside the target keeps its size\n"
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

const char kUsageJa[] =
    "使い方: quillmon-batch [オプション] -o フォルダー [--] ファイル|フォルダー...\n"
    "写真 (JPEG、PNG、WebP、TIFF、HEIC/HEIF。フォルダーの中からは\n"
    ".jpg/.jpeg/.jpe/.jfif/.png/.webp/.tif/.tiff/.heic/.heif/.hif のファイルを探します) を\n"
    "縮小し、元の名前の JPEG ファイル (.jpg) として出力先フォルダーに保存します。\n"
    "同じ名前があるときは番号を付け (name_0.jpg、name_1.jpg ...)、上書きはしません。\n"
    "\n"
    "  -o, --output フォルダー  出力先 (無ければ親フォルダーごと作ります)\n"
    "  --settings ファイル     RESIZE.DAT ファイルの設定から始める\n"
    "  --size 横x縦            縮小後の大きさ、それぞれ 16～4096 (既定 320x240)\n"
    "  --portrait              横長の長方形を縦長にして使う\n"
    "  --max-kb N              ファイルサイズを N KB 未満 (1～8192) にし、画質はできるだけ高く\n"
    "  --quality Q             JPEG の画質を 1～100 に固定 (既定 80)\n"
    "  --aspect fit|cover|stretch\n"
    "                          内接 | 外接 | 長方形に変形\n"
    "  --interp bicubic|bilinear|nearest|none\n"
    "                          補間方法\n"
    "  --rotate off|cw|ccw     向きの違う画像を 90 度回転 (既定 cw: 時計回り)\n"
    "  --no-enlarge            枠に収まっている写真は拡大しない\n"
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

struct Options {
  CResize settings;
  std::string strOutput;
  std::vector<std::string> inputs;
  int nJobs = 0;
  bool bVerbose = false;
};

bool ParseInt(const char* psz, int nMin, int nMax, int& value) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(psz, &end, 10);
  if (errno != 0 || end == psz || *end != '\0' || v < nMin || v > nMax) return false;
  value = static_cast<int>(v);
  return true;
}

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
    if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
      std::unique_ptr<CResize> loaded = LoadResizeSettings(argv[i + 1]);
      if (!loaded) {
        std::fprintf(stderr, "quillmon-batch: cannot read settings file %s: %s\n", argv[i + 1],
                     std::strerror(errno));
        return false;
      }
      opts.settings.CopySettingsFrom(*loaded);
    }
  }
  bool bQualityGiven = false, bLimitGiven = false, bSizeGiven = false;
  const char* pszSettings = nullptr;
  bool bOptionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (bOptionsEnded) {
      opts.inputs.push_back(arg);
      continue;
    }
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quillmon-batch: %s needs a value\n", arg.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto bad = [&](const char* what, const char* v) {
      std::fprintf(stderr, "quillmon-batch: bad value for %s: '%s' (%s)\n", arg.c_str(), v, what);
      return false;
    };
    const char* v = nullptr;
    if (arg == "--") {
      bOptionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      bHelp = true;
      return true;
    } else if (arg == "--version") {
      bVersion = true;
      return true;
    } else if (arg == "-v" || arg == "--verbose") {
      opts.bVerbose = true;
    } else if (arg == "--no-shrink-on-load") {
      CImg::SetShrinkOnLoad(false);
    } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0 && arg[2] != '-') {
      if (!ParseInt(arg.c_str() + 2, 1, 256, opts.nJobs)) return bad("1 to 256", arg.c_str() + 2);
    } else if (arg == "--portrait") {
      opts.settings.m_bPortrait = 1;
    } else if (arg == "--no-enlarge") {
      opts.settings.SetNoEnlarge(true);
    } else if (arg == "--metadata") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"basic", METADATA_BASIC}, {"none", METADATA_NONE}, {"all", METADATA_ALL}},
                       opts.settings.m_nMetadata))
        return bad("basic, none or all", v);
    } else if (arg == "--memory-mb") {
      if (!value(v)) return false;
      int mb = 0;
      if (!ParseInt(v, 64, 1048576, mb)) return bad("64 to 1048576", v);
      CImg::SetMemoryBudget(static_cast<uint64_t>(mb) << 20);
    } else if (arg == "--settings") {
      if (!value(v)) return false;
      pszSettings = v;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(v)) return false;
      opts.strOutput = v;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 256, opts.nJobs)) return bad("1 to 256", v);
    } else if (arg == "--size") {
      if (!value(v)) return false;
      const char* x = std::strchr(v, 'x');
      std::string w = x ? std::string(v, x) : std::string();
      if (!x || !ParseInt(w.c_str(), 16, 4096, opts.settings.m_nWidth) ||
          !ParseInt(x + 1, 16, 4096, opts.settings.m_nHeight))
        return bad("WxH, 16 to 4096 each", v);
      bSizeGiven = true;
    } else if (arg == "--max-kb") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 8192, opts.settings.m_nFileSizeKB)) return bad("1 to 8192", v);
      bLimitGiven = true;
    } else if (arg == "--quality") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 100, opts.settings.m_nQuality)) return bad("1 to 100", v);
      bQualityGiven = true;
    } else if (arg == "--aspect") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"fit", ASPECT_INSCRIBE}, {"cover", ASPECT_OUTSCRIBE},
                           {"stretch", ASPECT_STRETCH}},
                       opts.settings.m_nAspectMode))
        return bad("fit, cover or stretch", v);
    } else if (arg == "--interp") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"bicubic", INTERP_BICUBIC}, {"bilinear", INTERP_BILINEAR},
                           {"nearest", INTERP_NEAREST}, {"none", INTERP_NONE}},
                       opts.settings.m_nInterpolation))
        return bad("bicubic, bilinear, nearest or none", v);
    } else if (arg == "--rotate") {
      if (!value(v)) return false;
      if (!ParseChoice(v, {{"off", ROTATE_OFF}, {"cw", ROTATE_CLOCKWISE},
                           {"ccw", ROTATE_COUNTERCLOCKWISE}},
                       opts.settings.m_nRotation))
        return bad("off, cw or ccw", v);
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "quillmon-batch: unknown option %s (see --help)\n", arg.c_str());
      return false;
    } else {
      opts.inputs.push_back(arg);
    }
  }
  if (bQualityGiven && bLimitGiven) {
    std::fprintf(stderr, "quillmon-batch: give either --max-kb or --quality, not both\n");
    return false;
  }
  // A fixed quality means no size limit, whatever a settings file said.
  if (bQualityGiven) opts.settings.m_nFileSizeKB = 0;
  // A settings file from elsewhere may hold any number; what the options
  // would refuse is refused here too, before any picture is touched.
  const CResize& s = opts.settings;
  if (pszSettings && !bSizeGiven &&
      (s.m_nWidth < 16 || s.m_nWidth > 4096 || s.m_nHeight < 16 || s.m_nHeight > 4096)) {
    std::fprintf(stderr,
                 "quillmon-batch: settings file %s asks for %dx%d pixels; the size must be 16 to "
                 "4096 each (override it with --size WxH)\n",
                 pszSettings, s.m_nWidth, s.m_nHeight);
    return false;
  }
  if (pszSettings && s.m_nFileSizeKB == 0 && (s.m_nQuality < 1 || s.m_nQuality > 100)) {
    std::fprintf(stderr,
                 "quillmon-batch: settings file %s asks for JPEG quality %d; it must be 1 to 100 "
                 "(override it with --quality Q)\n",
                 pszSettings, s.m_nQuality);
    return false;
  }
  if (opts.strOutput.empty()) {
    std::fprintf(stderr, "quillmon-batch: no output folder (-o DIR)\n");
    return false;
  }
  if (opts.inputs.empty()) {
    std::fprintf(stderr, "quillmon-batch: no input files or folders\n");
    return false;
  }
  return true;
}

// Makes a folder and any missing parents; 0 or an errno value.
int MakeFolders(const std::string& strFolder) {
  if (GetPathType(strFolder) != PATH_NONE) return 0;
  const size_t slash = strFolder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (int err = MakeFolders(strFolder.substr(0, slash))) return err;
  }
  if (mkdir(strFolder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

// Makes the output folder (with its parents) when missing and checks that
// files can be made in it.
bool PrepareOutputFolder(std::string& strFolder) {
  while (strFolder.size() > 1 && strFolder.back() == '/') strFolder.pop_back();
  if (int err = MakeFolders(strFolder)) {
    errno = err;
    std::fprintf(stderr, "quillmon-batch: cannot make output folder %s: %s\n", strFolder.c_str(),
                 std::strerror(errno));
    return false;
  }
  if (GetPathType(strFolder) != PATH_FOLDER) {
    std::fprintf(stderr, "quillmon-batch: output %s is not a folder\n", strFolder.c_str());
    return false;
  }
  if (access(strFolder.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "quillmon-batch: cannot write into output folder %s: %s\n",
                 strFolder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opts;
  bool bHelp = false, bVersion = false;
  if (!ParseArgs(argc, argv, opts, bHelp, bVersion)) return 2;
  if (bVersion) {
    // The version the program file carries, as the launcher reads it.
    uint32_t ms = 0, ls = 0;
    GetFileVersion(platform::GetExecutablePath(), &ms, &ls);
    std::printf("quillmon-batch %u.%u.%u.%u\n", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return 0;
  }
  if (bHelp) {
    std::fputs(platform::IsJapanese(platform::GetSystemDefaultLangID()) ? kUsageJa : kUsage, stdout);
    return 0;
  }
  if (!PrepareOutputFolder(opts.strOutput)) return 2;

  std::vector<std::string> files, errors;
  GatherPictureFiles(opts.inputs, files, errors);
  // An input that does not exist, or a folder that cannot be read, is a
  // failed entry of the run.
  for (const std::string& e : errors) std::fprintf(stderr, "quillmon-batch: failed %s\n", e.c_str());
  if (files.empty()) {
    std::fprintf(stderr, "quillmon-batch: no photo found in the inputs\n");
    std::printf("0 written, %zu failed\n", errors.size());
    return 1;
  }

  int nJobs = opts.nJobs;
  if (nJobs <= 0) nJobs = platform::GetWorkerCount();

  const bool bTerminal = isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  std::vector<BatchFileResult> results = RunBatch(
      opts.settings, files, opts.strOutput, nJobs, [&](size_t i, const BatchFileResult& r) {
        if (opts.bVerbose && !r.strOutput.empty()) {
          std::printf("%s -> %s  %dx%d  quality %d  %llu bytes\n", r.strSource.c_str(),
                      r.strOutput.c_str(), r.sizeOutput.cx, r.sizeOutput.cy, r.nQuality,
                      static_cast<unsigned long long>(r.nBytes));
        }
        if (bTerminal) {
          std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", i + 1, files.size(),
                       GetPathFileName(r.strSource).c_str());
          std::fflush(stderr);
        }
        return true;
      });
  if (bTerminal && !files.empty()) std::fputs("\r\033[K", stderr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  size_t written = 0, failed = errors.size(), skipped = 0;
  unsigned long long bytes = 0;
  for (const BatchFileResult& r : results) {
    if (!r.strOutput.empty()) {
      ++written;
      bytes += r.nBytes;
    } else if (r.bSkipped) {
      ++skipped;
      std::fprintf(stderr, "quillmon-batch: skipped %s: it no longer exists\n", r.strSource.c_str());
    } else {
      ++failed;
      std::fprintf(stderr, "quillmon-batch: failed %s: %s\n", r.strSource.c_str(),
                   r.strError.c_str());
    }
  }
  std::printf("%zu written, %zu failed", written, failed);
  if (skipped) std::printf(", %zu skipped", skipped);
  std::printf(", %llu KB in %.2f s\n", (bytes + 1023) / 1024, seconds);
  return (failed || skipped) ? 1 : 0;
}
