// quillmon-batch run as a program, the way scripts use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "command.h"
#include "imgfixtures.h"
#include "pathfuncs.h"
#include "settingsfile.h"
#include "tempdir.h"

namespace {

// Standard output and error together; env: assignments put before the
// command ("LC_ALL=ja_JP.UTF-8 ").
CommandRun RunBatchCommand(const std::string& args, const std::string& env = std::string()) {
  // The shell applies env to this one command, so a locale set here does not reach later runs.
  // args goes in as it stands, so paths must be quoted already.
  return RunCommandLine(env + "'" + QUILLMON_BATCH + "' " + args + " 2>&1");
}

// Wraps without escaping: s must not contain a single quote, which would end the quoting early.
std::string Q(const std::string& s) { return "'" + s + "'"; }

TEST(QuillmonBatch, BadUsageIsExplainedWithStatus2) {
  TempDir dir;
  // A plain file where a folder is needed: given as the output folder itself, and as the parent of
  // "deep", which therefore cannot be made.
  const std::string file = dir.WriteFile("plain.txt", "x");
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--size 10x10 -o " + Q(dir / "o") + " a.jpg", "bad value for --size"},
      {"--quality 0 -o " + Q(dir / "o") + " a.jpg", "bad value for --quality"},
      {"--max-kb 9000 -o " + Q(dir / "o") + " a.jpg", "bad value for --max-kb"},
      {"--aspect wide -o " + Q(dir / "o") + " a.jpg", "fit|cover|stretch"},
      {"--interp cubic -o " + Q(dir / "o") + " a.jpg", "bicubic|bilinear"},
      {"--rotate left -o " + Q(dir / "o") + " a.jpg", "upright|cw|ccw|off"},
      {"--quality 80 --max-kb 10 -o " + Q(dir / "o") + " a.jpg", "not both"},
      {"--frobnicate -o " + Q(dir / "o") + " a.jpg", "unknown option"},
      {"a.jpg", "no output folder"},
      {"-o " + Q(dir / "o"), "no input"},
      {"-o " + Q(file) + " a.jpg", "is not a folder"},
      {"-o " + Q(file + "/deep") + " a.jpg", "cannot make output folder"},
      {"--metadata some -o " + Q(dir / "o") + " a.jpg", "basic|none|all"},
      {"--memory-mb 1 -o " + Q(dir / "o") + " a.jpg", "64..1048576"},
      {"--settings " + Q(dir / "none.dat") + " -o " + Q(dir / "o") + " a.jpg", "cannot read settings"},
  };
  // Both checks matter: the status is what a script tests, while the message shows that the
  // intended rule refused the command and not another one.
  for (const Case& c : cases) {
    CommandRun r = RunBatchCommand(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  CommandRun help = RunBatchCommand("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--max-kb"), std::string::npos);
  // The version the program file carries; it ends the parse like --help.
  CommandRun version = RunBatchCommand("--version --bogus");
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, so a complaint about --bogus on either stream would fail here.
  EXPECT_EQ(version.out, std::string("quillmon-batch ") + SNAPFIT_VERSION_TEXT + "\n");
}

// Four files have picture names and two of them hold no picture, hence 2 written and 2 failed.
// skip.txt is in neither count, as its name keeps it out of the run.
TEST(QuillmonBatch, ResizesFoldersAndReportsEveryFile) {
  TempDir dir;
  dir.MakeFolder("in");
  dir.MakeFolder("in/sub");
  CImg img;
  MakePhotoLike(img, 400, 300);
  WriteJpeg(img, dir / "in/a.jpg");
  WriteJpeg(img, dir / "in/sub/b.JPEG");
  dir.WriteFile("in/broken.jpg", "no picture here");
  dir.WriteFile("in/skip.txt", "not taken");
  dir.WriteFile("in/fake.png", "a picture's name, but no picture");

  CommandRun r = RunBatchCommand("--size 200x200 --max-kb 8 --verbose -j 2 -o " + Q(dir / "out") + " " +
                          Q(dir / "in"));
  // One failed entry is enough for status 1, even though others were written; bad usage gives 2.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("2 written, 2 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("failed " + dir / "in/fake.png" + ": not a picture"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("skip.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("failed " + dir / "in/broken.jpg" + ": not a picture"), std::string::npos)
      << r.out;
  // 400 by 300 fitted into 200 by 200 is halved to 200 by 150. The quality is left open because
  // --max-kb makes the program choose it.
  EXPECT_NE(r.out.find("200x150  quality "), std::string::npos) << r.out;
  EXPECT_LT(GetPathFileSize(dir / "out/a.jpg"), 8u * 1024);
  // Without --keep-folders the file from in/sub lands directly in the output folder, with its
  // extension's spelling kept.
  EXPECT_EQ(GetPathType(dir / "out/b.JPEG"), PATH_FILE);

  // Again into the same folder: nothing is replaced, names are numbered.
  CommandRun again = RunBatchCommand("--quality 50 -o " + Q(dir / "out") + " " + Q(dir / "in/a.jpg"));
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(GetPathType(dir / "out/a_0.jpg"), PATH_FILE);
  // The second run had no size limit, so a first file still below 8192 bytes suggests that it was
  // left alone.
  EXPECT_LT(GetPathFileSize(dir / "out/a.jpg"), 8u * 1024);
}

TEST(QuillmonBatch, TakesSettingsFromAResizeFileAndOptionsOverrideThem) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 300, 200);
  WriteJpeg(img, dir / "a.jpg");
  CResizeSettings s;
  s.m_nWidth = 100;
  s.m_nHeight = 100;
  // Stretch is told apart from fit by the result: a 300 by 200 picture becomes exactly 100 by 100
  // only when its proportions are given up.
  s.m_nAspectMode = ASPECT_STRETCH;
  s.m_nQuality = 60;
  // An assertion, since the runs below would say nothing about settings without this file.
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", s));
  CommandRun r = RunBatchCommand("--settings " + Q(dir / "RESIZE.DAT") + " -v -o " + Q(dir / "o1") + " " +
                          Q(dir / "a.jpg"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("100x100  quality 60"), std::string::npos) << r.out;
  CommandRun fit = RunBatchCommand("--settings " + Q(dir / "RESIZE.DAT") + " --aspect fit -v -o " +
                            Q(dir / "o2") + " " + Q(dir / "a.jpg"));
  // Fit gives 200 * 100 / 300 = 66.7, rounded to 67. Quality 60 still comes from the file, so an
  // option replaces its own field and leaves the others.
  EXPECT_NE(fit.out.find("100x67  quality 60"), std::string::npos) << fit.out;
}

TEST(QuillmonBatch, EndOfOptionsParentFoldersMissingInputsAndNothingFound) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 300, 200);
  WriteJpeg(img, dir / "-v.jpg");
  // "--" ends the options: "-v.jpg" is a file; the output's parents are made;
  // an input that does not exist is a failed entry.
  CommandRun r = RunBatchCommand("--size 100x100 -o " + Q(dir / "a/b/c") + " -- " + Q(dir / "-v.jpg") +
                                 " " + Q(dir / "missing.jpg"));
  // The missing input does not stop the run: the existing picture is still written, and the status
  // reports the failure.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("1 written, 1 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("failed " + dir / "missing.jpg"), std::string::npos) << r.out;
  EXPECT_EQ(GetPathType(dir / "a/b/c/-v.jpg"), PATH_FILE);

  // A folder without any photo: said so, not a silent success.
  dir.MakeFolder("empty");
  // The text file shows that a folder can have contents and still count as having no photo.
  dir.WriteFile("empty/notes.txt", "x");
  CommandRun none = RunBatchCommand("-o " + Q(dir / "o") + " " + Q(dir / "empty"));
  EXPECT_EQ(none.status, 1) << none.out;
  EXPECT_NE(none.out.find("no photo found"), std::string::npos) << none.out;
}

TEST(QuillmonBatch, PhonePhotosInEveryFormatBecomeJpegs) {
  const std::string fx = PHOTO_FIXTURES_DIR;
  // The script receives the fixture folder as its argument and has to succeed before the copies
  // below can.
  ASSERT_TRUE(RunCommand("bash '" PHOTO_FIXTURES_SCRIPT "' '" + fx + "'"));
  TempDir dir;
  dir.MakeFolder("in");
  // Four of the seven sources share the stem "photo", so their results have to be photo.jpg and
  // photo_0.jpg to photo_2.jpg. Which source gets which number is not checked.
  for (const char* name : {"photo.heic", "photo.webp", "alpha.png", "photo.tif", "photo.jpe",
                           "phone6.jpg", "tiny.jpg"})
    ASSERT_TRUE(RunCommand("cp '" + fx + "/" + name + "' " + Q(dir / "in")));
  dir.WriteFile("in/notes.txt", "passes silently");
  // "-j2" also covers the form with the value attached; the folder test above uses "-j 2".
  CommandRun r = RunBatchCommand("-j2 -v --size 120x120 --no-enlarge --metadata none -o " +
                                 Q(dir / "out") + " " + Q(dir / "in"));
  // Status 0 with notes.txt in the folder: a file that is passed over is not a failure.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("7 written, 0 failed"), std::string::npos) << r.out;
  // Named after their sources with .jpg, numbered where names meet.
  for (const char* name : {"alpha.jpg", "phone6.jpg", "photo.jpg", "photo_0.jpg", "photo_1.jpg",
                           "photo_2.jpg", "tiny.jpg"})
    EXPECT_EQ(GetPathType(dir / ("out/" + std::string(name))), PATH_FILE) << name;
  // The upright phone photo turned for the landscape target; the tiny one kept.
  EXPECT_NE(r.out.find("phone6.jpg  120x80"), std::string::npos) << r.out;
  // Without --no-enlarge a fit into 120 by 120 would scale this picture up.
  EXPECT_NE(r.out.find("tiny.jpg  20x13"), std::string::npos) << r.out;
}

TEST(QuillmonBatch, HelpSpeaksTheUsersLanguage) {
  const CommandRun ja = RunCommandLine(std::string("LC_ALL=ja_JP.UTF-8 '") + QUILLMON_BATCH + "' --help");
  EXPECT_EQ(ja.status, 0);
  const std::string& out = ja.out;
  EXPECT_NE(out.find("使い方"), std::string::npos) << out;
  // Option names and their values stay untranslated, since they are what the user has to type.
  EXPECT_NE(out.find("--metadata basic|none|all"), std::string::npos) << out;
  // No locale is set for this run, so it relies on the tests' own environment not being Japanese.
  CommandRun en = RunBatchCommand("--help");
  EXPECT_NE(en.out.find("Usage:"), std::string::npos);
}

TEST(QuillmonBatch, PhonePortraitStaysUprightWithTheDefaults) {
  TempDir dir;
  ASSERT_TRUE(WritePhonePortrait(dir / "phone.jpg"));
  CommandRun r = RunBatchCommand("--size 1600x1200 -v -o " + Q(dir / "out") + " " + Q(dir / "phone.jpg"));
  EXPECT_EQ(r.status, 0) << r.out;
  // The target is turned to match the portrait: in 1200 by 1600 a 9:16 picture becomes 900 by
  // 1600. Unturned, 1600 by 1200 would allow only 675 by 1200.
  EXPECT_NE(r.out.find("900x1600"), std::string::npos) << r.out;
  CImg img;
  CSize size(0, 0);
  // 0 means loaded. The assertion keeps the pixel check below from running on a picture that was
  // not read.
  ASSERT_EQ(img.LoadFile(dir / "out/phone.jpg", size, false), 0);
  EXPECT_EQ(size, CSize(900, 1600));
  // The size alone cannot tell an upright picture from one upside down, so the pixels are checked
  // too.
  EXPECT_TRUE(RedAtTopLeftOnly(img));
  // Without --size the default is 1600 x 1200 too; cw still turns it.
  CommandRun cw = RunBatchCommand("--rotate cw -v -o " + Q(dir / "cw") + " " + Q(dir / "phone.jpg"));
  // A clockwise turn swaps the sides to 16:9, which fills the width of 1600 and gives a height of
  // 900.
  EXPECT_NE(cw.out.find("1600x900"), std::string::npos) << cw.out;
}

TEST(QuillmonBatch, KeepFoldersAndItsSettingsFileField) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 64, 48);
  dir.MakeFolder("in");
  dir.MakeFolder("in/a");
  dir.MakeFolder("in/b");
  // The same file name in both folders: flattened into one output folder, the second would need a
  // number.
  WriteJpeg(img, dir / "in/a/IMG_0001.jpg");
  WriteJpeg(img, dir / "in/b/IMG_0001.jpg");
  CommandRun r = RunBatchCommand("--keep-folders -o " + Q(dir / "out") + " " + Q(dir / "in"));
  EXPECT_EQ(r.status, 0) << r.out;
  // Paths are kept relative to the input folder given, so the result is out/a and not out/in/a.
  EXPECT_EQ(GetPathType(dir / "out/a/IMG_0001.jpg"), PATH_FILE);
  EXPECT_EQ(GetPathType(dir / "out/b/IMG_0001.jpg"), PATH_FILE);
  // The option stored in a settings file does the same.
  CResizeSettings s;
  s.m_bKeepFolders = 1;
  ASSERT_TRUE(SaveResizeSettings(dir / "RESIZE.DAT", s));
  r = RunBatchCommand("--settings " + Q(dir / "RESIZE.DAT") + " -o " + Q(dir / "out") + " " + Q(dir / "in"));
  EXPECT_EQ(r.status, 0) << r.out;
  // The output folder is the one from the first run, so the new file is numbered within its own
  // subfolder.
  EXPECT_EQ(GetPathType(dir / "out/a/IMG_0001_0.jpg"), PATH_FILE);
  // Had the stored field been ignored, the pictures would have landed directly in the output
  // folder.
  EXPECT_EQ(GetPathType(dir / "out/IMG_0001.jpg"), PATH_NONE);
}

TEST(QuillmonBatch, MessagesFollowTheLocale) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 64, 48);
  WriteJpeg(img, dir / "a.jpg");
  dir.WriteFile("broken.jpg", "no picture");
  // One command line per case, with a phrase expected in each language; the cases cover the
  // summary, a failed entry, usage errors and the verbose line.
  struct Case {
    std::string args;
    const char* english;
    const char* japanese;
  } cases[] = {
      {"-o " + Q(dir / "o") + " " + Q(dir / "a.jpg") + " " + Q(dir / "broken.jpg"), "1 written, 1 failed",
       "1 個保存、1 個失敗"},
      {"-o " + Q(dir / "o") + " " + Q(dir / "broken.jpg"), "quillmon-batch: failed ", "quillmon-batch: 失敗 "},
      {"--frobnicate -o " + Q(dir / "o") + " a.jpg", "unknown option", "というオプションはありません"},
      {"a.jpg", "no output folder", "出力先フォルダーの指定がありません"},
      {"--quality 0 -o " + Q(dir / "o") + " a.jpg", "bad value for --quality", "--quality の値 '0' は使えません"},
      {"-v -o " + Q(dir / "o") + " " + Q(dir / "a.jpg"), "quality 80", "画質 80"},
  };
  // Each command runs twice into the same output folder. That works because existing files are not
  // replaced: the later run writes under numbered names and reports the same counts.
  for (const Case& c : cases) {
    CommandRun en = RunBatchCommand(c.args);
    EXPECT_NE(en.out.find(c.english), std::string::npos) << c.args << "\n" << en.out;
    CommandRun ja = RunBatchCommand(c.args, "LC_ALL=ja_JP.UTF-8 ");
    EXPECT_NE(ja.out.find(c.japanese), std::string::npos) << c.args << "\n" << ja.out;
    // The English phrase must be gone, which catches a message printed in both languages.
    EXPECT_EQ(ja.out.find(c.english), std::string::npos) << c.args << "\n" << ja.out;
    // Scripts depend on the status, so the language must not change it.
    EXPECT_EQ(ja.status, en.status);
  }
}

TEST(QuillmonBatch, ATerminalGetsAProgressLineAPipeDoesNot) {
  TempDir dir;
  CImg img;
  MakePhotoLike(img, 64, 48);
  dir.MakeFolder("in");
  // Three pictures, so the counter is expected to run from [1/3] to [3/3].
  for (int i = 0; i < 3; ++i) WriteJpeg(img, dir / ("in/p" + std::to_string(i) + ".jpg"));
  // The program's standard error on a pseudo terminal, as in a terminal window.
  const std::string script =
      "import os, pty, sys\n"
      "out = []\n"
      "def read(fd):\n"
      "    data = os.read(fd, 4096)\n"
      "    out.append(data)\n"
      "    return data\n"
      "pty.spawn(['sh', '-c', 'exec \"$0\" -o \"$1\" \"$2\" 2>/dev/tty >/dev/null', sys.argv[1], sys.argv[2], "
      "sys.argv[3]], read)\n"
      "sys.stdout.write(b''.join(out).decode('utf-8', 'replace'))\n";
  // In the script, pty.spawn gives the shell a terminal of its own. The shell sends the program's
  // standard error to that terminal and discards its standard output, so what read() collects is
  // the error stream alone.
  const std::string py = dir.WriteFile("ptyrun.py", script);
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    // The three arguments after the script are the program, the output folder and the input
    // folder. Each language has its own output folder, so both runs start from an empty one.
    const std::string cmd = std::string("LC_ALL=") + lang + " python3 " + Q(py) + " " + Q(QUILLMON_BATCH) +
                            " " + Q(dir / ("o-" + std::string(lang))) + " " + Q(dir / "in");
    const CommandRun run = RunCommandLine(cmd);
    // This is the script's own status, not the spawned program's; the text checks below show what
    // the program did.
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.out;
    if (std::string(lang) == "en_US.UTF-8") {
      EXPECT_NE(out.find("[1/3] "), std::string::npos) << out;
      EXPECT_NE(out.find(" photos/s, "), std::string::npos) << out;
      EXPECT_NE(out.find(" left"), std::string::npos) << out;
      EXPECT_NE(out.find("[3/3] "), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("毎秒"), std::string::npos) << out;
      // No time is left once the last picture is done, so 0:00 has to appear whatever the
      // machine's speed.
      EXPECT_NE(out.find("残り 0:00"), std::string::npos) << out;
    }
  }
  // Not a terminal: no progress line in what is written.
  CommandRun piped = RunBatchCommand("-o " + Q(dir / "o-pipe") + " " + Q(dir / "in"));
  EXPECT_EQ(piped.status, 0) << piped.out;
  EXPECT_EQ(piped.out.find("photos/s"), std::string::npos) << piped.out;
  // A line redrawn in place uses carriage returns, so their absence rules out progress output
  // whatever its wording.
  EXPECT_EQ(piped.out.find('\r'), std::string::npos) << piped.out;
}

}  // namespace
