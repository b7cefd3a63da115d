// The adapted command line with the real emulator: what the probe learns
// from MAME makes it really run a game, replay an input file, and fail on an
// unknown one. Needs no display (-video none).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "runs/catalogue.h"
#include "runs/emulator_command.h"
#include "runs/runs_fakes.h"

namespace nocturne::test {
namespace {

constexpr const char* kMame = "/usr/games/mame";
constexpr int64_t kRunLimitMs = 120000;  // a first start on a busy machine is slow

class RealEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kMame, X_OK) != 0) GTEST_SKIP() << "MAME is not installed";
    // A cabinet like the demo's: a link to the emulator beside a ROM-less game.
    std::filesystem::create_symlink(kMame, Cabinet.Path + "/mame");
    Cabinet.Folder("roms/pong");
    Cabinet.Folder("INP");
    Executable = Cabinet.Path + "/mame";
  }

  // Runs the composed command line as the saver would and returns the output.
  std::string Run(const TEmulatorCommand& command) {
    auto out = Launcher.RunForOutput({Executable, command.Arguments, EmulatorFolder(Executable)}, kRunLimitMs);
    EXPECT_TRUE(out) << "the emulator did not end in time";
    return out.value_or("");
  }

  TLaunchParts Parts(const std::string& game) {
    TLaunchParts parts;
    parts.Game = game;
    parts.RomFolder = RomFolder(Executable);
    parts.ExtraParameters = "-video none -seconds_to_run 2";
    return parts;
  }

  TTempDir Cabinet;
  std::string Executable;
  TProcessLauncher Launcher;
  TEmulatorProbe Probe{Launcher};
};

TEST_F(RealEmulator, AdaptedCommandLineRunsAGameAndReplaysItsInput) {
  const TKnownOptions& known = Probe.For(Executable, EmulatorFolder(Executable));
  ASSERT_TRUE(known.Answered);
  EXPECT_FALSE(known.Knows("-skip_disclaimer"));
  EXPECT_FALSE(known.Knows("-nosound"));

  const TEmulatorCommand attract = ComposeEmulatorCommand(Parts("pong"), known);
  EXPECT_EQ(attract.LogText, "pong -skip_gameinfo -sound none -rompath " + Cabinet.Path +
                                 "/roms/ -video none -seconds_to_run 2");
  EXPECT_NE(Run(attract).find("Average speed"), std::string::npos) << "the game did not run";

  // Record a few seconds, then replay them through the playback options.
  Run(ComposeEmulatorCommand(
      [&] {
        TLaunchParts p = Parts("pong");
        p.ExtraParameters += " -record pong.inp -input_directory " + Cabinet.Path + "/INP";
        return p;
      }(),
      known));
  ASSERT_TRUE(std::filesystem::exists(Cabinet.Path + "/INP/pong.inp"));
  TLaunchParts playback = Parts("pong");
  playback.InputFile = Cabinet.Path + "/INP/pong.inp";
  const TEmulatorCommand replay = ComposeEmulatorCommand(playback, known);
  EXPECT_TRUE(replay.Playback);
  EXPECT_NE(Run(replay).find("Total playback frames"), std::string::npos) << "the input file was not replayed";
}

TEST_F(RealEmulator, UnknownGameEndsAtOnce) {
  TEmulatorCommand command =
      ComposeEmulatorCommand(Parts("nosuchgame"), Probe.For(Executable, EmulatorFolder(Executable)));
  auto child = Launcher.Start({Executable, command.Arguments, EmulatorFolder(Executable)});
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->WaitForExit(kRunLimitMs));
  EXPECT_NE(child->ExitCode(), 0);
}

}  // namespace
}  // namespace nocturne::test
