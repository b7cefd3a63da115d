// Cost of storing one option: the whole settings file is read, normalised and
// written anew (beside the old one, then renamed) for every value.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/programma.h"

namespace {

namespace fs = std::filesystem;

// A settings file with every option of the settings window and a game list.
struct TFullSettings {
  // Builds a settings file in a temporary folder named after this process's id, so two runs at
  // once never share a file, and stores the options and then a game list of the given length.
  explicit TFullSettings(int games) {
    Folder = fs::temp_directory_path() / ("ns-bench-ini-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    Store.BaseName = "nocturnesaver";
    Store.IniSubFolder = "";
    Store.ProgramFolder = Folder.string() + "/";
    Store.CurrentFolder = Folder.string();
    // Removing a file left by an earlier run makes the contents depend only on the writes below.
    fs::remove(Store.IniFilePath());
    Store.WriteIniValue("PathEdit", "/usr/games/mame");
    Store.WriteIniValue("ParameterEdit", "-window -nomaximize");
    Store.WriteIniValue("FunctionRadio", "0");
    Store.WriteIniValue("SwitchEdit", "3");
    Store.WriteIniValue("SoundCheck", "N");
    Store.WriteIniValue("LoadingCheck", "J");
    Store.WriteIniValue("FilterRadio", "1");
    Store.WriteIniValue("RizavirCheckbox", "J");
    std::vector<std::string> list;
    for (int i = 0; i < games; ++i) list.push_back("game" + std::to_string(i));
    // The game list is what makes the file large: with 1000 games, every later write reads and
    // rewrites those 1000 lines.
    Store.WriteIniLines("GAMEINI", list);
  }
  ~TFullSettings() { fs::remove_all(Folder); }

  fs::path Folder;
  nocturne::TProgramma Store;
};

void BM_WriteIniValue(benchmark::State& state) {
  TFullSettings settings(int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    // Alternating values make every write a change: i = 1 gives "1", i = 2 gives "2".
    bool ok = settings.Store.WriteIniValue("FunctionRadio", (++i & 1) ? "1" : "2");
    benchmark::DoNotOptimize(ok);
  }
  // The final file size lets the time per write be related to the bytes rewritten.
  state.counters["file_bytes"] = double(fs::file_size(settings.Store.IniFilePath()));
}
BENCHMARK(BM_WriteIniValue)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ReadIniValue(benchmark::State& state) {
  TFullSettings settings(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(settings.Store.ReadIniValue("SwitchEdit"));
}
BENCHMARK(BM_ReadIniValue)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
