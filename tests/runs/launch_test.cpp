// LaunchGame: the command line it composes and logs, what the loading screen
// shows, the waits, and the ways a launch stops early.
#include <gtest/gtest.h>

#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

// No Usage text is set on the fake launcher here, so the line keeps the classic options:
// -skip_disclaimer and -skip_gameinfo always, -nosound only when SoundCheck is off, then
// ParameterEdit's words, and in playback mode '-playback <game>' right after the game name, but
// only when INP/<game>.INP exists.
TEST(LaunchGame, ClassicCommandLineForAnExecutableThatDoesNotAnswerTheProbe) {
  struct Case {
    const char* name;
    int mode;
    bool sound;
    bool inputFile;
    const char* extra;
    const char* logLine;
    std::vector<std::string> args;
  };
  // Each logLine is the args joined by single spaces with one leading space; the sound-on case
  // shows that sound on drops -nosound rather than adding an option.
  const Case cases[] = {
      {"attract, sound off", mode::Attract, false, false, "",
       " pong -skip_disclaimer -skip_gameinfo -nosound",
       {"pong", "-skip_disclaimer", "-skip_gameinfo", "-nosound"}},
      {"sound on, extra parameters", mode::Attract, true, false, "-window",
       " pong -skip_disclaimer -skip_gameinfo -window",
       {"pong", "-skip_disclaimer", "-skip_gameinfo", "-window"}},
      {"playback with INP/pong.INP", mode::Playback, false, true, "",
       " pong -playback pong -skip_disclaimer -skip_gameinfo -nosound",
       {"pong", "-playback", "pong", "-skip_disclaimer", "-skip_gameinfo", "-nosound"}},
      {"playback without an input file", mode::Playback, false, false, "",
       " pong -skip_disclaimer -skip_gameinfo -nosound",
       {"pong", "-skip_disclaimer", "-skip_gameinfo", "-nosound"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunsRig rig;
    rig.Options.FunctionRadio = c.mode;
    rig.Options.SoundCheck = c.sound;
    rig.Options.ParameterEdit = c.extra;
    if (c.inputFile) rig.Cabinet.File("INP/pong.INP");
    rig.Make().LaunchGame("pong");

    EXPECT_EQ(rig.LogLines, std::vector<std::string>{c.logLine});
    ASSERT_EQ(rig.Launcher.Children.size(), 1u);
    const TChildCommand& command = rig.Launcher.Children[0]->Command;
    EXPECT_EQ(command.Executable, rig.Options.PathEdit);
    EXPECT_EQ(command.Arguments, c.args);
    EXPECT_EQ(command.WorkingDir, rig.Cabinet.Path + "/");
    // Playback counts as active only when the input file was found, so playback mode without a
    // file composes the same line as attract.
    EXPECT_EQ(rig.Runs->PlaybackActive(), c.inputFile);
  }
}

// With the modern usage text the probe learns which options exist: -skip_disclaimer is dropped,
// -nosound becomes '-sound none', -rompath names the roms folder, and playback passes the file's
// own name plus its folder through -input_directory; extra parameters still come last.
TEST(LaunchGame, AdaptsToWhatTodaysEmulatorKnows) {
  TRunsRig rig;
  rig.Launcher.Usage = kModernUsage;
  rig.Options.FunctionRadio = mode::Playback;
  rig.Options.ParameterEdit = "-video none";
  // A differently-cased input folder and file still count (case-blind names).
  rig.Cabinet.File("inp/pong.inp");
  rig.Make().LaunchGame("pong");

  const std::string inp = rig.Cabinet.Path + "/inp";
  const std::string roms = rig.Cabinet.Path + "/roms/";
  ASSERT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_EQ(rig.Launcher.Children[0]->Command.Arguments,
            (std::vector<std::string>{"pong", "-playback", "pong.inp", "-input_directory", inp,
                                      "-skip_gameinfo", "-sound", "none", "-rompath", roms, "-video",
                                      "none"}));
  // The log line follows the same arguments in the same order, with one leading space.
  EXPECT_EQ(rig.LogLines.at(0), " pong -playback pong.inp -input_directory " + inp +
                                    " -skip_gameinfo -sound none -rompath " + roms + " -video none");
  EXPECT_TRUE(rig.Runs->PlaybackActive());

  // Asked once for the life of the runs.
  rig.Runs->NextGame();
  // The second launch reuses the first answer, so the probe count stays at one.
  EXPECT_EQ(rig.Launcher.Probes.size(), 1u);
  EXPECT_EQ(rig.Launcher.Probes[0].Arguments, std::vector<std::string>{"-showusage"});
}

// Arguments reach the child as a list, not through a shell: the game name stays one argument,
// ParameterEdit is split on blanks with double quotes grouping 'a b' and adjacent single-quoted
// pieces joined into 'its', and ';' and '$(' pass through unchanged.
TEST(LaunchGame, HostileNamesAndParametersArePassedAsData) {
  TRunsRig rig;
  rig.Options.ParameterEdit = R"(-state "a b" ; $(rm -rf x) 'it''s' -)";
  rig.Make({"we ird;$(touch y)"}).LaunchGame("we ird;$(touch y)");
  ASSERT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_EQ(rig.Launcher.Children[0]->Command.Arguments,
            (std::vector<std::string>{"we ird;$(touch y)", "-skip_disclaimer", "-skip_gameinfo",
                                      "-nosound", "-state", "a b", ";", "$(rm", "-rf", "x)", "its",
                                      "-"}));
}

// The emulator is held back only when loading, PasswordOff and the pause are all on, by 2001 ms on
// the fake clock; turning any one of them off starts it at once, and with loading off no banner is
// drawn.
TEST(LaunchGame, LoadingScreenBannersAndTheWaitBeforeTheEmulator) {
  struct Case {
    bool loading;
    bool passwordOff;
    int64_t startDelay;  // from the call to the emulator's start
    bool pause = true;   // off under the screensaver daemon
  };
  for (const Case c : {Case{true, true, 2001}, Case{true, false, 0}, Case{false, true, 0},
                       Case{true, true, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "loading " << c.loading << " password off " << c.passwordOff
                                    << " pause " << c.pause);
    TRunsRig rig;
    rig.Options.LoadingCheck = c.loading;
    rig.PasswordOff = c.passwordOff;
    rig.Make();
    rig.Runs->PauseOnLoadingScreen = c.pause;
    const int64_t before = rig.Loop.Now;
    rig.Runs->LaunchGame("pong.zip");

    ASSERT_EQ(rig.Launcher.Children.size(), 1u);
    EXPECT_EQ(rig.Launcher.Children[0]->StartedAt - before, c.startDelay);
    EXPECT_EQ(rig.Runs->GameStart, before) << "the minutes count from the start of the launch";
    if (!c.loading) {
      EXPECT_TRUE(rig.Loading.Banners.empty());
      continue;
    }
    // The loading screen is brought to the front once per launch, then two banners follow: a
    // cleared 'LOADING' line and the game name drawn over it without clearing.
    EXPECT_EQ(rig.Loading.FrontCalls, 1);
    ASSERT_EQ(rig.Loading.Banners.size(), 2u);
    const TBanner& loading = rig.Loading.Banners[0];
    EXPECT_EQ(loading.Text, "LOADING");
    EXPECT_EQ(loading.Top, clWhite);
    EXPECT_EQ(loading.Bottom, RGBColor(0, 0, 0xFF));
    EXPECT_TRUE(loading.Clear);
    EXPECT_EQ(loading.Y, -1);
    const TBanner& name = rig.Loading.Banners[1];
    EXPECT_EQ(name.Text, "pong");  // the display name, without extension
    EXPECT_EQ(name.Top, RGBColor(0xFF, 0, 0));
    EXPECT_EQ(name.Bottom, RGBColor(0xFF, 0xFF, 0));
    EXPECT_FALSE(name.Clear);
    EXPECT_EQ(name.Y, 200 + 58);  // the line below "LOADING"
  }
}

// An unknown name and an empty one are both refused before anything is logged or started: the
// red-on-blue banner stays up for over 3000 ms of fake time, then the saver ends and the main
// window closes once.
TEST(LaunchGame, GameNotInTheCatalogueShowsTheBannerAndEndsTheSaver) {
  for (const char* game : {"galaga", ""}) {
    SCOPED_TRACE(game);
    TRunsRig rig;
    rig.Make();
    rig.Runs->RegisterHotkeys();
    const int64_t before = rig.Loop.Now;
    rig.Runs->LaunchGame(game);

    ASSERT_EQ(rig.Loading.Banners.size(), 1u);
    EXPECT_EQ(rig.Loading.Banners[0].Text, "GAME NOT FOUND (" + std::string(game) + ")");
    EXPECT_EQ(rig.Loading.Banners[0].Top, RGBColor(0xFF, 0, 0));
    EXPECT_EQ(rig.Loading.Banners[0].Bottom, RGBColor(0, 0, 0xFF));
    EXPECT_GT(rig.Loop.Now - before, 3000);
    EXPECT_TRUE(rig.Runs->Ending());
    EXPECT_EQ(rig.MainWindowClosed, 1);
    EXPECT_TRUE(rig.Launcher.Children.empty());
    EXPECT_TRUE(rig.LogLines.empty());
  }
}

// The missing executable is noticed only after the launch line is logged; it shows one message,
// turns the key timer off and draws no loading banner, even though LoadingCheck is on.
TEST(LaunchGame, MissingExecutableStopsTheTimerAfterTheLaunchLine) {
  TRunsRig rig;
  rig.Options.PathEdit = rig.Cabinet.Path + "/nomame";
  rig.Cabinet.Folder("roms/pong");
  rig.Make();
  rig.TimerOn = true;
  rig.Runs->LaunchGame("pong");

  EXPECT_EQ(rig.LogLines, std::vector<std::string>{" pong -skip_disclaimer -skip_gameinfo -nosound"});
  EXPECT_EQ(rig.Messages.Shown,
            std::vector<std::string>{"Mame executable " + rig.Options.PathEdit + " not found."});
  EXPECT_FALSE(rig.TimerOn);
  EXPECT_TRUE(rig.Launcher.Children.empty());
  EXPECT_TRUE(rig.Loading.Banners.empty());
}

// The launch shows the first message, Start then turns the timer on, and the one tick that follows
// shows the second and leaves the timer off, so the saver stays up through the 10000 ms until ESC
// ends it.
TEST(LaunchGame, MissingExecutableWithPasswordOffAsksTwiceThenWaitsForEscape) {
  TRunsRig rig;
  rig.Options.PathEdit = rig.Cabinet.Path + "/nomame";
  rig.PasswordOff = true;
  rig.Make();
  rig.Start("pong");  // start-up enables the timer after the launch
  rig.RunUntil(rig.Loop.Now + 10000);

  EXPECT_EQ(rig.Messages.Shown.size(), 2u);
  EXPECT_EQ(rig.TickTimes.size(), 1u) << "the timer stays off after the second message";
  EXPECT_FALSE(rig.Runs->Ending());
  rig.Runs->WMHotkey(vk::Escape);
  EXPECT_TRUE(rig.Runs->Ending());
}

// In ArtAttract, NextGame turns the key timer off and clears Switching before showing the art,
// then turns the timer back on and starts a single emulator.
TEST(LaunchGame, ArtAttractShowsTheArtWithTheTimerOffAndSwitchingClear) {
  TRunsRig rig;
  rig.Options.FunctionRadio = mode::ArtAttract;
  rig.Make();
  rig.TimerOn = true;
  bool timerDuringArt = true, switchingDuringArt = true;
  rig.Art.During = [&] {
    timerDuringArt = rig.TimerOn;
    switchingDuringArt = rig.Runs->Switching();
  };
  rig.Runs->NextGame();

  EXPECT_EQ(rig.Art.Shown.size(), 1u);
  EXPECT_FALSE(timerDuringArt);
  EXPECT_FALSE(switchingDuringArt);
  EXPECT_TRUE(rig.TimerOn);
  EXPECT_EQ(rig.Launcher.Children.size(), 1u);
}

// When the fake art show reports the picture as not visible, the launch still logs its line but
// starts no emulator.
TEST(LaunchGame, NothingStartsWhenThePictureIsNotShown) {
  TRunsRig rig;
  rig.Art.Visible = false;
  rig.Make().LaunchGame("pong");
  EXPECT_TRUE(rig.Launcher.Children.empty());
  EXPECT_EQ(rig.LogLines.size(), 1u);
}

}  // namespace
}  // namespace nocturne::test

namespace nocturne::test {
namespace {

// Ends at once, as MAME does, naming the first option of its list it finds
// in the command line as unknown.
std::function<void(TFakeChild&)> RejectsOptions(std::vector<std::string> options, int64_t afterMs = 20) {
  // The listed options are checked in order and only the first one present is named; when none is
  // present, the child is left as the fake launcher made it.
  return [options, afterMs](TFakeChild& child) {
    for (const std::string& option : options) {
      const auto& args = child.Command.Arguments;
      if (std::find(args.begin(), args.end(), option) == args.end()) continue;
      child.Output = "Error: unknown option: " + option + "\n";
      child.ExitAt = child.StartedAt + afterMs;
      return;
    }
  };
}

// An emulator that rejects an option and ends at once is started again
// without it, and later games leave it out from the start.
TEST(LaunchGame, AnOptionTheEmulatorRejectsIsLeftOutAndTheGameStartedAgain) {
  // Child 0 has both options and exits naming -skip_disclaimer; child 1 drops that option and
  // exits naming -nosound; child 2 keeps only -skip_gameinfo and runs on. Each rejection's output
  // is logged, with a leading space, between the launch lines.
  TRunsRig rig;
  rig.Launcher.Behave = RejectsOptions({"-skip_disclaimer", "-nosound"});
  rig.Make();
  rig.Start("pong");
  rig.RunUntil(3000);

  ASSERT_EQ(rig.Launcher.Children.size(), 3u);
  EXPECT_EQ(rig.Launcher.Children[2]->Command.Arguments, (std::vector<std::string>{"pong", "-skip_gameinfo"}));
  EXPECT_EQ(rig.LogLines, (std::vector<std::string>{" pong -skip_disclaimer -skip_gameinfo -nosound",
                                                    " Error: unknown option: -skip_disclaimer",
                                                    " pong -skip_gameinfo -nosound",
                                                    " Error: unknown option: -nosound", " pong -skip_gameinfo"}));
  EXPECT_FALSE(rig.Runs->Ending());

  // The next game starts with both rejected options already left out.
  rig.Runs->NextGame();
  ASSERT_EQ(rig.Launcher.Children.size(), 4u);
  EXPECT_EQ(rig.Launcher.Children[3]->Command.Arguments.size(), 2u) << "no rejected option again";
}

// An emulator that ran a while, or rejected nothing of its command line, has
// crashed: the crash rule applies, nothing is started again.
TEST(LaunchGame, OnlyAnEndAtOnceOverAnOptionOfTheCommandLineStartsTheGameAgain) {
  // Neither case leads to a restart: one exits at 7000 ms, too late to count as at once, and the
  // other names -window, which the command line never held; running until 9000 ms covers both
  // exits.
  const struct {
    const char* name;
    std::vector<std::string> rejected;
    int64_t afterMs;
  } cases[] = {
      {"after a while", {"-nosound"}, 7000},
      {"an option it was not given", {"-window"}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunsRig rig;
    rig.Launcher.Behave = [&c](TFakeChild& child) {
      child.Output = "Error: unknown option: " + c.rejected[0] + "\n";
      child.ExitAt = child.StartedAt + c.afterMs;
    };
    rig.Make();
    rig.Start("pong");
    rig.RunUntil(9000);
    EXPECT_EQ(rig.Launcher.Children.size(), 1u);
    EXPECT_TRUE(rig.HasLog(logtext::EndCrash));
  }
}

}  // namespace
}  // namespace nocturne::test
