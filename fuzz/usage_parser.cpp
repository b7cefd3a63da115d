// Feeds arbitrary bytes to the reading of the emulator's -showusage answer,
// and composes a command line from what it found with the same bytes as the
// extra parameters; and to the reading of its -showconfig answer, whose
// folders are then expanded. Whatever the answer, only options that start
// with '-' are known, the command line starts with the game, and every ROM
// folder read is one non-empty entry of the list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runs/emulator_command.h"
#include "runs/game_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nocturne::TKnownOptions known = nocturne::ParseUsage(text);
  for (const std::string& name : known.Names)
    if (name.empty() || name[0] != '-') std::abort();

  nocturne::TLaunchParts parts;
  parts.Game = "pong";
  parts.InputFile = "/cabinet/INP/pong.inp";
  parts.RomFolder = "/cabinet/roms/";
  parts.ExtraParameters = text;
  const nocturne::TEmulatorCommand command = nocturne::ComposeEmulatorCommand(parts, known);
  if (command.Arguments.empty() || command.Arguments[0] != "pong") std::abort();
  nocturne::SplitShellWords(text);

  const nocturne::TEmulatorConfig config = nocturne::ParseShowConfig(text);
  if (config.Answered == config.RomPath.empty() || config.Answered != config.Failure.empty()) std::abort();
  const nocturne::TEnvironment env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return std::string("/home/fuzz");
    return std::nullopt;
  };
  for (const std::string& folder : config.RomPath) {
    if (folder.empty() || folder.find(';') != std::string::npos) std::abort();
    nocturne::ExpandConfigPath(folder, env);
  }
  nocturne::ExpandConfigPath(config.InputDirectory, env);
  return 0;
}
