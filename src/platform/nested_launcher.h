#pragma once
// Starts each game on a nested X server of its own inside a given window,
// so that under a screensaver daemon (or in a preview window) the game is
// shown where the saver draws, clipped to that window. The game and its
// server are one child to the caller: waiting waits for the game, ending
// ends both, and a game that ends takes its server with it.
#include <memory>
#include <string>

#include "platform/nested_x_server.h"
#include "platform/process.h"

namespace nocturne {

class TNestedGameLauncher final : public IProcessLauncher {
 public:
  TNestedGameLauncher(IProcessLauncher& inner, std::string serverProgram, unsigned long window, int width,
                      int height);

  // The server first, then the game on it; null with the reason when either cannot start.
  std::unique_ptr<IChildProcess> Start(const TChildCommand& command, std::string* failure = nullptr) override;
  // Questions to the emulator need no display: asked as they are.
  std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t timeoutMs,
                                          int64_t quietMs = 0) override;

 private:
  IProcessLauncher& Inner;
  std::string ServerProgram;
  unsigned long Window;
  int Width, Height;
};

}  // namespace nocturne
