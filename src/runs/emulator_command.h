#pragma once
// The emulator's command line: composed from the game and the options, then
// adapted to the options the executable says it knows. An executable that
// does not answer the probe gets the classic command line unchanged.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runs/game_folders.h"

namespace nocturne {

// The options an executable listed for -showusage; Answered is false when it
// gave no usable answer.
struct TKnownOptions {
  bool Answered = false;
  std::set<std::string> Names;  // with their leading '-'
  // Options the executable rejected at a launch ("unknown option"), whatever
  // the probe said; left out of every later command line.
  std::set<std::string> Refused;
  bool Knows(const std::string& option) const { return Names.count(option) != 0 && !Refused.count(option); }
};

// Reads every "-name" that starts a line of a usage text.
TKnownOptions ParseUsage(const std::string& usage);

// Asks each executable once, for the life of the object, which options it
// knows (-showusage) and, when asked for, its configuration (-showconfig).
// The two questions run side by side, so the configuration costs no more
// wall time than the options probe alone. The launcher must allow two
// RunForOutput calls at once.
class TEmulatorProbe {
 public:
  explicit TEmulatorProbe(IProcessLauncher& launcher, int64_t timeoutMs = 5000)
      : Launcher(launcher), Timeout(timeoutMs) {}
  const TKnownOptions& For(const std::string& executable, const std::string& workingDir);
  const TEmulatorConfig& ConfigFor(const std::string& executable, const std::string& workingDir);
  // The options of this executable are known already: asking again starts nothing.
  bool Asked(const std::string& executable) const { return Cache.count(executable) != 0; }
  // Notes options the executable rejected at a launch.
  void Refuse(const std::string& executable, const std::vector<std::string>& options);
  // An answer followed by this long a silence is whole, even when the
  // executable (a wrapper waiting for a background child) does not end.
  static constexpr int64_t kAnswerQuietMs = 500;

 private:
  TEmulatorConfig AskConfig(const std::string& executable, const std::string& workingDir);

  IProcessLauncher& Launcher;
  int64_t Timeout;
  std::map<std::string, TKnownOptions> Cache;
  std::map<std::string, TEmulatorConfig> Configs;
};

struct TLaunchParts {
  std::string Game;
  std::optional<std::string> InputFile;  // the recorded input file found for the game
  bool Sound = false;
  std::string RomFolder;                 // the folder the catalogue listed
  bool PassRomPath = true;               // false: the emulator keeps its own configured rompath
  std::string ExtraParameters;           // as typed; split like shell words
};

struct TEmulatorCommand {
  std::vector<std::string> Arguments;  // argv[1] onwards
  std::string LogText;                 // the parameters as the run log shows them
  bool Playback = false;               // an input file is replayed
};

TEmulatorCommand ComposeEmulatorCommand(const TLaunchParts& parts, const TKnownOptions& known);

// The options an emulator's output names as unknown, one per line such as
// "Error: unknown option: -skip_disclaimer", with those lines.
struct TRefusal {
  std::vector<std::string> Options;
  std::vector<std::string> Lines;
};
TRefusal FindRefusedOptions(const std::string& output);

// The command without the given options (the words themselves, in the
// arguments and in the run log's text).
TEmulatorCommand WithoutOptions(const TEmulatorCommand& command, const std::vector<std::string>& options);

// Splits text into words the way a POSIX shell does, quotes and backslashes
// respected, with no expansion of any kind.
std::vector<std::string> SplitShellWords(const std::string& text);

}  // namespace nocturne
