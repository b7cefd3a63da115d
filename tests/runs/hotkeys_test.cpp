// WMHotkey and EndSaver: what ESC, N and 1 to 5 do in each situation,
// including when they arrive inside launches, key synthesis and kills.
#include <gtest/gtest.h>

#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

class Hotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Make();
    rig.Start("pong");
    rig.LogLines.clear();
    rig.Keys.Events.clear();
  }
  TRunsRig rig;
};

TEST_F(Hotkeys, EscapeIsPassedOnLoggedAndEndsTheSaver) {
  rig.Runs->WMHotkey(vk::Escape);
  EXPECT_EQ(rig.LogLines, std::vector<std::string>{logtext::EndEscape});
  EXPECT_TRUE(rig.Runs->Ending());
  EXPECT_FALSE(rig.TimerOn);
  EXPECT_TRUE(rig.Launcher.Children[0]->Destroyed);
  EXPECT_EQ(rig.MameFormClosed, 1);
  EXPECT_EQ(rig.MainWindowClosed, 1);
  EXPECT_TRUE(rig.Hotkeys.Held.empty()) << "no grab outlives the end";
  EXPECT_FALSE(rig.Runs->Switching());
  // Passed on before and after; the emulator left on the first, so the kill sent none.
  EXPECT_EQ(rig.Keys.Presses(), (std::vector<int>{vk::Escape, vk::Escape}));
}

TEST_F(Hotkeys, PlayerKeysAreLoggedAndKeepTheGame) {
  for (int key = vk::Key1; key <= vk::Key5; ++key) rig.Runs->WMHotkey(key);
  EXPECT_EQ(rig.LogLines, (std::vector<std::string>{" 1 was pressed.", " 2 was pressed.", " 3 was pressed.",
                                                    " 4 was pressed.", " 5 was pressed."}));
  EXPECT_TRUE(rig.Runs->PlayerActive());
  EXPECT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_EQ(rig.Hotkeys.Held.size(), 7u);
  EXPECT_EQ(rig.Hotkeys.Calls.back(), "+53") << "each key is registered again";
}

TEST_F(Hotkeys, NSkipsToANewGame) {
  // N interrupts a tick in its key synthesis; it clears the tick's flag after its launch.
  bool supervisingAfterN = true;
  rig.Loop.At(rig.NextTick + 100 + 10, [&] {
    rig.Runs->WMHotkey(vk::N);
    supervisingAfterN = rig.Runs->Supervising();
  });
  rig.RunUntil(rig.NextTick);
  EXPECT_EQ(rig.LogLines.at(0), logtext::SkipN);
  EXPECT_EQ(rig.LogLines.size(), 2u) << "then the new launch line";
  EXPECT_EQ(rig.Launcher.Children.size(), 2u);
  EXPECT_TRUE(rig.Launcher.Children[0]->Destroyed);
  EXPECT_NE(rig.Runs->EmulatorProcess, nullptr);
  EXPECT_FALSE(supervisingAfterN);
  EXPECT_FALSE(rig.Runs->Switching());
  EXPECT_EQ(rig.Hotkeys.Held.size(), 7u);
}

TEST_F(Hotkeys, NWithACommandLineGameIsOnlyPassedOn) {
  rig.Runs->CommandLineGame = "pong";
  rig.Runs->WMHotkey(vk::N);
  EXPECT_TRUE(rig.LogLines.empty());
  EXPECT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_EQ(rig.Keys.Presses(), (std::vector<int>{vk::N, vk::N}));
}

TEST_F(Hotkeys, KeysDuringASwitchAreSwallowed) {
  // The first N is still switching (in its key synthesis) when these arrive.
  for (const int key : {vk::N, vk::Escape, vk::Key3}) {
    SCOPED_TRACE(key);
    TRunsRig r;
    r.Make();
    r.Start("pong");
    r.LogLines.clear();
    r.Loop.After(10, [&] { r.Runs->WMHotkey(key); });
    r.Runs->WMHotkey(vk::N);
    EXPECT_EQ(std::count(r.LogLines.begin(), r.LogLines.end(), logtext::SkipN), 1);
    EXPECT_FALSE(r.HasLog(logtext::EndEscape));
    EXPECT_FALSE(r.HasLog(" 3 was pressed."));
    EXPECT_FALSE(r.Runs->Ending());
    EXPECT_EQ(r.Launcher.Children.size(), 2u);
    EXPECT_EQ(r.Hotkeys.Held.size(), 7u);
  }
}

TEST_F(Hotkeys, TickDuringAHotkeyActionDoesNothing) {
  rig.Loop.After(10, [&] { rig.Runs->KeyTimerTimer(); });
  rig.Runs->WMHotkey(vk::Key1);
  EXPECT_EQ(rig.Keys.Presses(), (std::vector<int>{vk::Key1, vk::Key1})) << "no O, K from the tick";
}

TEST_F(Hotkeys, HotkeyDuringTheTicksKeySynthesisActsAndTheTickGoesOn) {
  rig.Loop.At(rig.NextTick + 100 + 10, [&] { rig.Runs->WMHotkey(vk::Key3); });
  rig.RunUntil(rig.NextTick);
  EXPECT_EQ(rig.LogLines, std::vector<std::string>{" 3 was pressed."});
  EXPECT_EQ(rig.Keys.Presses(), (std::vector<int>{vk::O, vk::Key3, vk::Key3, vk::K}));
  EXPECT_FALSE(rig.Runs->Supervising());
  rig.Keys.Events.clear();
  rig.RunUntil(rig.NextTick);
  EXPECT_TRUE(rig.Keys.Events.empty());
}

TEST(HotkeysDuringALaunch, NIsLoggedButTheNestedLaunchIsRefused) {
  TRunsRig rig;
  rig.PasswordOff = true;  // the launch waits 2000 ms on the loading screen
  rig.Make();
  rig.Runs->RegisterHotkeys();
  rig.Loop.After(500, [&] { rig.Runs->WMHotkey(vk::N); });
  rig.Runs->LaunchGame("pong");
  EXPECT_TRUE(rig.HasLog(logtext::SkipN));
  EXPECT_EQ(rig.Launcher.Children.size(), 1u) << "the game being launched still starts, alone";
  EXPECT_FALSE(rig.Runs->Launching());
}

TEST(HotkeysDuringALaunch, EscapeDuringTheArtShowEndsWithoutStartingTheGame) {
  TRunsRig rig;
  rig.Options.FunctionRadio = mode::ArtAttract;
  rig.Make();
  rig.Start("pong");
  rig.Art.During = [&] { rig.Runs->WMHotkey(vk::Escape); };
  rig.Runs->NextGame();  // a switch, so Switching is set until the art show clears it
  EXPECT_TRUE(rig.Runs->Ending());
  EXPECT_TRUE(rig.HasLog(logtext::EndEscape));
  EXPECT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_FALSE(rig.TimerOn) << "the end of the art show does not restart the timer";
  EXPECT_TRUE(rig.Hotkeys.Held.empty());
}

TEST(HotkeysDuringAKill, EndSaverInsideAKillLeavesNothingRunningOrGrabbed) {
  // A termination signal arrives while N's kill types ESC into an emulator that ignores it.
  TRunsRig rig;
  rig.Launcher.QuitsOnEscape = false;
  rig.Make();
  rig.Start("pong");
  rig.Loop.After(100, [&] { rig.Runs->EndSaver(); });  // inside the kill's own ESC
  rig.Runs->WMHotkey(vk::N);
  EXPECT_TRUE(rig.Runs->Ending());
  EXPECT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_TRUE(rig.Launcher.Children[0]->Destroyed);
  EXPECT_EQ(rig.Runs->EmulatorProcess, nullptr);
  EXPECT_TRUE(rig.Hotkeys.Held.empty());
}

TEST(ArtMode, SplashEscapeEndsWithoutALogLineUnlessSwitching) {
  TRunsRig rig;
  rig.Options.FunctionRadio = mode::Art;
  rig.Make();
  rig.Runs->SplashFormKeyDown(vk::N);
  // An ESC while a switch is going on (here a hotkey action in its key synthesis) is ignored.
  bool endedDuringSwitch = true;
  rig.Loop.After(10, [&] {
    rig.Runs->SplashFormKeyDown(vk::Escape);
    endedDuringSwitch = rig.Runs->Ending();
  });
  rig.Runs->WMHotkey(vk::Key1);
  EXPECT_FALSE(endedDuringSwitch);
  EXPECT_FALSE(rig.Runs->Ending());
  rig.LogLines.clear();  // the hotkey's own line
  rig.Runs->SplashFormKeyDown(vk::Escape);
  EXPECT_TRUE(rig.Runs->Ending());
  EXPECT_TRUE(rig.LogLines.empty());
  ASSERT_EQ(rig.Loading.Banners.size(), 1u);
  EXPECT_TRUE(rig.Loading.Banners[0].Clear);
  EXPECT_EQ(rig.Loading.Banners[0].Text, "");
  EXPECT_EQ(rig.MainWindowClosed, 1);
}

TEST(CloseQuery, RefusedWithAnEscapeUntilTheSaverEnds) {
  TRunsRig rig;
  rig.Make();
  EXPECT_FALSE(rig.Runs->MameFormCloseQuery());
  EXPECT_EQ(rig.Keys.Presses(), std::vector<int>{vk::Escape});
  rig.Runs->EndSaver();
  EXPECT_TRUE(rig.Runs->MameFormCloseQuery());
}

}  // namespace
}  // namespace nocturne::test
