/*
 * Wraps every game started through an inner launcher in a nested X server. Start brings up the
 * server, points the game at it through DISPLAY and XAUTHORITY, and returns one child object
 * owning both. Waiting, ending and destruction act on the game first and then drop the server,
 * whose destructor ends it. Output queries go straight to the inner launcher.
 */
#include "platform/nested_launcher.h"

namespace nocturne {

namespace {

class TNestedGame final : public IChildProcess {
 public:
  TNestedGame(std::unique_ptr<TNestedXServer> server, std::unique_ptr<IChildProcess> game)
      : Server(std::move(server)), Game(std::move(game)) {}
  // The game first, so it does not see its display vanish under it.
  ~TNestedGame() override {
    Game.reset();
    Server.reset();
  }

  bool WaitForExit(int64_t timeoutMs) override {
    if (!Game->WaitForExit(timeoutMs)) {
      // A server that is gone (its window was destroyed) leaves the game with nothing to show on.
      if (!Server->Ended()) return false;
      // The game is made to end and given a second, and the wait then counts as finished even if
      // the game still runs.
      Game->Terminate();
      Game->WaitForExit(1000);
    }
    // Dropping the server here ends it as soon as the game is gone.
    Server.reset();
    return true;
  }
  void Terminate() override {
    Game->Terminate();
    // Server is null after a finished wait, hence the check.
    if (Server) Server->Process().Terminate();
  }
  int Pid() const override { return Game->Pid(); }
  int ExitCode() const override { return Game->ExitCode(); }
  std::string OutputStart() const override { return Game->OutputStart(); }

 private:
  std::unique_ptr<TNestedXServer> Server;
  std::unique_ptr<IChildProcess> Game;
};

}  // namespace

TNestedGameLauncher::TNestedGameLauncher(IProcessLauncher& inner, std::string serverProgram, unsigned long window,
                                         int width, int height)
    : Inner(inner), ServerProgram(std::move(serverProgram)), Window(window), Width(width), Height(height) {}

std::unique_ptr<IChildProcess> TNestedGameLauncher::Start(const TChildCommand& command, std::string* failure) {
  auto server = TNestedXServer::Start(Inner, ServerProgram, Window, Width, Height, failure);
  if (!server) return nullptr;
  TChildCommand onServer = command;
  onServer.Environment.push_back("DISPLAY=" + server->Display());
  onServer.Environment.push_back("XAUTHORITY=" + server->AuthorityFile());
  auto game = Inner.Start(onServer, failure);
  if (!game) return nullptr;
  return std::make_unique<TNestedGame>(std::move(server), std::move(game));
}

std::optional<std::string> TNestedGameLauncher::RunForOutput(const TChildCommand& command, int64_t timeoutMs,
                                                             int64_t quietMs) {
  return Inner.RunForOutput(command, timeoutMs, quietMs);
}

}  // namespace nocturne
