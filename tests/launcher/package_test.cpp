// Package signatures, the unpacking rules and the qinstall program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "install.h"
#include "launchertestsupport.h"
#include "package.h"
#include "pathfuncs.h"
#include "processspawn.h"
#include "tempdir.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ValidPackage() {
  return MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0), FileEntry("helper", FAKE_RESIZER_1_0_2_0)},
                           VersionMS(1, 0), VersionMS(2, 0));
}

// Byte-level damage and foreign signers; each must fail verification.
std::vector<std::pair<std::string, std::function<Bytes(Bytes)>>> Attacks() {
  // Each function takes the package by value, so it damages its own copy and the caller can hand
  // the same good bytes to the next one. The last three ignore their argument and return something
  // else entirely.
  return {
      {"flipped byte at the start", [](Bytes b) { b[0] ^= 1; return b; }},
      {"flipped byte in the middle", [](Bytes b) { b[b.size() / 2] ^= 0x80; return b; }},
      {"flipped byte at the end", [](Bytes b) { b.back() ^= 1; return b; }},
      {"flipped byte in the trailer", [](Bytes b) { b[b.size() - 70] ^= 1; return b; }},
      {"truncated", [](Bytes b) { b.resize(b.size() - 1); return b; }},
      {"extended", [](Bytes b) { b.push_back(0); return b; }},
      {"signature missing", [](Bytes b) { b.resize(b.size() - PACKAGE_SIGNATURE_SIZE); return b; }},
      {"short", [](Bytes b) { b.resize(40); return b; }},
      {"empty", [](Bytes) { return Bytes(); }},
      {"signed by another key", [](Bytes) {
         // The publisher's name is the expected one here, so only the key can give this package
         // away.
         return MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0)}, VersionMS(1, 0),
                                  VersionMS(2, 0), TEST_PUBLISHER_NAME, OTHER_KEY_PEM);
       }},
      {"another publisher's name", [](Bytes) {
         // The key stays at the default that ValidPackage also uses, so a matching key is not
         // enough: the signed name has to match too.
         return MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0)}, VersionMS(1, 0),
                                  VersionMS(2, 0), "Someone Else");
       }},
  };
}

TEST(Package, VerifiesOnlyThePublishersUntouchedPackage) {
  Bytes good = ValidPackage();
  ASSERT_FALSE(good.empty());
  CPackageInfo info;
  // The intact package must pass first. Otherwise the refusals below could come from a broken test
  // package and not from the damage.
  ASSERT_TRUE(VerifyPackage(good.data(), good.size(), TestPublisher(), info));
  EXPECT_EQ(info.dwVersionMS, VersionMS(1, 0));
  EXPECT_EQ(info.dwVersionLS, VersionMS(2, 0));
  EXPECT_EQ(info.strPublisher, TEST_PUBLISHER_NAME);
  // cbArchive covers only the archive, so it has to be smaller than the whole package, which also
  // carries the signature.
  EXPECT_LT(info.cbArchive, good.size());
  for (auto& [name, attack] : Attacks()) {
    Bytes bad = attack(good);
    EXPECT_FALSE(VerifyPackage(bad.data(), bad.size(), TestPublisher(), info)) << name;
  }
}

TEST(Package, PublisherKeyIsSixtyFourHexDigits) {
  std::array<unsigned char, PACKAGE_KEY_SIZE> key{};
  EXPECT_TRUE(ParsePublisherKey(TEST_KEY_HEX, key));
  EXPECT_FALSE(ParsePublisherKey("", key));
  // One digit short. The next line has the full 64 characters but ends in a letter that is not
  // hexadecimal, so length and digits are tested apart.
  EXPECT_FALSE(ParsePublisherKey(std::string(63, 'a'), key));
  EXPECT_FALSE(ParsePublisherKey(std::string(63, 'a') + "g", key));
  EXPECT_FALSE(ParsePublisherKey(std::string(64, '0'), key));
}

TEST(Package, ABuildWithoutAKeyTrustsNothing) {
  Bytes good = ValidPackage();
  CPackageInfo info;
  // A default-constructed publisher stands for a build in which no key was set.
  CPublisher none;
  EXPECT_FALSE(VerifyPackage(good.data(), good.size(), none, info));
  none = TestPublisher();
  // The key is valid again and only the name is gone, which must be enough to refuse a package
  // that otherwise verifies.
  none.strName.clear();
  EXPECT_FALSE(VerifyPackage(good.data(), good.size(), none, info));
}

// A program folder with the 1.0.1.0 resizer and the test-key installer.
class InstallTest : public ::testing::Test {
 protected:
  // Packages are written to m_tmp and not here, so that a listing of m_prog shows only what the
  // installer itself put there or left behind.
  TempDir m_prog;
  TempDir m_tmp;
  // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a half-filled
  // program folder.
  void SetUp() override {
    ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, m_prog / "quillmon.bin"));
    ASSERT_TRUE(CopyProgram(std::string(TESTKEY_BIN) + "qinstall", m_prog / "qinstall"));
  }
  uint32_t InstalledLS() {
    uint32_t ms = 0, ls = 0;
    EXPECT_TRUE(GetFileVersion(m_prog / "quillmon.bin", &ms, &ls));
    EXPECT_EQ(ms, VersionMS(1, 0));
    return ls;
  }
  // Returns the installer's exit status. The negative values mark failures of the test's own
  // making: -2 when the process did not start, -3 when the wait stored no status. Neither can be
  // mistaken for the expected 0, 1 or 2.
  int RunQInstall(const std::vector<std::string>& args) {
    // The full path is needed because SpawnProcess refuses a bare program name.
    std::vector<std::string> argv = {m_prog / "qinstall"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid;
    if (!platform::SpawnProcess(argv, pid)) return -2;
    int status = -3;
    WaitForProcess(pid, 60, &status);
    return status;
  }
  // Listed in the order ListFolder returns. Names with a leading dot are listed too, so a
  // forgotten staging folder breaks the comparison.
  std::vector<std::string> Untouched() { return {"qinstall", "quillmon.bin"}; }
};

// Every package here is properly signed, so a refusal has to come from the unpacking rules. Most
// cases include the good resizer as well, which leaves the odd entry as the only reason to refuse.
TEST_F(InstallTest, RefusesUnsafeArchivesAndLeavesNothingBehind) {
  CArchiveEntry resizer = FileEntry("quillmon.bin", FAKE_RESIZER_1_0_2_0);
  auto entry = [](const char* name, int type = ENTRY_FILE, const char* target = "") {
    CArchiveEntry e;
    e.strName = name;
    e.strData = "x";
    e.nType = type;
    e.strLinkTarget = target;
    return e;
  };
  // The entries are renamed f0, f1 and so on, because equal names would be refused as duplicates
  // before the count was put to the test.
  std::vector<CArchiveEntry> many(CInstallLimits().nMaxEntries, entry("f"));
  for (size_t i = 0; i < many.size(); ++i) many[i].strName = "f" + std::to_string(i);
  // Brings the count to nMaxEntries + 1, just one over the limit.
  many.push_back(resizer);
  CArchiveEntry huge = entry("huge");
  // 1048577 bytes, one more than the cbMaxUnpacked set below, so this entry breaks the limit by
  // itself.
  huge.strData.assign((1u << 20) + 1, 'z');
  const std::pair<const char*, std::vector<CArchiveEntry>> cases[] = {
      {"parent folder", {resizer, entry("../escaped")}},
      {"dot dot alone", {resizer, entry("..")}},
      {"absolute path", {resizer, entry("/tmp/escaped")}},
      {"sub folder", {resizer, entry("sub/file")}},
      {"hidden name", {resizer, entry(".profile")}},
      {"the install's manifest", {resizer, entry("install-manifest.txt")}},
      {"symbolic link out", {resizer, entry("link", ENTRY_SYMLINK, "/etc/passwd")}},
      {"symbolic link inside", {resizer, entry("link", ENTRY_SYMLINK, "quillmon.bin")}},
      {"hard link", {resizer, entry("link", ENTRY_HARDLINK, "/etc/passwd")}},
      {"folder", {resizer, entry("dir", ENTRY_FOLDER)}},
      {"duplicate name", {resizer, resizer}},
      {"too many entries", many},
      {"too many bytes", {resizer, huge}},
      {"no resizer", {entry("helper")}},
      {"resizer version differs from the signed one", {FileEntry("quillmon.bin", FAKE_RESIZER_1_0_0_0)}},
  };
  // nMaxEntries keeps its default, the value that the list of too many entries was built from.
  CInstallLimits limits;
  limits.cbMaxUnpacked = 1u << 20;
  for (const auto& [name, entries] : cases) {
    SCOPED_TRACE(name);
    Bytes package = MakeSignedPackage(entries, VersionMS(1, 0), VersionMS(2, 0));
    ASSERT_FALSE(package.empty());
    // Called directly and not through qinstall, so that the test can pass its own limits.
    EXPECT_FALSE(InstallPackage(package, m_prog.path(), TestPublisher(), true, limits));
    // All cases share one program folder, so it has to be unchanged after each refusal for the
    // next case to mean anything.
    EXPECT_EQ(ListFolder(m_prog.path()), Untouched());
    EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
  }
  // The absolute path case aims outside the program folder, where the listings above could not
  // show a stray file.
  EXPECT_EQ(GetPathType("/tmp/escaped"), PATH_NONE);
}

TEST_F(InstallTest, InstallsANewerPackageByRename) {
  std::string pkg = m_tmp / "quillmonsetup.pkg";
  Bytes package = ValidPackage();
  ASSERT_TRUE(WriteBytes(pkg, package));
  // What an installer killed while unpacking leaves behind goes with the next run.
  m_prog.MakeFolder(".qinstall-Ab12Cd");
  // The half-written file makes the stale folder non-empty, so the clean-up has to remove its
  // contents as well.
  m_prog.WriteFile(".qinstall-Ab12Cd/quillmon.bin", "half");
  EXPECT_EQ(RunQInstall({"/fv", pkg}), 0);
  EXPECT_EQ(InstalledLS(), VersionMS(1, 0)) << "/fv installs nothing";
  EXPECT_EQ(ReadBytes(m_prog / "quillmon.pkg"), package) << "/fv keeps the cached copy";
  EXPECT_EQ(RunQInstall({"/i", pkg, "/norestart"}), 0);
  EXPECT_EQ(InstalledLS(), VersionMS(2, 0));
  // The exact list proves three things at once: the helper was unpacked, the cached package
  // stayed, and no staging folder, old or new, is left.
  EXPECT_EQ(ListFolder(m_prog.path()),
            (std::vector<std::string>{"helper", "qinstall", "quillmon.bin", "quillmon.pkg"}));
  // The same package again is not newer than what is installed.
  EXPECT_EQ(RunQInstall({"/i", pkg, "/norestart"}), 1);
  // Status 2 means the arguments were not accepted, here because /norestart is missing. A package
  // that was looked at and refused gives 1.
  EXPECT_EQ(RunQInstall({"/i", pkg}), 2);
  EXPECT_EQ(RunQInstall({}), 2);
}

TEST_F(InstallTest, PackageManagersFolderIsNeverUpdated) {
  std::string pkg = m_tmp / "quillmonsetup.pkg";
  ASSERT_TRUE(WriteBytes(pkg, ValidPackage()));
  // The package is valid and newer, so this marker file is the only reason for the refusals that
  // follow.
  m_prog.WriteFile("package-managed", "dpkg");
  EXPECT_EQ(RunQInstall({"/fv", pkg}), 1);
  EXPECT_EQ(RunQInstall({"/i", pkg, "/norestart"}), 1);
  EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
  // No quillmon.pkg appears either: in such a folder /fv does not even cache the package.
  EXPECT_EQ(ListFolder(m_prog.path()), (std::vector<std::string>{"package-managed", "qinstall", "quillmon.bin"}));
}

TEST_F(InstallTest, StaleStagingCleanUpNeverFollowsLinks) {
  // Someone plants links under staging names: to a folder of the user's, to
  // a file; a real stale staging folder holds a link to a file outside.
  TempDir victims;
  std::string folder = victims.MakeFolder("documents");
  victims.WriteFile("documents/letter.txt", "keep");
  std::string file = victims.WriteFile("notes.txt", "keep too");
  // A clean-up that took this link for a staging folder would empty the user's documents through
  // it.
  ASSERT_EQ(symlink(folder.c_str(), (m_prog / ".qinstall-linked").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (m_prog / ".qinstall-file").c_str()), 0);
  m_prog.MakeFolder(".qinstall-stale");
  // Removing the stale folder has to delete this link itself and not the file it points to.
  ASSERT_EQ(symlink(file.c_str(), (m_prog / ".qinstall-stale/quillmon.bin").c_str()), 0);

  std::string pkg = m_tmp / "quillmonsetup.pkg";
  ASSERT_TRUE(WriteBytes(pkg, ValidPackage()));
  // The planted links must not stop the install, although they stay in the folder.
  EXPECT_EQ(RunQInstall({"/i", pkg, "/norestart"}), 0);
  EXPECT_EQ(InstalledLS(), VersionMS(2, 0));
  EXPECT_EQ(ReadWholeFile(folder + "/letter.txt"), "keep");
  EXPECT_EQ(ReadWholeFile(file), "keep too");
  // The links are left alone; the real stale folder is gone.
  EXPECT_EQ(ListFolder(m_prog.path()),
            (std::vector<std::string>{".qinstall-file", ".qinstall-linked", "helper", "qinstall", "quillmon.bin"}));
}

TEST_F(InstallTest, QInstallChecksTheFileItself) {
  std::string pkg = m_tmp / "quillmonsetup.pkg";
  Bytes good = ValidPackage();
  Bytes older = MakeSignedPackage({FileEntry("quillmon.bin", FAKE_RESIZER_1_0_0_0)}, VersionMS(1, 0),
                                  VersionMS(0, 0));
  auto attacks = Attacks();
  // The lambda holds a reference to older, which therefore has to be declared before the list and
  // outlive it.
  attacks.push_back({"older, validly signed", [&](Bytes) { return older; }});
  for (auto& [name, attack] : attacks) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteBytes(pkg, attack(good)));
    // Both commands must refuse, so /i does not depend on an earlier /fv having checked the file.
    EXPECT_EQ(RunQInstall({"/fv", pkg}), 1);
    EXPECT_EQ(RunQInstall({"/i", pkg, "/norestart"}), 1);
    EXPECT_EQ(ListFolder(m_prog.path()), Untouched());
    EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
  }
  // Not through a symbolic link, and not a folder.
  ASSERT_TRUE(WriteBytes(pkg, good));
  // The link leads to the good package, so only the link itself can cause the refusal.
  ASSERT_EQ(symlink(pkg.c_str(), (m_tmp / "link.pkg").c_str()), 0);
  EXPECT_EQ(RunQInstall({"/i", m_tmp / "link.pkg", "/norestart"}), 1);
  EXPECT_EQ(RunQInstall({"/i", m_tmp.path(), "/norestart"}), 1);
  EXPECT_EQ(InstalledLS(), VersionMS(1, 0));
}

}  // namespace

namespace {

// Runs make-package with these arguments after the key and publisher.
int RunMakePackage(const std::vector<std::string>& args) {
  // Returns the tool's exit status, or -2 and -3 with the same meaning as in RunQInstall. Options
  // and name=path pairs from the caller go last.
  std::vector<std::string> argv = {MAKE_PACKAGE, "--key", TEST_KEY_PEM, "--publisher", TEST_PUBLISHER_NAME};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = 0;
  if (!platform::SpawnProcess(argv, pid)) return -2;
  int status = -3;
  WaitForProcess(pid, 30, &status);
  return status;
}

TEST(MakePackage, RefusesPackagesTheInstallerWouldRefuse) {
  TempDir dir;
  std::string out = dir / "made.pkg";
  // Used below as quillmon.bin, a file from which no version can be read.
  std::string text = dir.WriteFile("readme.txt", "no version here");
  const std::string resizer = std::string("quillmon.bin=") + FAKE_RESIZER_1_0_2_0;
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"version other than the resizer's", {"--version", "1.0.3.0", resizer}},
      {"older version than the resizer's", {"--version", "1.0.1.0", resizer}},
      {"no resizer, version given", {"--version", "1.0.2.0", std::string("helper=") + FAKE_RESIZER_1_0_2_0}},
      {"resizer without a version", {"--version", "1.0.2.0", "quillmon.bin=" + text}},
  };
  for (const auto& [name, args] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> all = {"--out", out};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_NE(RunMakePackage(all), 0);
    // The output path is shared by all cases, so a refused run must not leave even a partial file
    // there.
    EXPECT_EQ(GetPathType(out), PATH_NONE);
  }
  // The resizer's own version, given or not, makes a package.
  EXPECT_EQ(RunMakePackage({"--out", out, "--version", "1.0.2.0", resizer}), 0);
  EXPECT_EQ(GetPathType(out), PATH_FILE);
}

TEST(MakePackage, SignsTheFilesWithTheResizersVersion) {
  TempDir dir;
  std::string out = dir / "made.pkg";
  pid_t pid = 0;
  ASSERT_TRUE(platform::SpawnProcess({MAKE_PACKAGE, "--key", TEST_KEY_PEM, "--publisher", TEST_PUBLISHER_NAME,
                                      "--out", out, "--gzip", std::string("quillmon.bin=") + FAKE_RESIZER_1_0_2_0},
                                     pid));
  int status = -1;
  ASSERT_TRUE(WaitForProcess(pid, 30, &status));
  ASSERT_EQ(status, 0);
  Bytes package = ReadBytes(out);
  CPackageInfo info;
  ASSERT_TRUE(VerifyPackage(package.data(), package.size(), TestPublisher(), info));
  EXPECT_EQ(info.dwVersionLS, VersionMS(2, 0));
  TempDir prog;
  // An older resizer has to be in place, since a package is installed only over a lower version.
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, prog / "quillmon.bin"));
  EXPECT_TRUE(InstallPackage(package, prog.path(), TestPublisher(), true));
  uint32_t ms = 0, ls = 0;
  ASSERT_TRUE(GetFileVersion(prog / "quillmon.bin", &ms, &ls));
  EXPECT_EQ(ls, VersionMS(2, 0));
}

}  // namespace
