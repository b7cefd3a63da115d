#pragma once
// Child processes: the emulator and the one-off probe of its options.
//
// A child is started from an argument vector, never through a shell, in a
// given working folder, with standard input from /dev/null, as the leader of
// a process group of its own: an emulator path is often a wrapper script, and
// whatever it starts belongs to that group. The child dies with the saver
// (PR_SET_PDEATHSIG; the signal follows the thread that started it, so start
// children from the window thread, which lives as long as the saver), is
// waited on through a pidfd with a bounded timeout, and always reaped by its
// one owner. Termination, the owner's end and the leader's own end all send
// SIGKILL to the whole group, so nothing it started outlives it; so do a
// crash of the saver (a fatal signal, an uncaught exception) and its exit.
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
  // timeoutMs (it is killed then).
  virtual std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t timeoutMs) = 0;
};

// The real children of this process. Start returns only once the child has
// called exec (or failed to), so a null result is certain and quick.
class TProcessLauncher final : public IProcessLauncher {
 public:
  std::unique_ptr<IChildProcess> Start(const TChildCommand& command,
                                       std::string* failure = nullptr) override;
  std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t timeoutMs) override;
};

// Sends SIGKILL to the process group of every child that has not been reaped
// yet. Async-signal-safe: the fatal-signal and termination handlers call it.
void EndAllChildGroups() noexcept;

}  // namespace nocturne
