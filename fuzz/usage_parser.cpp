// Feeds arbitrary bytes to the reading of the emulator's -showusage answer,
// and composes a command line from what it found with the same bytes as the
// extra parameters. Whatever the answer, only options that start with '-'
// are known, and the command line starts with the game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runs/emulator_command.h"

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
  return 0;
}
