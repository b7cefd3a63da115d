// Reading one value from a 50 MB settings file of a shape no program writes
// (only CR, only blank lines, one key repeated, binary rubbish, a huge game
// list): the whole file is read and normalised for every value, so this is
// what a damaged file costs each control of the settings window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/programma.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 50u << 20;

std::string Repeated(const std::string& piece) {
  std::string out;
  out.reserve(kFileBytes + piece.size());
  while (out.size() < kFileBytes) out += piece;
  return out;
}

std::string Binary() {
  std::string out(kFileBytes, '\0');
  uint32_t seed = 1;
  for (char& c : out) {
    seed = seed * 134775813u + 1u;
    c = char(seed >> 24);
  }
  return out;
}

std::string GameList() {
  std::string out = "[GAMEINI]";
  for (int i = 0; out.size() < kFileBytes; ++i) out += "\r\nGAME" + std::to_string(i);
  return out;
}

std::string Content(int shape) {
  const std::string keys = "[FUNCTIONRADIO]\r\n2\r\n[PATHEDIT]\r\n/usr/games/mame\r\n";
  switch (shape) {
    case 0: return keys + Repeated("\r");
    case 1: return keys + Repeated("\r\n");
    case 2: return keys + Repeated("[PATHEDIT]\r\nother\r\n");
    case 3: return keys + Binary();
    default: return keys + GameList();
  }
}

const char* const kShapes[] = {"only CR", "only blank lines", "one key repeated", "binary", "game list"};

void BM_ReadValueFrom50MB(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("ns-bench-ini-huge-" + std::to_string(getpid()));
  fs::create_directories(folder);
  nocturne::TProgramma store;
  store.BaseName = "nocturnesaver";
  store.IniSubFolder = "";
  store.ProgramFolder = folder.string() + "/";
  store.CurrentFolder = folder.string();
  std::ofstream(store.IniFilePath(), std::ios::binary) << Content(int(state.range(0)));
  state.SetLabel(kShapes[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadIniValue("PathEdit"));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(store.IniFilePath())));
  fs::remove_all(folder);
}
BENCHMARK(BM_ReadValueFrom50MB)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
