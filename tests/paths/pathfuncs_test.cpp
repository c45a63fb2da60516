/*
 * Checks the path helpers against tables of cases: splitting a path, telling what lies at it,
 * finding free names, owning temporary files and reading a program's version. Splitting needs
 * nothing on disk, while most other tests first create files, folders or links in a TempDir,
 * because the answers depend on them. TempDir paths end in a slash, and the tests rely on that
 * when they join names or cut the folder off. One test changes TMPDIR for the whole process and
 * sets it back at its end.
 */
#include "pathfuncs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "newfile.h"
#include "tempdir.h"

namespace {

// In each row withoutExtension followed by extension gives path again, so a new row should keep to
// that.
struct SplitCase {
  const char* path;
  const char* extension;
  const char* withoutExtension;
  const char* fileName;
  const char* folder;
};

TEST(PathSplit, ExtensionStemFileNameAndFolder) {
  // The extension starts at the last dot of the file name. In /my.photos/README the only dot
  // belongs to the folder, so there is none. A path ending in a slash gives "dir/" as its file
  // name and the path without that slash as its folder.
  const SplitCase cases[] = {
      {"/photos/IMG_0001.JPG", ".JPG", "/photos/IMG_0001", "IMG_0001.JPG", "/photos"},
      {"/photos/a.b.jpeg", ".jpeg", "/photos/a.b", "a.b.jpeg", "/photos"},
      {"/out/README", "", "/out/README", "README", "/out"},
      {"/my.photos/README", "", "/my.photos/README", "README", "/my.photos"},
      {"/photos/IMG 0001.jpg", ".jpg", "/photos/IMG 0001", "IMG 0001.jpg", "/photos"},
      {"/photos/a.b c", "", "/photos/a.b c", "a.b c", "/photos"},  // a space after the dot
      {"/photos/.hidden", ".hidden", "/photos/", ".hidden", "/photos"},
      {"/photos/trailing.", ".", "/photos/trailing", "trailing.", "/photos"},
      {"name.jpg", ".jpg", "name", "name.jpg", ""},  // no folder
      {"/photos/dir/", "", "/photos/dir/", "dir/", "/photos/dir"},
      {"/", "", "/", "/", "/"},
      {"", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(GetPathExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetPathWithoutExtension(c.path), c.withoutExtension) << c.path;
    EXPECT_EQ(GetPathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(GetPathFolder(c.path), c.folder) << c.path;
  }
}

TEST(PathType, FilesFoldersLinksAndNothing) {
  TempDir dir;
  std::string file = dir.WriteFile("a.jpg", std::string(1234, 'x'));
  std::string empty = dir.WriteFile("empty.jpg");
  // The folder has a picture's extension, so a helper that judged by the name would get it wrong.
  std::string folder = dir.MakeFolder("sub.jpg");
  ASSERT_EQ(symlink("missing-target", (dir / "dangling.jpg").c_str()), 0);
  ASSERT_EQ(symlink(folder.c_str(), (dir / "folderlink").c_str()), 0);
  // Opening a pipe without a writer would block, so the test would hang if a helper opened the
  // file to find its type or size.
  ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);

  struct Case {
    std::string path;
    int type;
    uint64_t size;
  } cases[] = {
      {file, PATH_FILE, 1234},
      {empty, PATH_FILE, 0},
      {folder, PATH_FOLDER, 0},
      {folder + "/", PATH_FOLDER, 0},
      {dir / "missing.jpg", PATH_NONE, 0},
      {dir / "dangling.jpg", PATH_FILE, 0},  // taken, though nothing is behind it
      {dir / "folderlink", PATH_FOLDER, 0},
      {dir / "fifo.jpg", PATH_FILE, 0},
      {"", PATH_NONE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPathType(c.path), c.type) << c.path;
    // Size 0 does not tell an empty file from a missing one or a folder; only GetPathType does.
    EXPECT_EQ(GetPathFileSize(c.path), c.size) << c.path;
  }
}

// MakeUniquePath changes its argument in place, and only when the name is taken. The number is
// decimal: with c.jpg and c_0 to c_9 taken, the result is c_10.jpg.
TEST(MakeUniquePath, NumbersTheStemFromZero) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* given;
    const char* expected;
  } cases[] = {
      {"free name unchanged", {}, {}, "a.jpg", "a.jpg"},
      {"first number is 0", {"a.jpg"}, {}, "a.jpg", "a_0.jpg"},
      {"skips taken numbers", {"a.jpg", "a_0.jpg", "a_1.jpg"}, {}, "a.jpg", "a_2.jpg"},
      {"suffix goes on the given stem", {"a.jpg", "a_0.jpg"}, {}, "a.jpg", "a_1.jpg"},
      {"a folder makes the name taken", {}, {"a.jpg"}, "a.jpg", "a_0.jpg"},
      {"case of the extension kept", {"B.JPEG"}, {}, "B.JPEG", "B_0.JPEG"},
      {"no extension", {"README"}, {}, "README", "README_0"},
      {"tenth number", {"c.jpg", "c_0.jpg", "c_1.jpg", "c_2.jpg", "c_3.jpg", "c_4.jpg",
                        "c_5.jpg", "c_6.jpg", "c_7.jpg", "c_8.jpg", "c_9.jpg"},
       {}, "c.jpg", "c_10.jpg"},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, because files of an earlier one would count as taken names.
    TempDir dir;
    for (const auto& f : c.files) dir.WriteFile(f);
    for (const auto& f : c.folders) dir.MakeFolder(f);
    std::string path = dir / c.given;
    MakeUniquePath(path);
    EXPECT_EQ(path, dir / c.expected) << c.name;
  }
}

TEST(MakeUniquePath, ACacheGivesTheSameNamesAsCountingFromZero) {
  // Taken names with gaps, then many files of one name, each created under
  // the name it is given: as before, the gaps fill first.
  TempDir plain, cached;
  for (const TempDir* dir : {&plain, &cached}) {
    for (const char* f : {"a.jpg", "a_1.jpg", "a_4.jpg", "A.jpg", "b.jpg", "a_0.jpg.jpg"}) dir->WriteFile(f);
  }
  // One cache serves all four names, so it has to keep their counts apart, even for a.jpg and
  // a.JPG.
  CUniquePathCache cache;
  for (int i = 0; i < 300; ++i) {
    for (const char* name : {"a.jpg", "b.jpg", "a.JPG", "c.jpg"}) {
      std::string p1 = plain / name, p2 = cached / name;
      MakeUniquePath(p1);
      MakeUniquePath(p2, cache);
      // The two folders differ, so only the parts after them are compared.
      ASSERT_EQ(p1.substr(plain.path().size()), p2.substr(cached.path().size())) << i << name;
      // MakeUniquePath only picks a name. Without creating the file the next round would get the
      // same one again.
      plain.WriteFile(p1.substr(plain.path().size()));
      cached.WriteFile(p2.substr(cached.path().size()));
    }
  }
  std::string p = cached / "a.jpg";
  MakeUniquePath(p, cache);
  // a.jpg, a_1 and a_4 were taken at the start. The rounds gave a_0, a_2, a_3, then a_5 onwards,
  // so the 300th got a_301 and the next is a_302.
  EXPECT_EQ(p, cached / "a_302.jpg");
  // The cache is only where the search starts: a name taken behind its back
  // is still skipped.
  cached.WriteFile("a_302.jpg");
  cached.WriteFile("a_303.jpg");
  p = cached / "a.jpg";
  MakeUniquePath(p, cache);
  EXPECT_EQ(p, cached / "a_304.jpg");
}

TEST(MakeTempFileName, FormatAndCounter) {
  TempDir dir;
  // The tick is written as eight hexadecimal digits, so 0x12ABCD becomes 0012ABCD. The counter is
  // hexadecimal too, unlike the one in MakeUniquePath. An empty extension gives "tmp" without a
  // dot.
  struct Case {
    const char* name;
    std::vector<std::string> taken;
    uint32_t tick;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"example tick", {}, 0x12ABCD, ".jpg", "0012ABCD_0.jpg"},
      {"empty extension", {}, 0x12ABCD, "", "0012ABCD_0tmp"},
      {"full width tick", {}, 0xFFFFFFFF, ".jpg", "FFFFFFFF_0.jpg"},
      {"after _9 comes _A",
       {"0000BEEF_0.jpg", "0000BEEF_1.jpg", "0000BEEF_2.jpg", "0000BEEF_3.jpg",
        "0000BEEF_4.jpg", "0000BEEF_5.jpg", "0000BEEF_6.jpg", "0000BEEF_7.jpg",
        "0000BEEF_8.jpg", "0000BEEF_9.jpg"},
       0xBEEF, ".jpg", "0000BEEF_A.jpg"},
  };
  for (const auto& c : cases) {
    for (const auto& f : c.taken) dir.WriteFile(f);
    std::string out;
    MakeTempFileNameAt(out, dir.path(), c.tick, c.extension);
    EXPECT_EQ(out, dir / c.expected) << c.name;
    EXPECT_EQ(GetPathType(out), PATH_NONE) << "creates no file: " << c.name;
  }
}

TEST(MakeTempFileName, UsesTheTemporaryFolderFromTheEnvironment) {
  TempDir dir;
  // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
  std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  // The final slash is cut off here but expected in the result, so the function has to add it.
  setenv("TMPDIR", dir.path().substr(0, dir.path().size() - 1).c_str(), 1);
  std::string out;
  MakeTempFileName(out, ".jpg");
  EXPECT_TRUE(std::regex_match(out, std::regex(dir.path() + "[0-9A-F]{8}_0\\.jpg"))) << out;

  setenv("TMPDIR", (dir / "not-a-folder").c_str(), 1);
  MakeTempFileName(out, "");
  // /tmp is shared with other programs, so the counter may be above 0 and the pattern accepts any
  // number.
  EXPECT_TRUE(std::regex_match(out, std::regex("/tmp/[0-9A-F]{8}_[0-9A-F]+tmp"))) << out;
  if (saved.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", saved.c_str(), 1);
}

// A temporary file lives as long as its owner: moved on, it is deleted once,
// by the last owner; released, it stays.
TEST(CTempFile, DeletedWithItsLastOwnerKeptWhenReleased) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.jpg", "x"), b = dir.WriteFile("b.jpg", "x");
  {
    CTempFile first(a);
    CTempFile second(std::move(first));
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(GetPathType(a), PATH_FILE) << "a move deletes nothing";
    CTempFile third(b);
    // Assigning over an owner deletes the file it held, so b goes at once and not at the end of
    // the block.
    third = std::move(second);  // b goes, a is third's now
    EXPECT_EQ(GetPathType(b), PATH_NONE);
    EXPECT_EQ(third.GetPath(), a);
    EXPECT_EQ(GetPathType(a), PATH_FILE);
  }
  EXPECT_EQ(GetPathType(a), PATH_NONE);
  const std::string c = dir.WriteFile("c.jpg", "x");
  {
    CTempFile kept(c);
    // Release hands the path back and ends the ownership, so the destructor leaves the file alone.
    EXPECT_EQ(kept.Release(), c);
  }
  EXPECT_EQ(GetPathType(c), PATH_FILE);
}

TEST(GetModuleFolder, IsTheFolderOfThisProgramWithTrailingSlash) {
  std::string folder;
  GetModuleFolder(folder);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // paths_tests is this test program's own file name, so renaming the program means changing it
  // here.
  EXPECT_EQ(GetPathType(folder + "paths_tests"), PATH_FILE);
}

TEST(GetFileVersion, ReadsTheVersionSectionOfAProgram) {
  uint32_t ms = 0, ls = 0;
  ASSERT_TRUE(GetFileVersion(QVERSION_FIXTURE, &ms, &ls));
  // 1.0.1.0
  EXPECT_EQ(ms, 65536u);
  EXPECT_EQ(ls, 65536u);
  EXPECT_TRUE(GetFileVersion(QVERSION_FIXTURE));  // both outputs omitted
  uint32_t only = 0;
  EXPECT_TRUE(GetFileVersion(QVERSION_FIXTURE, nullptr, &only));
  EXPECT_EQ(only, 65536u);
}

TEST(GetFileVersion, FalseAndOutputsUntouchedForFilesWithoutVersion) {
  TempDir dir;
  std::string program = ReadWholeFile(QVERSION_FIXTURE);
  // Makes sure that the 64-byte and half-size cuts below really lose part of the program.
  ASSERT_GT(program.size(), 1024u);
  std::string cases[] = {
      dir.WriteFile("text.txt", "just some text\n"),
      dir.WriteFile("empty"),
      dir.WriteFile("elf-header-only", program.substr(0, 64)),
      dir.WriteFile("half-program", program.substr(0, program.size() / 2)),
      dir.WriteFile("program-without-last-byte", program.substr(0, program.size() - 1)),
      NOVERSION_FIXTURE,
      dir.MakeFolder("folder"),
      dir / "missing",
  };
  for (const std::string& path : cases) {
    // Arbitrary values that show whether a failed call wrote to its outputs.
    uint32_t ms = 7, ls = 9;
    EXPECT_FALSE(GetFileVersion(path, &ms, &ls)) << path;
    EXPECT_EQ(ms, 7u);
    EXPECT_EQ(ls, 9u);
  }
}

}  // namespace
