// Games inside a window the saver is given (a daemon's, a preview's): on a
// nested X server inside it, ended with the window; and the window ids that
// name no window.
#include <fcntl.h>

#include "e2e/saver_harness.h"

// Xlib after gtest: its macros (None, Bool ...) break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace nocturne::e2e {
namespace {

// Each wait for the nested server, the emulator or a drawn game polls for at most 30 seconds.
constexpr int kLaunchMs = 30000;

// Lets the fixture's unique_ptr close its X connection when the test ends.
struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// The saver's exit status and what it wrote to standard error.
struct TOutcome {
  // Stays -1 when the pipe or the spawn fails, or when the saver ended by a signal, including the
  // kill after a timeout.
  int ExitStatus = -1;
  std::string Errors;
};

// Starts argv[0] by its path with standard error led into a pipe, polls until it exits (killing it
// at the timeout), and only then reads the pipe.
TOutcome RunToEnd(const std::vector<std::string>& argv, int timeoutMs) {
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of the child except the copy dup2 places on descriptor 2.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  TOutcome outcome;
  if (spawned != 0) return outcome;
  int status = 0;
  // On timeout SIGKILL plus a blocking waitpid reaps the child, so status then reads as not exited
  // and ExitStatus becomes -1.
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  char buffer[4096];
  // The write end was closed here before the wait, so read returns 0 once the child's copy is
  // gone, which ends the loop.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) outcome.Errors.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  outcome.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class WindowGamesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
    // Games in a given window run on a nested Xephyr server, so without it nothing here can pass.
    if (::access("/usr/bin/Xephyr", X_OK) != 0) GTEST_SKIP() << "needs the xserver-xephyr package";
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
  }
  Window MakeWindow(int w, int h) {
    Display* d = display.get();
    // The 0x303030 background lies below LitPixels' 0x606060 threshold, so an empty window counts
    // as unlit.
    const Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 30, unsigned(w), unsigned(h), 0, 0, 0x303030);
    XMapWindow(d, win);
    // XSync makes sure the window exists and is mapped before its id is handed to the saver.
    XSync(d, False);
    return win;
  }
  // Processes that belong to this run: the saver's children and their children.
  std::vector<TProcInfo> Descendants(int root) const {
    // One /proc snapshot, swept again until a sweep adds nothing, since a child may be listed
    // before its parent; zombies and their children stay out.
    std::vector<TProcInfo> all = ListProcesses(), out;
    std::set<int> family{root};
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& p : all)
        if (family.count(p.ParentPid) && !family.count(p.Pid) && p.State != 'Z') {
          family.insert(p.Pid);
          out.push_back(p);
          grew = true;
        }
    }
    return out;
  }
  // An empty command line marks a process on its way out, and "-show" also catches the -showusage
  // option probe.
  static bool Named(const std::vector<TProcInfo>& ps, const std::string& name) {
    for (const auto& p : ps)
      if (p.Name == name && !p.CommandLine.empty() && p.CommandLine.find("-show") == std::string::npos) return true;
    return false;
  }
  // Not black in the middle of the window: the game draws there.
  long LitPixels(Window w) {
    Display* d = display.get();
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return 0;
    long lit = 0;
    // Samples every second pixel both ways and compares the masked pixel as one number against
    // 0x606060.
    for (int y = 0; y < a.height; y += 2)
      for (int x = 0; x < a.width; x += 2) lit += (XGetPixel(img, x, y) & 0xFFFFFF) > 0x606060;
    XDestroyImage(img);
    return lit;
  }

  TSaverRun Run;
  std::unique_ptr<Display, DisplayCloser> display;
};

TEST_F(WindowGamesE2E, TheGameRunsInsideTheWindowAndEverythingEndsWithIt) {
  Run.WriteAttractSettings();
  const Window win = MakeWindow(800, 600);
  Run.Start({"--window-id", std::to_string(win)});
  ASSERT_TRUE(WaitUntil([&] { return Named(Descendants(Run.Pid), "mame"); }, kLaunchMs)) << Run.Log();
  const auto family = Descendants(Run.Pid);
  EXPECT_TRUE(Named(family, "Xephyr")) << "no nested server";
  // The game is on the nested display, not on ours.
  for (const auto& p : family)
    if (p.Name == "mame" && p.CommandLine.find("-show") == std::string::npos) {
      // Entries in environ are NUL-separated, so matching with the trailing NUL finds only a
      // DISPLAY exactly equal to ours.
      const std::string env = ReadFile("/proc/" + std::to_string(p.Pid) + "/environ");
      EXPECT_EQ(env.find(std::string("DISPLAY=") + std::getenv("DISPLAY") + '\0'), std::string::npos);
      EXPECT_NE(env.find("XAUTHORITY="), std::string::npos);
    }
  // The nested server draws in a window of its own inside ours (the loading
  // banner is ours and drawn into ours directly).
  const auto serverWindowInside = [&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists direct children only, so a match means the server's window sits right
    // inside ours.
    if (!XQueryTree(display.get(), win, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display.get(), children[i], &name) && name) {
        found = std::string(name).find("Xephyr") != std::string::npos;
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  };
  EXPECT_TRUE(WaitUntil(serverWindowInside, kLaunchMs)) << "no nested server's window inside ours";
  long lit = 0;
  EXPECT_TRUE(WaitUntil([&] { return (lit = LitPixels(win)) > 50; }, kLaunchMs)) << "the window shows no game: " << lit;

  // The family is captured before the window goes, so processes that lose their parent when the
  // saver exits are still watched.
  std::set<int> pids{Run.Pid};
  for (const auto& p : Descendants(Run.Pid)) pids.insert(p.Pid);
  const auto anyLeft = [&] {
    // Reaping keeps the saver from staying listed as a zombie under its own pid.
    Run.Exited();  // reaps the saver
    for (const auto& p : ListProcesses())
      if (pids.count(p.Pid) && p.State != 'Z') return true;
    return false;
  };
  const auto started = std::chrono::steady_clock::now();
  XDestroyWindow(display.get(), win);
  XSync(display.get(), False);
  // Everything must be gone within 5 seconds of the window's destruction; the measured time is
  // printed, not asserted.
  EXPECT_TRUE(WaitUntil([&] { return !anyLeft(); }, 5000));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::cout << "window destroyed -> nothing left: " << ms.count() << " ms" << std::endl;
  // Matching by the cabinet folder also catches emulators that are no longer descendants of the
  // saver.
  EXPECT_TRUE(Run.EmulatorProcesses().empty());
}

TEST_F(WindowGamesE2E, WindowIdsThatNameNoWindowExitOneWithOneLine) {
  Run.WriteAttractSettings(2);
  const Window gone = MakeWindow(100, 100);
  // Destroyed at once, so its id is valid in form but names no window.
  XDestroyWindow(display.get(), gone);
  XSync(display.get(), False);
  const std::string saver = (Run.SaverDir / "nocturnesaver").string();
  const std::vector<std::vector<std::string>> cases = {
      {saver, "--window-id", "0x3ffffe0"},           // unknown
      {saver, "--window-id", std::to_string(gone)},  // destroyed
      {saver, "--window-id", "garbage"},
      {saver, "--window-id", "0"},
      {saver, "/p", "garbage"},
      {saver, "/p", std::to_string(gone)},
  };
  for (const auto& argv : cases) {
    // Each case must end with exit status 1 and exactly one line on standard error.
    SCOPED_TRACE(argv[1] + " " + argv[2]);
    const TOutcome outcome = RunToEnd(argv, 20000);
    EXPECT_EQ(outcome.ExitStatus, 1);
    EXPECT_EQ(std::count(outcome.Errors.begin(), outcome.Errors.end(), '\n'), 1) << outcome.Errors;
  }
}

// Small windows show the art; 640 x 480 and more, games too, also a window
// larger than the screen.
TEST_F(WindowGamesE2E, EachWindowSizeShowsWhatItCan) {
  struct TCase {
    int W, H;
    bool Games;
  };
  // 1 x 1 and 300 x 200 fall under 640 x 480 and show only the art; 2000 x 1500 exceeds the screen
  // and still runs games.
  const std::vector<TCase> cases = {{1, 1, false}, {300, 200, false}, {640, 480, true}, {2000, 1500, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    // A fresh run per case gives each its own folder, and its destructor kills whatever the case
    // left.
    TSaverRun run;
    run.WriteAttractSettings();
    const Window win = MakeWindow(c.W, c.H);
    run.Start({"--window-id", std::to_string(win)});
    if (c.Games) {
      EXPECT_TRUE(WaitUntil([&] { return Named(Descendants(run.Pid), "Xephyr") && Named(Descendants(run.Pid), "mame"); },
                            kLaunchMs))
          << run.Log();
    } else {
      // An absence cannot be polled for, so this waits a fixed 3 seconds, then checks the saver
      // lives without an emulator.
      std::this_thread::sleep_for(std::chrono::seconds(3));
      EXPECT_FALSE(run.Exited());
      EXPECT_FALSE(Named(Descendants(run.Pid), "mame"));
    }
    // SIGTERM must end the saver by itself within 10 seconds; the window is destroyed only
    // afterwards.
    kill(run.Pid, SIGTERM);
    EXPECT_TRUE(run.WaitForExit(10000));
    XDestroyWindow(display.get(), win);
    XSync(display.get(), False);
  }
}

}  // namespace
}  // namespace nocturne::e2e
