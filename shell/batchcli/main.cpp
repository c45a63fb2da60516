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
#include <thread>
#include <vector>

#include "batchrun.h"
#include "img.h"
#include "pathfuncs.h"
#include "resize.h"
#include "settingsfile.h"

namespace {

// The ranges and choices in this text repeat what ParseArgs enforces, so the two have to be
// changed together.
const char kUsage[] =
    "Usage: quillmon-batch [options] -o DIR FILE|FOLDER...\n"
    "Resizes JPEG files (folders are searched for .jpg/.jpeg files) into DIR;\n"
    "a taken output name is numbered (name_0.jpg, name_1.jpg, ...), never replaced.\n"
    "\n"
    "  -o, --output DIR        output folder (made when missing)\n"
    "  --settings FILE         start from the settings of a RESIZE.DAT file\n"
    "  --size WxH              target size, 16 to 4096 each (default 320x240)\n"
    "  --portrait              turn a landscape target upright\n"
    "  --max-kb N              keep each file under N KB (1 to 8192), best quality\n"
    "  --quality Q             fixed JPEG quality 1 to 100 (default 80)\n"
    "  --aspect fit|cover|stretch\n"
    "  --interp bicubic|bilinear|nearest|none\n"
    "  --rotate off|cw|ccw     turn sources whose orientation differs (default cw)\n"
    "  -j, --jobs N            files in parallel (default: number of cores)\n"
    "  -v, --verbose           list every file with its size and quality\n"
    "  --no-shrink-on-load     always decode at full size (slower; for comparisons)\n"
    "  -h, --help\n"
    "Exit status: 0 all written, 1 some file failed, 2 bad usage.\n";

// What the command line asks for: ParseArgs fills it, and main hands its parts to the folder
// check, the file search and the run.
struct Options {
  CResize settings;
  std::string strOutput;
  std::vector<std::string> inputs;
  // 0 means no -j was given, and main then chooses by the number of cores. The option itself
  // cannot set 0, as its lowest value is 1.
  int nJobs = 0;
  bool bVerbose = false;
};

// Accepts a decimal number only when it makes up the whole rest of the text: "80" passes, while
// "80x" stops before the end and "" has no digits. On failure value keeps what it held.
bool ParseInt(const char* psz, int nMin, int nMax, int& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  long v = std::strtol(psz, &end, 10);
  if (errno != 0 || end == psz || *end != '\0' || v < nMin || v > nMax) return false;
  value = static_cast<int>(v);
  return true;
}

// Compares exactly, upper and lower case included, and leaves value alone when nothing matches.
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
bool ParseArgs(int argc, char** argv, Options& opts, bool& bHelp) {
  // Options may come in any order; --settings is applied first so that the
  // other options override what the file says.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
      std::unique_ptr<CResize> loaded = LoadResizeSettings(argv[i + 1]);
      if (!loaded) {
        std::fprintf(stderr, "quillmon-batch: cannot read settings file %s: %s\n", argv[i + 1],
                     std::strerror(errno));
        return false;
      }
      // With --settings given more than once, the files are applied from left to right.
      opts.settings.CopySettingsFrom(*loaded);
    }
  }
  bool bQualityGiven = false, bLimitGiven = false, bSizeGiven = false;
  const char* pszSettings = nullptr;
  // The second pass writes over what the files set: "--size 800x600 --settings F" still ends with
  // 800x600, because F was copied in before this loop began.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. A value may therefore begin with '-'.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quillmon-batch: %s needs a value\n", arg.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Returns false so that a branch can report the bad value and leave ParseArgs in one
    // statement.
    auto bad = [&](const char* what, const char* v) {
      std::fprintf(stderr, "quillmon-batch: bad value for %s: '%s' (%s)\n", arg.c_str(), v, what);
      return false;
    };
    const char* v = nullptr;
    if (arg == "-h" || arg == "--help") {
      // Leaves before the checks at the end, so help needs neither an output folder nor inputs.
      bHelp = true;
      return true;
    } else if (arg == "-v" || arg == "--verbose") {
      opts.bVerbose = true;
    } else if (arg == "--no-shrink-on-load") {
      // This goes straight to CImg through a static call and is not kept in opts.
      CImg::SetShrinkOnLoad(false);
    } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0 && arg[2] != '-') {
      // The joined form: "-j8" parses "8". A bare "-j" is too short for this branch and reaches
      // the one below that takes the next argument.
      if (!ParseInt(arg.c_str() + 2, 1, 256, opts.nJobs)) return bad("1 to 256", arg.c_str() + 2);
    } else if (arg == "--portrait") {
      opts.settings.m_bPortrait = 1;
    } else if (arg == "--settings") {
      if (!value(v)) return false;
      // The file was already applied in the first pass; here its name is only stepped over and
      // kept for the messages below.
      pszSettings = v;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(v)) return false;
      opts.strOutput = v;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 256, opts.nJobs)) return bad("1 to 256", v);
    } else if (arg == "--size") {
      if (!value(v)) return false;
      // "800x600" splits into "800" and "600". A second 'x', as in "800x600x2", stays in the
      // height part and is refused by ParseInt as trailing text.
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
      // Has to come after the known options. A lone "-" is too short to get here and counts as an
      // input; a file whose name begins with '-' can be given as "./-name".
      std::fprintf(stderr, "quillmon-batch: unknown option %s (see --help)\n", arg.c_str());
      return false;
    } else {
      opts.inputs.push_back(arg);
    }
  }
  // Only options on the command line conflict. A limit from a settings file may meet --quality and
  // is dropped just below.
  if (bQualityGiven && bLimitGiven) {
    std::fprintf(stderr, "quillmon-batch: give either --max-kb or --quality, not both\n");
    return false;
  }
  // A fixed quality means no size limit, whatever a settings file said.
  if (bQualityGiven) opts.settings.m_nFileSizeKB = 0;
  // A settings file from elsewhere may hold any number; what the options
  // would refuse is refused here too, before any picture is touched.
  const CResize& s = opts.settings;
  // A size from --size has already passed the same bounds in ParseInt, so only a size that came
  // from the file needs this test: 5000x3000 in the file is refused unless --size replaces it.
  if (pszSettings && !bSizeGiven &&
      (s.m_nWidth < 16 || s.m_nWidth > 4096 || s.m_nHeight < 16 || s.m_nHeight > 4096)) {
    std::fprintf(stderr,
                 "quillmon-batch: settings file %s asks for %dx%d pixels; the size must be 16 to "
                 "4096 each (override it with --size WxH)\n",
                 pszSettings, s.m_nWidth, s.m_nHeight);
    return false;
  }
  // Quality is tested only when there is no size limit. Since --quality has just set the limit to
  // 0, its value is tested too, and passes because ParseInt held it to 1 to 100.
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

// Makes the output folder when missing and checks that files can be made in it.
bool PrepareOutputFolder(std::string& strFolder) {
  while (strFolder.size() > 1 && strFolder.back() == '/') strFolder.pop_back();
  // mkdir makes one level only, so the parent folder has to exist. Trailing slashes are gone by
  // now: "out//" became "out", while "/" stays as it is.
  if (GetPathType(strFolder) == PATH_NONE && mkdir(strFolder.c_str(), 0777) != 0) {
    std::fprintf(stderr, "quillmon-batch: cannot make output folder %s: %s\n", strFolder.c_str(),
                 std::strerror(errno));
    return false;
  }
  // Asks for the type again because the folder may just have been made; an existing plain file is
  // caught here.
  if (GetPathType(strFolder) != PATH_FOLDER) {
    std::fprintf(stderr, "quillmon-batch: output %s is not a folder\n", strFolder.c_str());
    return false;
  }
  // Making a file in a folder takes both write and search permission on it.
  if (access(strFolder.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "quillmon-batch: cannot write into output folder %s: %s\n",
                 strFolder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

// Options and the output folder are checked before any input is looked at, and a failure there
// gives status 2. After that, trouble with single files does not end the program early but is
// counted and turns the status into 1.
int main(int argc, char** argv) {
  Options opts;
  bool bHelp = false;
  if (!ParseArgs(argc, argv, opts, bHelp)) return 2;
  if (bHelp) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!PrepareOutputFolder(opts.strOutput)) return 2;

  std::vector<std::string> files, errors;
  GatherJpegFiles(opts.inputs, files, errors);
  // An input that cannot be read is reported and the others still run, but the exit status becomes
  // 1.
  for (const std::string& e : errors) std::fprintf(stderr, "quillmon-batch: cannot read %s\n", e.c_str());

  int nJobs = opts.nJobs;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one job.
  if (nJobs <= 0) nJobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // The progress line uses control codes, so it is written only when stderr is a terminal and not
  // into a log file.
  const bool bTerminal = isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  std::vector<BatchFileResult> results = RunBatch(
      opts.settings, files, opts.strOutput, nJobs, [&](size_t i, const BatchFileResult& r) {
        // An empty strOutput marks a file that was not written; the totals below use the same
        // test.
        if (opts.bVerbose && !r.strOutput.empty()) {
          std::printf("%s -> %s  %dx%d  quality %d  %llu bytes\n", r.strSource.c_str(),
                      r.strOutput.c_str(), r.sizeOutput.cx, r.sizeOutput.cy, r.nQuality,
                      static_cast<unsigned long long>(r.nBytes));
        }
        if (bTerminal) {
          // Goes back to the start of the line and erases it, so that a short name leaves no tail
          // of a longer one. i counts from 0, hence i + 1.
          std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", i + 1, files.size(),
                       GetPathFileName(r.strSource).c_str());
          std::fflush(stderr);
        }
        return true;
      });
  // Erases the last progress line before the messages and totals; without files none was drawn.
  if (bTerminal && !files.empty()) std::fputs("\r\033[K", stderr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  size_t written = 0, failed = 0, skipped = 0;
  unsigned long long bytes = 0;
  for (const BatchFileResult& r : results) {
    // Each result lands in exactly one count: written when it has an output name, else skipped
    // when marked so, else failed.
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
  // Rounds up to whole KB: 1 byte counts as 1, 1024 bytes as 1 and 1025 as 2.
  std::printf(", %llu KB in %.2f s\n", (bytes + 1023) / 1024, seconds);
  // A skipped file or an unreadable input gives 1 just as a failed file does, so a script sees 0
  // only when nothing was left out.
  return (failed || skipped || !errors.empty()) ? 1 : 0;
}
