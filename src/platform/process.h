#pragma once
// Child processes: the emulator and the one-off probe of its options.
//
// A child is started from an argument vector, never through a shell, in a
// given working folder, with standard input from /dev/null, as the leader of
// a process group of its own: an emulator path is often a wrapper script, and
// whatever it starts belongs to that group. Between the saver and the child
// stands a small keeper process (a fork of the saver that never execs): it
// holds the group and ends it when the child ends, when the saver asks, and
// when the saver is gone by any route, kill -9 included (it notices the end
// of a socket only the saver holds). The child itself dies with its keeper
// (PR_SET_PDEATHSIG). The keeper passes the child's output on to the saver's
// standard error and keeps its first kilobytes for the saver to read.
// Every group is also noted in a record folder, so a new start can end what
// a run whose keeper was killed too left behind.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nocturne {

struct TChildCommand {
  std::string Executable;              // path of the program file; relative to the caller's folder
  std::vector<std::string> Arguments;  // argv[1] onwards, each passed as data
  std::string WorkingDir;              // empty: the caller's folder
  // "NAME=value" entries that replace or add to the caller's environment
  // (a game on another display: DISPLAY, XAUTHORITY).
  std::vector<std::string> Environment = {};
};

// A started child. Destroying it kills a child that still runs and reaps it.
class IChildProcess {
 public:
  virtual ~IChildProcess() = default;
  // True when the child has ended (it is reaped then), false when timeoutMs
  // passed first. Does not process window messages.
  virtual bool WaitForExit(int64_t timeoutMs) = 0;
  // Ends the child and its process group at once (SIGKILL); WaitForExit then reaps it.
  virtual void Terminate() = 0;
  virtual int Pid() const = 0;
  // The exit status once WaitForExit has returned true; -1 before, or when a signal ended it.
  virtual int ExitCode() const = 0;
  // The first kilobytes the child wrote to its standard output and error.
  virtual std::string OutputStart() const { return {}; }
};

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Null when the program could not be started (missing, not executable...);
  // failure, when given, then receives the system's reason, for example
  // "cannot start /opt/mame/mame: Permission denied".
  virtual std::unique_ptr<IChildProcess> Start(const TChildCommand& command,
                                               std::string* failure = nullptr) = 0;
  // Runs the program to its end and returns what it wrote to stdout and
  // stderr. Nullopt when it could not start or was still running after
  // timeoutMs. With quietMs above 0, output followed by that long a silence
  // counts as the whole answer, although the program has not ended (a
  // wrapper waiting for a background child). Whatever the way out, the
  // program's group is ended before this returns.
  virtual std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t timeoutMs,
                                                  int64_t quietMs = 0) = 0;
};

// The real children of this process. Start returns only once the child has
// called exec (or failed to), so a null result is certain and quick.
class TProcessLauncher final : public IProcessLauncher {
 public:
  std::unique_ptr<IChildProcess> Start(const TChildCommand& command,
                                       std::string* failure = nullptr) override;
  std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t timeoutMs,
                                          int64_t quietMs = 0) override;
};

// Sends SIGKILL to the process group of every child that has not been reaped
// yet. Async-signal-safe: the fatal-signal and termination handlers call it.
void EndAllChildGroups() noexcept;

// Where the groups of running children are noted, one empty file each: set
// once at start-up, before the first child; empty (the default) notes nothing.
void SetChildGroupRecordFolder(const std::string& folder);
// $XDG_RUNTIME_DIR/nocturnesaver/groups/, or ~/.local/state/nocturnesaver/groups/
// without it.
std::string DefaultChildGroupRecordFolder();
// Ends the groups noted in folder by saver processes that are gone: only
// processes of this user that are still members of the very group noted
// (same leader start time). Returns how many processes it ended.
int EndGroupsLeftBehind(const std::string& folder);

}  // namespace nocturne
