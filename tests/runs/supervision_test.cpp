// KeyTimerTimer, NextGame and KillEmulator on the virtual clock: when games
// switch, what is typed into them, crashes, and how an emulator is ended.
#include <gtest/gtest.h>

#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

TEST(KeyTimer, SwitchesInTheFirstTickAtOrAfterTheMinutes) {
  struct Case {
    const char* switchEdit;
    int64_t minutes;  // 0: never
  };
  for (const Case c : {Case{"1", 1}, Case{"3", 3}, Case{" 2 ", 2}, Case{"0", 0}, Case{"", 0},
                       Case{"abc", 0}}) {
    SCOPED_TRACE(std::string("SwitchEdit '") + c.switchEdit + "'");
    TRunsRig rig;
    rig.Options.SwitchEdit = c.switchEdit;
    rig.PasswordOff = true;  // includes the 2000 ms loading wait in the game's minutes
    rig.Make();
    const int64_t start = rig.Loop.Now;
    rig.Start("pong");
    rig.RunUntil(start + 5 * 60000);

    if (c.minutes == 0) {
      EXPECT_EQ(rig.Launcher.Children.size(), 1u);
      continue;
    }
    ASSERT_GE(rig.Launcher.Children.size(), 2u);
    // The tick that switched is the one in which the first emulator got ESC.
    const auto& first = *rig.Launcher.Children[0];
    ASSERT_TRUE(first.ExitAt);
    const auto switchTick = *std::prev(std::upper_bound(rig.TickTimes.begin(), rig.TickTimes.end(), *first.ExitAt));
    EXPECT_GE(switchTick - start, c.minutes * 60000);
    EXPECT_LT(switchTick - start, c.minutes * 60000 + 800);
  }
}

TEST(KeyTimer, TypesOkAndEnterForPlaybackUntilAPlayerPlays) {
  for (const bool playback : {false, true}) {
    SCOPED_TRACE(playback ? "playback" : "attract");
    TRunsRig rig;
    if (playback) {
      rig.Options.FunctionRadio = mode::Playback;
      rig.Cabinet.File("INP/pong.INP");
    }
    rig.Make();
    rig.Start("pong");
    rig.RunUntil(rig.Loop.Now + 2000);  // two ticks
    std::vector<int> one = {vk::O, vk::K};
    if (playback) one.insert(one.begin(), vk::Return);
    std::vector<int> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(rig.Keys.Presses(), two);

    rig.Runs->WMHotkey(vk::Key2);
    rig.Keys.Events.clear();
    rig.RunUntil(rig.Loop.Now + 3 * 60000);
    EXPECT_TRUE(rig.Keys.Events.empty()) << "nothing typed into a game being played";
    EXPECT_EQ(rig.Launcher.Children.size(), 1u) << "and it is not switched";

    // The next game starts with the player inactive again.
    rig.Runs->WMHotkey(vk::N);
    EXPECT_FALSE(rig.Runs->PlayerActive());
  }
}

TEST(KeyTimer, EmulatorThatEndsByItself) {
  // Password off: a fresh game every tick or so, each with its line.
  TRunsRig off;
  off.Launcher.ExitAfterMs = 50;
  off.PasswordOff = true;
  off.Make();
  off.Start("pong");
  off.RunUntil(off.Loop.Now + 20000);
  EXPECT_FALSE(off.Runs->Ending());
  const auto restarts = std::count(off.LogLines.begin(), off.LogLines.end(), logtext::Restart);
  EXPECT_GE(restarts, 5);
  EXPECT_EQ(size_t(restarts) + 1, off.Launcher.Children.size());

  // Password on (also what a missing setting reads as): the saver ends.
  TRunsRig on;
  on.Launcher.ExitAfterMs = 50;
  on.PasswordOff = false;
  on.Make();
  on.Start("pong");
  on.RunUntil(on.Loop.Now + 20000);
  EXPECT_TRUE(on.Runs->Ending());
  EXPECT_TRUE(on.HasLog(logtext::EndCrash));
  EXPECT_EQ(on.Launcher.Children.size(), 1u);
  EXPECT_EQ(on.MameFormClosed, 1);
  EXPECT_EQ(on.MainWindowClosed, 1);
  EXPECT_FALSE(on.TimerOn);
}

TEST(KeyTimer, ProcessThatFailedToStartCountsAsEnded) {
  TRunsRig rig;
  rig.Launcher.RefuseStart = true;
  rig.PasswordOff = false;
  rig.Make();
  rig.Start("pong");
  rig.RunUntil(rig.Loop.Now + 1000);
  EXPECT_TRUE(rig.Runs->Ending());
  EXPECT_TRUE(rig.HasLog(logtext::EndCrash));
}

// A start that failed is logged as an ended emulator, as always, with the
// system's reason on the same line.
TEST(KeyTimer, FailedStartLogsTheSystemsReasonWithTheCrashLine) {
  for (const bool passwordOff : {true, false}) {
    SCOPED_TRACE(passwordOff ? "password off" : "password on");
    TRunsRig rig;
    rig.Launcher.RefuseStart = true;
    rig.Launcher.RefuseReason = "cannot start /opt/mame/mame: Permission denied";
    rig.PasswordOff = passwordOff;
    rig.Make();
    rig.Start("pong");
    rig.RunUntil(rig.Loop.Now + 1000);
    const std::string line = std::string(passwordOff ? logtext::Restart : logtext::EndCrash) +
                             " (pong: cannot start /opt/mame/mame: Permission denied)";
    EXPECT_TRUE(rig.HasLog(line)) << ::testing::PrintToString(rig.LogLines);
  }
}

TEST(KeyTimer, CommandLineGameEndsTheSaverAfterItsMinutes) {
  for (const char* minutes : {"2", "0"}) {
    SCOPED_TRACE(minutes);
    TRunsRig rig;
    rig.Options.SwitchEdit = minutes;
    rig.Make().CommandLineGame = "pong";
    const int64_t start = rig.Loop.Now;
    rig.Start(rig.Runs->ChooseGame());
    rig.RunUntil(start + 10 * 60000);
    if (std::string(minutes) == "0") {
      EXPECT_FALSE(rig.Runs->Ending());
      continue;
    }
    EXPECT_TRUE(rig.Runs->Ending());
    EXPECT_EQ(rig.LogLines.back(), logtext::EndCommandLine);
    EXPECT_LT(rig.Loop.Now - start, 2 * 60000 + 800 + 1000);
    EXPECT_EQ(rig.Launcher.Children.size(), 1u);
    EXPECT_TRUE(rig.Launcher.Children[0]->Destroyed);
  }
}

TEST(KeyTimer, RestartsUseTheCommandLineGameEveryTime) {
  TRunsRig rig;
  rig.Launcher.ExitAfterMs = 10;
  rig.PasswordOff = true;
  rig.Make({"breakout", "pong", "rebound"}).CommandLineGame = "pong";
  rig.Start(rig.Runs->ChooseGame());
  rig.RunUntil(rig.Loop.Now + 10000);
  ASSERT_GE(rig.Launcher.Children.size(), 3u);
  for (const auto& c : rig.Launcher.Children) EXPECT_EQ(c->Command.Arguments.at(0), "pong");
}

TEST(KeyTimer, NestedTickDoesNothing) {
  TRunsRig rig;
  rig.Make();
  rig.Start("pong");
  // A second tick arrives inside the first one's key synthesis.
  rig.Loop.At(rig.Loop.Now + 800 + 100 + 10, [&] { rig.Runs->KeyTimerTimer(); });
  rig.RunUntil(rig.Loop.Now + 800);
  EXPECT_EQ(rig.Keys.Presses(), (std::vector<int>{vk::O, vk::K}));
  EXPECT_FALSE(rig.Runs->Supervising());
}

TEST(KillEmulator, EscapeFirstThenTerminationAfterHalfASecond) {
  for (const bool ignoresEscape : {false, true}) {
    SCOPED_TRACE(ignoresEscape ? "ignores ESC" : "quits on ESC");
    TRunsRig rig;
    rig.Launcher.QuitsOnEscape = !ignoresEscape;
    rig.Make();
    rig.Start("pong");
    const int64_t killStart = rig.Loop.Now;
    rig.Hotkeys.Calls.clear();
    rig.Runs->KillEmulator();

    EXPECT_EQ(rig.Runs->EmulatorProcess, nullptr);
    const auto& child = *rig.Launcher.Children.at(0);
    EXPECT_TRUE(child.Destroyed);
    EXPECT_EQ(rig.Keys.Presses(), std::vector<int>{vk::Escape});
    if (ignoresEscape) {
      ASSERT_TRUE(child.TerminatedAt);
      // 10 ms, ESC's own press and release (2 x 30 ms), then 500 ms.
      EXPECT_GE(*child.TerminatedAt - killStart, 570);
      EXPECT_LE(*child.TerminatedAt - killStart, 575);
    } else {
      EXPECT_FALSE(child.TerminatedAt);
    }
    // The ESC it sends must not come back to the saver as its own hotkey.
    ASSERT_EQ(rig.Hotkeys.Calls.size(), 14u);
    EXPECT_EQ(rig.Hotkeys.Calls.front(), "-27");
    EXPECT_EQ(rig.Hotkeys.Calls.back(), "+53");
    EXPECT_EQ(rig.Hotkeys.Held.size(), 7u);
  }
}

TEST(KillEmulator, UnderTheDaemonNoEscapeAndTerminationAtOnce) {
  TRunsRig rig;
  rig.Launcher.QuitsOnEscape = true;  // it would, but no key reaches it
  rig.Make().EscapeReachesEmulator = false;
  rig.Start("pong");
  const int64_t killStart = rig.Loop.Now;
  rig.Runs->KillEmulator();
  EXPECT_EQ(rig.Runs->EmulatorProcess, nullptr);
  const auto& child = *rig.Launcher.Children.at(0);
  EXPECT_TRUE(rig.Keys.Presses().empty());
  ASSERT_TRUE(child.TerminatedAt);
  EXPECT_LE(*child.TerminatedAt - killStart, 10);
  EXPECT_TRUE(child.Destroyed);
}

}  // namespace
}  // namespace nocturne::test
