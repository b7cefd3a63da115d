// A step of the runs that fails part-way (a window part that throws) must not
// leave a launch, a tick or a switch marked as going on: the next tick still
// supervises and ESC still ends the saver.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

void Fail() { throw std::runtime_error("window part failed"); }

TEST(FailedStep, LeavesNothingMarkedAsGoingOn) {
  struct Case {
    const char* step;
    std::function<void(TRunsRig&)> run;  // runs the step so that it fails
  };
  const Case cases[] = {
      {"restart after a crash, in the art show",
       [](TRunsRig& r) {
         r.Art.During = Fail;
         r.Launcher.Children[0]->ExitAt = r.Loop.Now;
         r.Runs->KeyTimerTimer();
       }},
      {"N, in the art show of its launch",
       [](TRunsRig& r) {
         r.Art.During = Fail;
         r.Runs->WMHotkey(vk::N);
       }},
      {"N, in its key synthesis",
       [](TRunsRig& r) {
         r.Loop.After(10, Fail);
         r.Runs->WMHotkey(vk::N);
       }},
      {"tick, in its key synthesis",
       [](TRunsRig& r) {
         r.Loop.After(100 + 10, Fail);  // after the tick's look at the emulator
         r.Runs->KeyTimerTimer();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TRunsRig rig;
    rig.Options.FunctionRadio = mode::ArtAttract;
    rig.Options.LoadingCheck = false;
    rig.PasswordOff = true;  // an ended emulator is restarted, not the end
    rig.Make();
    rig.Start("pong");

    EXPECT_THROW(c.run(rig), std::runtime_error);
    rig.Art.During = {};
    EXPECT_FALSE(rig.Runs->Launching());
    EXPECT_FALSE(rig.Runs->Supervising());
    EXPECT_FALSE(rig.Runs->Switching());

    // The next tick finds the emulator gone or running and acts on it.
    rig.Keys.Events.clear();
    const size_t children = rig.Launcher.Children.size();
    rig.Runs->KeyTimerTimer();
    EXPECT_TRUE(rig.Launcher.Children.size() > children || !rig.Keys.Events.empty());
    rig.Runs->WMHotkey(vk::Escape);
    EXPECT_TRUE(rig.Runs->Ending());
  }
}

}  // namespace
}  // namespace nocturne::test
