// Joinly is started once per profile, by its path in the program folder,
// when the machine is online. Each run is a copy of quillmon.bin in a
// private program folder that holds a stand-in joinly script.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "command.h"
#include "guitest.h"
#include "tempdir.h"

namespace {

class JoinlyRun {
 public:
  JoinlyRun() {
    std::filesystem::copy_file(QUILLMON_BIN, m_dir / "quillmon.bin");
    // Records its arguments, one run a line.
    std::string script = m_dir.WriteFile(
        "joinly", "#!/bin/sh\necho \"$#:$*\" >> '" + (m_dir / "joinly.log") + "'\n");
    chmod(script.c_str(), 0755);
  }

  // Runs the program until its start-up work is done, then stops it as a
  // session end does (the stop is handled after the start-up work).
  void RunOnce(bool bOnline) {
    pid_t pid = SpawnProgram({m_dir / "quillmon.bin"},
                             {"LC_ALL=en_US.UTF-8", "XDG_RUNTIME_DIR=" + m_dir.path(),
                              std::string("SNAPFIT_ONLINE=") + (bOnline ? "1" : "0")});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(RunEventsUntil([] {
      std::string out = RunXdotool({"search", "--onlyvisible", "--name", "^Brindlecove Snapfit$"});
      return !out.empty();
    }));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitProcess(pid), 0);
  }

  std::string Log() const { return ReadWholeFile(m_dir / "joinly.log"); }
  // Whether the stand-in viewer of this folder is running.
  // (The bracket keeps the pattern from matching the shell that runs pgrep.)
  bool ViewerRuns() const { return !CommandOutput("pgrep -f '" + (m_dir / "[j]oinly") + "'").empty(); }
  int JoinlyByte() const {
    std::string prof = ReadWholeFile(m_dir / "PROF.DAT");
    return prof.size() == 1024 ? static_cast<unsigned char>(prof[3]) : -1;
  }

  TempDir m_dir;
};

}  // namespace

TEST(Joinly, StartedOnceWhenOnlineAndNeverAgainWithTheSameProfile) {
  JoinlyRun run;
  run.RunOnce(false);
  EXPECT_EQ(run.Log(), "");
  EXPECT_EQ(run.JoinlyByte(), 0) << "offline: tried again next time";

  run.RunOnce(true);
  EXPECT_TRUE(RunEventsUntil([&] { return !run.Log().empty(); }));
  EXPECT_EQ(run.Log(), "1:/quillmon\n");
  EXPECT_EQ(run.JoinlyByte(), 1);

  run.RunOnce(true);
  // A viewer started on the way out would still be running or have written.
  EXPECT_TRUE(RunEventsUntil([&] { return !run.ViewerRuns(); }));
  EXPECT_EQ(run.Log(), "1:/quillmon\n");
  EXPECT_EQ(run.JoinlyByte(), 1);
}
