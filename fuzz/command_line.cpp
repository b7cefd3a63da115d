// Feeds arbitrary arguments to the command-line dispatch: the bytes split at
// NUL into arguments, as the kernel hands them over. Every input picks one
// mode; only run mode names a game, only preview mode a window.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (size) args.push_back(arg);
  const nocturne::TStartRequest request = nocturne::DispatchCommandLine(args);
  if (request.Mode != nocturne::TStartMode::Run && !request.Game.empty()) std::abort();
  if (request.Mode != nocturne::TStartMode::Preview && request.PreviewWindow != 0) std::abort();
  if (!args.empty()) nocturne::GameNameFromArgument(args[0]);
  return 0;
}
