// Real child processes: arguments as data, working folder, standard input,
// bounded waits, termination, reaping, and death with the parent.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/child_group_fixture.h"

namespace nocturne {
namespace {

using namespace test;

// Children of this process that have ended but were not reaped.
int CountZombieChildren() {
  int zombies = 0;
  const std::string self = std::to_string(getpid());
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    std::string parent;
    rest >> state >> parent;
    if (parent == self && state == 'Z') ++zombies;
  }
  return zombies;
}

int CountOpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Every way a child can end takes what it started with it.
TEST(ProcessLauncher, NothingTheChildStartedOutlivesIt) {
  const struct {
    const char* route;
    const char* then;  // what the wrapper does after starting its two processes
    std::function<void(std::unique_ptr<IChildProcess>&)> end;
  } cases[] = {
      {"terminated", "hang",
       [](auto& child) {
         child->Terminate();
         EXPECT_TRUE(child->WaitForExit(10000));
       }},
      {"dropped by its owner while running", "hang", [](auto& child) { child.reset(); }},
      {"ended by itself, its processes still running", "exit",
       [](auto& child) { EXPECT_TRUE(child->WaitForExit(10000)); }},
  };
  TProcessLauncher launcher;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    TWrapper wrapper;
    auto child = launcher.Start(wrapper.Command(c.then));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(wrapper.Ready());
    c.end(child);
    EXPECT_EQ(LeftAfterAWhile(wrapper.PidFile), std::vector<pid_t>{});
  }
  EXPECT_EQ(CountZombieChildren(), 0);
}

TEST(ProcessLauncher, AProbeLeavesNothingRunning) {
  TProcessLauncher launcher;
  for (const char* then : {"hang", "exit"}) {
    SCOPED_TRACE(then);
    TWrapper wrapper;
    // A wrapper that ends at once answers, although what it started holds its output open.
    const auto out = launcher.RunForOutput(wrapper.Command(then), std::string(then) == "hang" ? 300 : 10000);
    EXPECT_EQ(out.has_value(), std::string(then) == "exit");
    EXPECT_EQ(LeftAfterAWhile(wrapper.PidFile), std::vector<pid_t>{});
  }
}

// An emulator wrapper that answers and then waits for a background child of
// its own: the answer counts once the output falls silent, and nothing of
// the probe is left running.
TEST(ProcessLauncher, AProbeAnswerIsWholeOnceItsOutputFallsSilent) {
  TTempDir dir;
  const std::string script = dir.Path + "/mame", pids = dir.Path + "/pids";
  std::ofstream(script) << "#!/bin/sh\necho $$ >> \"$1\"\nsleep 700 & echo $! >> \"$1\"\n"
                           "echo '-rompath   path to ROM sets'\nwait\n";
  fs::permissions(script, fs::perms::owner_all);
  TProcessLauncher launcher;
  const auto out = launcher.RunForOutput({script, {pids}, dir.Path}, 20000, 300);
  ASSERT_TRUE(out.has_value());
  EXPECT_NE(out->find("-rompath"), std::string::npos);
  EXPECT_EQ(LeftAfterAWhile(pids), std::vector<pid_t>{});
}

// What a child writes reaches the saver's standard error as before, and its
// start stays readable for the saver (an emulator's "unknown option").
TEST(ProcessLauncher, TheStartOfAChildsOutputIsKept) {
  TProcessLauncher launcher;
  auto child = launcher.Start(
      {"/bin/sh", {"-c", "echo 'Error: unknown option: -skip_disclaimer' >&2; echo more; exit 1"}, ""});
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->WaitForExit(10000));
  EXPECT_EQ(child->ExitCode(), 1);
  EXPECT_EQ(child->OutputStart(), "Error: unknown option: -skip_disclaimer\nmore\n");
}

// The saver and its keepers killed at once (a kill of the saver's whole
// group): a new start ends what they left, and only that.
TEST(ProcessLauncher, ANewStartEndsWhatAKilledRunLeft) {
  TTempDir records;
  TWrapper wrapper;
  const pid_t between = fork();
  ASSERT_GE(between, 0);
  if (between == 0) {
    setpgid(0, 0);  // the group the kill below ends: this process and its keeper
    SetChildGroupRecordFolder(records.Path);
    TProcessLauncher launcher;
    auto* child = launcher.Start(wrapper.Command("hang")).release();
    if (!child || !wrapper.Ready()) _exit(3);
    kill(0, SIGKILL);
  }
  int status = 0;
  waitpid(between, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the wrapper did not start";
  ASSERT_TRUE(WaitForFile(wrapper.PidFile));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(StillRunning(wrapper.PidFile).size(), 2u) << "what the wrapper started outlives keeper and saver";

  // A record of a saver that still runs (this test) is left alone.
  TWrapper alive;
  SetChildGroupRecordFolder(records.Path);
  TProcessLauncher launcher;
  auto running = launcher.Start(alive.Command("hang"));
  ASSERT_TRUE(running && alive.Ready());

  EXPECT_EQ(EndGroupsLeftBehind(records.Path), 2);
  EXPECT_EQ(LeftAfterAWhile(wrapper.PidFile), std::vector<pid_t>{});
  EXPECT_EQ(StillRunning(alive.PidFile).size(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(records.Path), fs::directory_iterator()), 1);
  running.reset();
  SetChildGroupRecordFolder("");
  EXPECT_TRUE(fs::is_empty(records.Path));
}

// A saver that dies, whatever kills it, takes the processes its emulator
// started with it, not only the emulator.
TEST(ProcessLauncher, ProcessesTheChildStartedDieWithTheParent) {
  const struct {
    const char* route;
    void (*die)();
  } cases[] = {
      {"uncaught exception", [] { std::thread([] { throw std::runtime_error("saver bug"); }).join(); }},
      {"abort", [] { std::abort(); }},
      {"segmentation fault", [] { raise(SIGSEGV); }},
      {"exit without destructors", [] { std::exit(0); }},
      {"kill -9", [] { kill(getpid(), SIGKILL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    TWrapper wrapper;
    const pid_t between = fork();
    ASSERT_GE(between, 0);
    if (between == 0) {
      TProcessLauncher launcher;
      auto* child = launcher.Start(wrapper.Command("hang")).release();  // no owner cleans up
      if (!child || !wrapper.Ready()) _exit(3);
      c.die();
      _exit(4);
    }
    int status = 0;
    waitpid(between, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the wrapper did not start";
    EXPECT_EQ(LeftAfterAWhile(wrapper.PidFile), std::vector<pid_t>{});
  }
}

TEST(ProcessLauncher, ArgumentsArePassedAsDataNeverThroughAShell) {
  TTempDir dir;
  const std::vector<std::string> args = {"with blanks", "\"quoted\"", "'single'", "a;touch pwned",
                                         "$(touch pwned)", "`touch pwned`", "-n", "--", "", "*"};
  std::vector<std::string> printfArgs = {"[%s]\\n"};
  printfArgs.insert(printfArgs.end(), args.begin(), args.end());
  TProcessLauncher launcher;
  const auto out = launcher.RunForOutput({"/usr/bin/printf", printfArgs, dir.Path}, 10000);
  ASSERT_TRUE(out);
  std::string expected;
  for (const auto& a : args) expected += "[" + a + "]\n";
  EXPECT_EQ(*out, expected);
  EXPECT_FALSE(fs::exists(dir.Path + "/pwned"));
}

// A game on another display gets DISPLAY and XAUTHORITY of its own; the
// rest of the environment is the saver's.
TEST(ProcessLauncher, EnvironmentEntriesReplaceOrAddToTheSaversOwn) {
  ::setenv("NS_KEPT", "kept", 1);
  ::setenv("NS_REPLACED", "old", 1);
  TChildCommand command{"/usr/bin/env", {}, ""};
  command.Environment = {"NS_REPLACED=new", "NS_ADDED=a=b"};
  TProcessLauncher launcher;
  const auto out = launcher.RunForOutput(command, 10000);
  ::unsetenv("NS_KEPT");
  ::unsetenv("NS_REPLACED");
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("NS_KEPT=kept\n"), std::string::npos) << *out;
  EXPECT_NE(out->find("NS_REPLACED=new\n"), std::string::npos) << *out;
  EXPECT_EQ(out->find("NS_REPLACED=old"), std::string::npos) << *out;
  EXPECT_NE(out->find("NS_ADDED=a=b\n"), std::string::npos) << *out;
}

TEST(ProcessLauncher, WorkingFolderStandardInputAndARelativeProgram) {
  TTempDir dir;
  fs::create_directory(dir.Path + "/with blank");
  TProcessLauncher launcher;
  // The program is found from the caller's folder, the child runs in its own.
  const auto out = launcher.RunForOutput(
      {"/bin/sh", {"-c", "pwd; readlink /proc/self/fd/0"}, dir.Path + "/with blank"}, 10000);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, fs::canonical(dir.Path + "/with blank").string() + "\n/dev/null\n");

  const fs::path before = fs::current_path();
  fs::current_path("/usr");
  auto child = launcher.Start({"bin/true", {}, dir.Path});
  fs::current_path(before);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->WaitForExit(10000));
  EXPECT_EQ(child->ExitCode(), 0);
}

TEST(ProcessLauncher, ProgramsThatCannotStartGiveNothing) {
  TTempDir dir;
  std::ofstream(dir.Path + "/not-executable") << "#!/bin/sh\n";
  TProcessLauncher launcher;
  const int fds = CountOpenDescriptors();
  for (const std::string& path : {dir.Path + "/missing", dir.Path + "/not-executable", dir.Path}) {
    EXPECT_EQ(launcher.Start({path, {}, ""}), nullptr) << path;
    EXPECT_FALSE(launcher.RunForOutput({path, {}, ""}, 1000)) << path;
  }
  EXPECT_EQ(launcher.Start({"/bin/true", {}, dir.Path + "/no such folder"}), nullptr);
  EXPECT_EQ(CountZombieChildren(), 0);
  EXPECT_EQ(CountOpenDescriptors(), fds);
}

TEST(ProcessLauncher, AFailedStartSaysWhy) {
  TTempDir dir;
  std::ofstream(dir.Path + "/not-executable") << "#!/bin/sh\n";
  const struct {
    std::string executable, folder, reason;
  } cases[] = {
      {dir.Path + "/missing", "", "cannot start " + dir.Path + "/missing: No such file or directory"},
      {dir.Path + "/not-executable", "", "cannot start " + dir.Path + "/not-executable: Permission denied"},
      {"/bin/true", dir.Path + "/gone", "cannot enter folder " + dir.Path + "/gone: No such file or directory"},
  };
  TProcessLauncher launcher;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    std::string failure;
    EXPECT_EQ(launcher.Start({c.executable, {}, c.folder}, &failure), nullptr);
    EXPECT_EQ(failure, c.reason);
  }
}

TEST(ProcessLauncher, BoundedWaitsAndTermination) {
  TProcessLauncher launcher;
  auto child = launcher.Start({"/bin/sleep", {"30"}, ""});
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->WaitForExit(0));
  EXPECT_FALSE(child->WaitForExit(20));
  child->Terminate();
  EXPECT_TRUE(child->WaitForExit(10000));
  EXPECT_EQ(child->ExitCode(), -1) << "ended by a signal";
  EXPECT_TRUE(child->WaitForExit(0)) << "asking again is fine";
  child->Terminate();  // after the reap: must not signal a recycled pid

  // A probe that hangs is given up and killed.
  EXPECT_FALSE(launcher.RunForOutput({"/bin/sleep", {"30"}, ""}, 100));
  EXPECT_EQ(CountZombieChildren(), 0);

  auto failing = launcher.Start({"/bin/sh", {"-c", "exit 3"}, ""});
  ASSERT_NE(failing, nullptr);
  EXPECT_TRUE(failing->WaitForExit(10000));
  EXPECT_EQ(failing->ExitCode(), 3);
}

TEST(ProcessLauncher, ThousandLaunchesAndKillsLeaveNoZombieAndNoDescriptor) {
  TProcessLauncher launcher;
  const int fds = CountOpenDescriptors();
  for (int i = 0; i < 1000; ++i) {
    auto child = launcher.Start({"/bin/sleep", {"10"}, "/"});
    ASSERT_NE(child, nullptr) << i;
    if (i % 3 == 0) {
      child->Terminate();
      ASSERT_TRUE(child->WaitForExit(10000));
    } else if (i % 3 == 1) {
      ASSERT_FALSE(child->WaitForExit(0));
    }  // the rest are dropped while running: the owner kills and reaps them
  }
  for (int i = 0; i < 200; ++i) {
    auto child = launcher.Start({"/bin/true", {}, "/"});
    ASSERT_NE(child, nullptr);
    if (i % 2) {
      ASSERT_TRUE(child->WaitForExit(10000));  // the rest ended unobserved
    }
  }
  EXPECT_EQ(CountZombieChildren(), 0);
  EXPECT_EQ(CountOpenDescriptors(), fds);
}

TEST(ProcessLauncher, ChildDiesWithItsParent) {
  // A go-between process starts the child and dies without cleaning up, as a crashing saver would.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t between = fork();
  ASSERT_GE(between, 0);
  if (between == 0) {
    close(pipeFds[0]);
    TProcessLauncher launcher;
    auto child = launcher.Start({"/bin/sleep", {"60"}, ""});
    const pid_t pid = child ? child->Pid() : 0;
    [[maybe_unused]] ssize_t n = write(pipeFds[1], &pid, sizeof pid);
    kill(getpid(), SIGKILL);  // no destructor runs
  }
  close(pipeFds[1]);
  pid_t grandchild = 0;
  ASSERT_EQ(read(pipeFds[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
  close(pipeFds[0]);
  ASSERT_GT(grandchild, 0);
  waitpid(between, nullptr, 0);

  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = ProcessEnded(grandchild);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended) << "the child outlived its parent";
  if (!ended) kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace nocturne
