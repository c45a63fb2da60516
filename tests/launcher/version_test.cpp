// The version answer, the comparison and CheckForUpdate against the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kicker.h"
#include "launchertestsupport.h"
#include "tempdir.h"

namespace {

class SilentUi : public IKickerUi {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

TEST(VersionAnswer, ParsesFourHexadecimalPairs) {
  struct Case {
    const char* body;
    bool ok;
    uint16_t parts[4];
  };
  const Case cases[] = {
      {"01000101", true, {1, 0, 1, 1}},
      {"00FF0000", true, {0, 255, 0, 0}},
      {"ffFFaAbB", true, {255, 255, 170, 187}},
      {" 1 2 3 4", true, {1, 2, 3, 4}},      // leading blanks skipped
      {"1x2y0zQQ", true, {1, 2, 0, 0}},      // stops at the first non-digit
      {"+1-2 x0x", true, {0, 0, 0, 0}},      // no sign, no prefix: no digits
      {"01000101\n", false, {}},             // a line end makes 9 bytes
      {"0100010", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    uint16_t parts[4] = {9, 9, 9, 9};
    ASSERT_EQ(ParseVersionAnswer(reinterpret_cast<const unsigned char*>(c.body), std::strlen(c.body), parts),
              c.ok);
    if (c.ok) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(parts[i], c.parts[i]) << "part " << i;
    }
  }
}

TEST(VersionAnswer, FirstDifferingPartDecides) {
  struct Case {
    uint16_t announced[4];
    unsigned local[4];
    bool newer;
  };
  const Case cases[] = {
      {{1, 0, 1, 0}, {1, 0, 1, 0}, false},
      {{1, 0, 1, 1}, {1, 0, 1, 0}, true},
      {{0, 255, 0, 0}, {1, 0, 1, 0}, false},
      {{2, 0, 0, 0}, {1, 255, 255, 255}, true},
      {{1, 255, 255, 255}, {1, 300, 0, 0}, false},  // a local part above 255 is never overtaken
      {{1, 0, 0, 255}, {1, 0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerVersion(c.announced, VersionMS(c.local[0], c.local[1]), VersionMS(c.local[2], c.local[3])),
              c.newer)
        << c.announced[0] << "." << c.announced[1] << "." << c.announced[2] << "." << c.announced[3];
  }
}

// The installed resizer is 1.0.1.0; the host answers as given.
TEST(CheckForUpdate, AsksOnlyForAStrictlyNewerAnnouncedVersion) {
  struct Case {
    const char* name;
    std::string answer;  // the body bytes; "404" for a missing answer
    bool update;
  };
  const Case cases[] = {
      {"equal", "01000100", false},
      {"newer revision", "01000101", true},
      {"major decides", "00FF0000", false},
      {"with a line end", "01000101\n", false},
      {"empty", "", false},
      {"404 page", "404", false},
  };
  TempDir dir;
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, dir / "quillmon.bin"));
  SilentUi ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--version-file", dir.WriteFile("answer", c.answer)};
    // No package and a product the host does not know give the 404 page.
    if (c.answer == "404") args = {"--site", dir.path()};
    WebHostProcess host(args);
    ASSERT_TRUE(host.ok());
    CKickerConfig config;
    config.strProgramFolder = dir.path();
    config.strWebHost = host.host();
    if (c.answer == "404") config.strWebHost += "/no-such-folder";
    EXPECT_EQ(CheckForUpdate(config, ui), c.update);
  }
}

TEST(CheckForUpdate, NeedsAnInstalledResizerWithAVersion) {
  TempDir dir;
  WebHostProcess host({"--version", "7F000000"});
  ASSERT_TRUE(host.ok());
  SilentUi ui;
  CKickerConfig config;
  config.strProgramFolder = dir.path();
  config.strWebHost = host.host();
  EXPECT_FALSE(CheckForUpdate(config, ui)) << "no resizer";
  dir.MakeFolder("quillmon.bin");
  EXPECT_FALSE(CheckForUpdate(config, ui)) << "a folder of that name";
  TempDir dir2;
  dir2.WriteFile("quillmon.bin", "#!/bin/sh\n");
  config.strProgramFolder = dir2.path();
  EXPECT_FALSE(CheckForUpdate(config, ui)) << "a file without a version";
  ASSERT_TRUE(CopyProgram(FAKE_RESIZER_1_0_1_0, dir2 / "quillmon.bin"));
  EXPECT_TRUE(CheckForUpdate(config, ui));
  // The query names the product of the system's language.
  config.nLangId = 1041;
  EXPECT_TRUE(CheckForUpdate(config, ui));
}

}  // namespace
