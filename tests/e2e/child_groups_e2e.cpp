// An emulator path that is a wrapper script: whatever route ends a game or
// the saver, nothing the wrapper started keeps running.
#include <signal.h>

#include <functional>

#include "e2e/saver_harness.h"

namespace nocturne::e2e {
namespace {

// Notes each start in "launches" and the pids of that start in "<pid>.pids".
// It answers the option probe after leaving a process of its own behind;
// with a file "crash" beside it every game ends at once, leaving one behind.
constexpr const char* kWrapper = R"(#!/bin/sh
d=$(dirname "$0")
f="$d/$$.pids"
echo $$ >> "$f"
sleep 700 & echo $! >> "$f"
if [ "$1" = "-showusage" ]; then echo "-rompath                 path"; exit 0; fi
echo $$ >> "$d/launches"
[ -e "$d/crash" ] && exit 1
sleep 701 & echo $! >> "$f"
wait
)";

class ChildGroupsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
  }

  static void InstallWrapper(TSaverRun& run, bool crashing) {
    fs::remove(run.Cabinet / "mame");
    std::ofstream(run.Cabinet / "mame") << kWrapper;
    fs::permissions(run.Cabinet / "mame", fs::perms::owner_all);
    if (crashing) std::ofstream(run.Cabinet / "crash") << "";
    run.WriteAttractSettings();
  }

  static std::vector<std::string> Launches(const TSaverRun& run) {
    std::vector<std::string> out;
    std::ifstream in(run.Cabinet / "launches");
    for (std::string pid; in >> pid;) out.push_back(pid);
    return out;
  }

  static bool WaitForLaunches(const TSaverRun& run, size_t count) {
    return WaitUntil([&] { return Launches(run).size() >= count; }, 30000);
  }

  // Processes noted in the given pid files that still run.
  static std::vector<int> Running(const std::vector<fs::path>& pidFiles) {
    std::set<int> live;
    for (const auto& p : ListProcesses())
      if (p.State != 'Z') live.insert(p.Pid);
    std::vector<int> out;
    for (const auto& file : pidFiles) {
      std::ifstream in(file);
      for (int pid; in >> pid;)
        if (live.count(pid)) out.push_back(pid);
    }
    return out;
  }

  static std::vector<fs::path> PidFiles(const TSaverRun& run) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(run.Cabinet))
      if (e.path().extension() == ".pids") out.push_back(e.path());
    return out;
  }

  // Waits a generous while for the noted processes to end; kills what stays.
  static std::vector<int> LeftAfterAWhile(const std::vector<fs::path>& pidFiles) {
    WaitUntil([&] { return Running(pidFiles).empty(); }, 5000);
    auto left = Running(pidFiles);
    for (int pid : left) kill(pid, SIGKILL);
    return left;
  }
};

// The saver ends: nothing of the game or of the probe is left, also when it
// is killed outright, in run mode and under the screensaver daemon.
TEST_F(ChildGroupsE2E, EndingTheSaverLeavesNothingRunning) {
  const std::vector<std::string> runMode{"/s"}, hackMode{"--root"};
  const struct {
    const char* route;
    std::vector<std::string> args;
    std::function<void(TSaverRun&)> end;
  } cases[] = {
      {"ESC", runMode, [](TSaverRun& run) { EXPECT_TRUE(run.PressUntilLogged("Escape", " END BECAUSE OF ESCAPE KEY")); }},
      {"SIGTERM", runMode, [](TSaverRun& run) { kill(run.Pid, SIGTERM); }},
      {"SIGINT", runMode, [](TSaverRun& run) { kill(run.Pid, SIGINT); }},
      {"SIGHUP", runMode, [](TSaverRun& run) { kill(run.Pid, SIGHUP); }},
      {"kill -9", runMode, [](TSaverRun& run) { kill(run.Pid, SIGKILL); }},
      {"kill -9 under the daemon", hackMode, [](TSaverRun& run) { kill(run.Pid, SIGKILL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    TSaverRun run;
    InstallWrapper(run, false);
    run.Start(c.args);
    ASSERT_TRUE(WaitForLaunches(run, 1)) << run.Log();
    c.end(run);
    EXPECT_TRUE(run.WaitForExit(15000)) << run.Log();
    EXPECT_EQ(LeftAfterAWhile(PidFiles(run)), std::vector<int>{}) << run.Log();
  }
}

TEST_F(ChildGroupsE2E, TheCrashRuleLeavesNothingRunning) {
  TSaverRun run;
  InstallWrapper(run, true);
  run.SetPassword(true);
  run.Start();
  EXPECT_TRUE(run.WaitForLog(" END GAME BECAUSE OF MAMECRASH OR ESC", 30000)) << run.Log();
  EXPECT_TRUE(run.WaitForExit(15000)) << run.Log();
  EXPECT_EQ(LeftAfterAWhile(PidFiles(run)), std::vector<int>{}) << run.Log();
}

// A game that is switched away from leaves nothing running while the saver goes on.
TEST_F(ChildGroupsE2E, SwitchingGamesLeavesNothingOfTheLastGameRunning) {
  const struct {
    const char* route;
    bool crashing;
    std::function<void(TSaverRun&)> next;
  } cases[] = {
      {"N", false, [](TSaverRun& run) { EXPECT_TRUE(run.PressUntilLogged("n", " SKIP GAME BECAUSE OF N KEY")); }},
      {"restart after a crash", true, [](TSaverRun&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    TSaverRun run;
    InstallWrapper(run, c.crashing);
    run.Start();
    ASSERT_TRUE(WaitForLaunches(run, 1)) << run.Log();
    c.next(run);
    ASSERT_TRUE(WaitForLaunches(run, 2)) << run.Log();
    const std::string first = Launches(run).at(0);
    EXPECT_EQ(LeftAfterAWhile({run.Cabinet / (first + ".pids")}), std::vector<int>{}) << run.Log();
    EXPECT_FALSE(run.Exited());
  }
}

}  // namespace
}  // namespace nocturne::e2e
