#pragma once
// A nested X server drawn inside a window of ours (Xephyr -parent): a game
// run on it is shown inside that window, clipped to it, and ends with it.
// The server listens on a local socket only, on a display number found free,
// and admits only clients that know a cookie of its own, kept in an
// authorisation file that only this user can read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/process.h"

namespace nocturne {

// The nested server's program when it is installed, or nothing.
std::optional<std::string> FindNestedServerProgram();

class TNestedXServer {
 public:
  // Starts the server inside window at its size and waits until it takes
  // connections (at most readyMs). Null, with the reason in failure, when it
  // cannot.
  static std::unique_ptr<TNestedXServer> Start(IProcessLauncher& launcher, const std::string& program,
                                               unsigned long window, int width, int height,
                                               std::string* failure, int64_t readyMs = 5000);
  // Ends the server and removes its authorisation file.
  ~TNestedXServer();
  TNestedXServer(const TNestedXServer&) = delete;
  TNestedXServer& operator=(const TNestedXServer&) = delete;

  const std::string& Display() const { return DisplayName; }          // ":N"
  const std::string& AuthorityFile() const { return Authority; }
  IChildProcess& Process() { return *Server; }
  // True when the server has ended by itself (its window went, say).
  bool Ended() { return Server->WaitForExit(0); }

 private:
  TNestedXServer() = default;

  std::string DisplayName;
  std::string Folder;     // private folder of the authorisation file
  std::string Authority;  // the file
  std::unique_ptr<IChildProcess> Server;
};

}  // namespace nocturne
