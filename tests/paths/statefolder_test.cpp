#include "statefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tempdir.h"

namespace {

struct StateCase {
  StateFile kind;
  bool bUsers;
  const char* config;
  const char* state;
  const char* home;
  const char* expected;
};

TEST(StateFolder, ProgramFolderOfTheUserElseTheXdgFolders) {
  const char* prog = "/home/ann/.local/lib/snapfit/";
  const StateCase cases[] = {
      // A per-user install keeps its state beside the programs, whatever XDG says.
      {STATE_SETTINGS, true, "/x/config", "/x/state", "/home/ann", prog},
      {STATE_LIST, true, "/x/config", "/x/state", "/home/ann", prog},
      // A system install: settings in the config folder, the list in the state folder.
      {STATE_SETTINGS, false, "/x/config", "/x/state", "/home/ann", "/x/config/snapfit/"},
      {STATE_LIST, false, "/x/config/", "/x/state/", "/home/ann", "/x/state/snapfit/"},
      // Unset, empty or relative XDG values fall back to the defaults under home.
      {STATE_SETTINGS, false, nullptr, nullptr, "/home/ann", "/home/ann/.config/snapfit/"},
      {STATE_LIST, false, "", "", "/home/ann/", "/home/ann/.local/state/snapfit/"},
      {STATE_SETTINGS, false, "rel/config", "rel/state", "/home/ann", "/home/ann/.config/snapfit/"},
      {STATE_LIST, false, "rel/config", "rel/state", "/home/ann", "/home/ann/.local/state/snapfit/"},
      // Nowhere else to go: the program folder, as before.
      {STATE_SETTINGS, false, nullptr, nullptr, nullptr, prog},
      {STATE_LIST, false, "", "", "relative", prog},
  };
  for (const StateCase& c : cases) {
    EXPECT_EQ(ChooseStateFolder(c.kind, prog, c.bUsers, c.config, c.state, c.home), c.expected)
        << c.kind << " " << c.bUsers << " " << (c.config ? c.config : "null") << " "
        << (c.home ? c.home : "null");
  }
}

TEST(StateFolder, PackageMarkerOrNoWriteAccessMakesTheFolderNotTheUsers) {
  TempDir dir;
  const std::string prog = dir.MakeFolder("prog") + "/";
  EXPECT_TRUE(IsProgramFolderUsers(prog));
  // The marker counts even for a user (root) who could write the folder.
  dir.WriteFile(std::string("prog/") + PACKAGE_MARKER_NAME);
  EXPECT_FALSE(IsProgramFolderUsers(prog));
  EXPECT_FALSE(IsProgramFolderUsers(""));
  EXPECT_FALSE(IsProgramFolderUsers(dir / "missing/"));

  const std::string ro = dir.MakeFolder("readonly") + "/";
  ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
  if (geteuid() != 0) {  // root may write anything
    EXPECT_FALSE(IsProgramFolderUsers(ro));
  }
  chmod(ro.c_str(), 0755);
}

}  // namespace
