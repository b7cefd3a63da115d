// The launch path and the cost of supervising a running game.
//
// BM_LaunchToExec: LaunchGame up to the moment the child has called exec
// (TProcessLauncher::Start returns only then), with the probe cached, the
// loading screen off and the run log discarded.
// BM_SupervisionCpu: the saver's own CPU time while a game runs, KeyTimer
// ticking every 800 ms on Qt's event loop and the key synthesis stubbed out,
// as a percentage of one core over the wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/desktop/qt_event_loop.h"
#include "runs/game_runs.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

struct TNoKeys final : IKeySynth {
  void KeyEvent(int, bool) override {}
};
struct TNoHotkeys final : IHotkeys {
  void Register(int) override {}
  void Unregister(int) override {}
};
struct TNoScreen final : ILoadingScreen {
  void BringToFront() override {}
  int DrawBanner(const std::string&, TColor, TColor, bool, int y) override { return y; }
  int LastTextHeight() override { return 0; }
  void Close() override {}
};
struct TNoMessages final : IUserMessages {
  void ShowMessage(const std::string&) override {}
};
struct TNoArt final : IArtShow {
  void ShowGameArt(const std::string&) override {}
  bool CanContinue() override { return true; }
};

// A cabinet whose "emulator" is a tiny script: it answers the probe with
// nothing and otherwise sleeps, so the game runs until it is killed.
struct TCabinet {
  TCabinet() {
    std::string pattern = (fs::temp_directory_path() / "nocturne-bench-XXXXXX").string();
    Path = ::mkdtemp(pattern.data());
    fs::create_directories(Path + "/roms/pong");
    std::ofstream(Path + "/mame") << "#!/bin/sh\n[ \"$1\" = -showusage ] && exit 0\nexec sleep 3600\n";
    fs::permissions(Path + "/mame", fs::perms::owner_all);
  }
  ~TCabinet() { fs::remove_all(Path); }
  std::string Path;
};

struct TRig {
  explicit TRig(const TCabinet& cabinet) {
    TRunOptions options;
    options.PathEdit = cabinet.Path + "/mame";
    options.LoadingCheck = false;
    options.SwitchEdit = "0";
    TRunPorts ports{ApplicationEventLoop(), Keys, Hotkeys, Screen, Messages, Art, Launcher, {}, {}, {}, {}};
    ports.Log = [](const std::string&) {};
    Runs = std::make_unique<TGameRuns>(ports, options, /*passwordOff=*/false);
    Runs->Catalogue = {"pong"};
  }
  TNoKeys Keys;
  TNoHotkeys Hotkeys;
  TNoScreen Screen;
  TNoMessages Messages;
  TNoArt Art;
  TProcessLauncher Launcher;
  std::unique_ptr<TGameRuns> Runs;
};

void BM_LaunchToExec(benchmark::State& state) {
  TCabinet cabinet;
  TRig rig(cabinet);
  rig.Runs->LaunchGame("pong");  // the probe, asked once
  rig.Runs->EmulatorProcess.reset();
  for (auto _ : state) {
    rig.Runs->LaunchGame("pong");
    state.PauseTiming();
    if (!rig.Runs->EmulatorProcess) state.SkipWithError("no emulator started");
    rig.Runs->EmulatorProcess.reset();  // killed and reaped
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToExec)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SupervisionCpu(benchmark::State& state) {
  TCabinet cabinet;
  TRig rig(cabinet);
  rig.Runs->LaunchGame("pong");
  QTimer keyTimer;
  keyTimer.setInterval(800);
  QObject::connect(&keyTimer, &QTimer::timeout, [&] { rig.Runs->KeyTimerTimer(); });
  keyTimer.start();
  const int64_t runMs = state.range(0);
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    WaitMs(ApplicationEventLoop(), runMs);
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
  }
  keyTimer.stop();
  if (!rig.Runs->EmulatorProcess) state.SkipWithError("the game did not keep running");
}
BENCHMARK(BM_SupervisionCpu)->Arg(8000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nocturne

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
