// Whole-process time of the answers a terminal user gets first: --help,
// --version and an unknown option, from starting the program to its exit,
// with no display (DISPLAY unset), as the program is installed: a Release
// build beside this benchmark (../src/nocturnesaver) or NS_PROGRAM.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Program() {
  if (const char* given = std::getenv("NS_PROGRAM")) return given;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../src/nocturnesaver").string();
}

void RunProgram(benchmark::State& state, const char* arg, int expectedStatus) {
  const std::string program = Program();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(arg), nullptr};
  // Nothing of the user's display or session.
  std::string home = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/");
  std::vector<char*> envp = {home.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
      state.SkipWithError("unexpected exit status");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_Help(benchmark::State& state) { RunProgram(state, "--help", 0); }
void BM_Version(benchmark::State& state) { RunProgram(state, "--version", 0); }
void BM_UnknownOption(benchmark::State& state) { RunProgram(state, "--bogus", 2); }

BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnknownOption)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
