// Whole-process start of the settings window: from starting `nocturnesaver
// /c` to its first painted frame on the X display, with a settings file and a
// catalogue of 1,000 games present. Needs DISPLAY (an Xvfb will do).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "../tests/support/x11_window_lookup.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// The background picture's faded floor shows at the bottom right once the
// window has painted; before that the spot is black or the root's pattern.
bool Painted(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 500) return false;
  XImage* img = XGetImage(d, w, 470, 415, 8, 4, AllPlanes, ZPixmap);
  if (!img) return false;
  long r = 0, g = 0, b = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      r += (p >> 16) & 0xFF;
      g += (p >> 8) & 0xFF;
      b += p & 0xFF;
    }
  XDestroyImage(img);
  r /= 32, g /= 32, b /= 32;
  return r > 170 && r < 240 && g > 160 && b > 160 && r > b;
}

class TCabinet {
 public:
  TCabinet() {
    Root = fs::temp_directory_path() / ("ns-bench-start-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "saver");
    fs::create_directories(Root / "emu" / "roms");
    for (int i = 0; i < 1000; ++i) std::ofstream(Root / "emu" / "roms" / ("game" + std::to_string(i) + ".zip"));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    fs::copy_file(self.parent_path().parent_path() / "src" / "nocturnesaver", Program());
    std::ofstream(Root / "saver" / "NOCTURNESAVER.INI", std::ios::binary)
        << "[FILTERRADIO]\r\n0\r\n[FUNCTIONRADIO]\r\n0\r\n[GAMEINI]\r\nPONG\r\n[PATHEDIT]\r\n"
        << (Root / "emu" / "mame").string() << "\r\n[RIZAVIRCHECKBOX]\r\nJ";
  }
  ~TCabinet() { fs::remove_all(Root); }
  std::string Program() const { return (Root / "saver" / "nocturnesaver").string(); }
  fs::path Root;
};

void BM_SettingsWindowToFirstPaint(benchmark::State& state) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    state.SkipWithError("needs an X display (DISPLAY)");
    return;
  }
  TCabinet cabinet;
  const std::string program = cabinet.Program();
  std::vector<double> times;
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/c"), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    bool painted = false;
    while (!painted && Clock::now() - start < std::chrono::seconds(20)) {
      const Window w = nocturne::test::FindWindowByName(display.get(), DefaultRootWindow(display.get()),
                                  "Nocturne ScreenSaver Settings v2.5");
      painted = w && Painted(display.get(), w);
      if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto end = Clock::now();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!painted) {
      state.SkipWithError("the window did not paint within 20 s");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  // The median, which one slow start on a shared machine does not move.
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_SettingsWindowToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
