// The saver with the real MAME on the demo cabinet, driven by key presses
// from outside as a user would press them.
#include <signal.h>

#include "e2e/saver_harness.h"

namespace nocturne::e2e {
namespace {

constexpr int kLaunchMs = 30000;  // MAME's first start on a busy machine can be slow

class GameRunsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
  }
  TSaverRun Run;

  void StartAttract() {
    Run.WriteAttractSettings();
    Run.Start();
    ASSERT_TRUE(Run.WaitForLog("*************START*************", 10000)) << Run.Log();
    ASSERT_TRUE(WaitUntil([&] { return !Run.LiveEmulators().empty(); }, kLaunchMs)) << Run.Log();
  }
};

TEST_F(GameRunsE2E, RunsGamesSkipsWithNAndEndsWithEscape) {
  StartAttract();
  const std::string log = Run.Log();
  // A blank line, then the start line, then a launch line with the adapted options.
  EXPECT_EQ(log.rfind("\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("-skip_gameinfo"), std::string::npos) << log;
  EXPECT_EQ(log.find("-skip_disclaimer"), std::string::npos) << "an option MAME 0.251 refuses";
  EXPECT_NE(log.find("-sound none"), std::string::npos) << log;

  auto emulators = Run.LiveEmulators();
  ASSERT_EQ(emulators.size(), 1u);
  const int first = emulators[0].Pid;
  EXPECT_NE(emulators[0].CommandLine.find("-rompath"), std::string::npos) << emulators[0].CommandLine;

  EXPECT_TRUE(Run.PressUntilLogged("3", " 3 was pressed.")) << Run.Log();
  EXPECT_TRUE(Run.PressUntilLogged("n", " SKIP GAME BECAUSE OF N KEY")) << Run.Log();
  EXPECT_TRUE(WaitUntil(
      [&] {
        auto now = Run.LiveEmulators();
        return now.size() == 1 && now[0].Pid != first;
      },
      kLaunchMs))
      << Run.Log();

  EXPECT_TRUE(Run.PressUntilLogged("Escape", " END BECAUSE OF ESCAPE KEY")) << Run.Log();
  EXPECT_TRUE(Run.WaitForExit(10000));
  EXPECT_TRUE(WaitUntil([&] { return Run.EmulatorProcesses().empty(); }, 5000))
      << "an emulator or a zombie outlived the saver";
  // No grab left behind: another client can grab ESC on the root window.
  EXPECT_EQ(RunCommand({"xdotool", "key", "Escape"}), 0);
}

TEST_F(GameRunsE2E, PlaybackReplaysTheRecordedInputFile) {
  // A short recording made by the emulator itself, as the demo's set-up does.
  ASSERT_EQ(RunCommand({(Run.Cabinet / "mame").string(), "pong", "-rompath", (Run.Cabinet / "roms").string(),
                        "-input_directory", (Run.Cabinet / "INP").string(), "-record", "pong.inp",
                        "-seconds_to_run", "3", "-video", "none", "-sound", "none", "-skip_gameinfo"}),
            0);
  ASSERT_TRUE(fs::exists(Run.Cabinet / "INP/pong.inp"));
  Run.WriteAttractSettings(/*functionRadio=*/1, /*filterRadio=*/1, {"PONG"});
  Run.Start();
  ASSERT_TRUE(WaitUntil([&] { return !Run.LiveEmulators().empty(); }, kLaunchMs)) << Run.Log();
  const auto emulator = Run.LiveEmulators().at(0);
  EXPECT_NE(emulator.CommandLine.find("-playback pong.inp"), std::string::npos) << emulator.CommandLine;
  // The 'Only' list is stored in upper case, and so the launch line names PONG.
  EXPECT_NE(Run.Log().find("PONG -playback pong.inp"), std::string::npos) << Run.Log();
  EXPECT_TRUE(Run.PressUntilLogged("Escape", " END BECAUSE OF ESCAPE KEY")) << Run.Log();
  EXPECT_TRUE(Run.WaitForExit(15000));
}

TEST_F(GameRunsE2E, CrashingEmulatorRestartsWithPasswordOffAndEndsWithItOn) {
  struct Case {
    bool password;
    const char* line;
  };
  for (const Case c : {Case{false, " RESTART GAME AFTER MAMECRASH"}, Case{true, " END GAME BECAUSE OF MAMECRASH OR ESC"}}) {
    SCOPED_TRACE(c.line);
    TSaverRun run;
    // An unknown game makes the real emulator exit at once.
    run.WriteAttractSettings(0, /*filterRadio=*/1, {"NOSUCHGAME"});
    run.SetPassword(c.password);
    run.Start();
    if (!c.password) {
      EXPECT_TRUE(run.WaitForLog(c.line, 30000, /*occurrences=*/2)) << run.Log();
      EXPECT_FALSE(run.Exited()) << "the saver keeps going";
      // This loop switches most of the time, and ESC during a switch is swallowed.
      EXPECT_TRUE(run.PressUntilLogged("Escape", " END BECAUSE OF ESCAPE KEY", 30000)) << run.Log();
      EXPECT_TRUE(run.WaitForExit(15000));
    } else {
      EXPECT_TRUE(run.WaitForLog(c.line, 30000)) << run.Log();
      EXPECT_TRUE(run.WaitForExit(15000));
    }
  }
}

TEST_F(GameRunsE2E, TerminationSignalEndsTheSaverLikeEscape) {
  StartAttract();
  kill(Run.Pid, SIGTERM);
  EXPECT_TRUE(Run.WaitForExit(10000));
  EXPECT_TRUE(WaitUntil([&] { return Run.EmulatorProcesses().empty(); }, 5000));
}

}  // namespace
}  // namespace nocturne::e2e
