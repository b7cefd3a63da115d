// The idle watcher of a bare X session (a cabinet PC with no desktop): the
// saver as /s after a time without input, then watching again.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <iostream>

#include "app/command_line.h"
#include "app/start_up.h"
#include "platform/desktop/x11_idle_watch.h"
#include "platform/process.h"

namespace nocturne {

namespace {

// SIGTERM, SIGINT and SIGHUP as a readable descriptor, so one poll waits for
// the X server and for the end; the saver's children get the usual mask back.
class TSignalFd {
 public:
  TSignalFd() {
    sigemptyset(&Set);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&Set, s);
    ::sigprocmask(SIG_BLOCK, &Set, &Previous);
    Fd = ::signalfd(-1, &Set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~TSignalFd() {
    if (Fd >= 0) ::close(Fd);
    ::sigprocmask(SIG_SETMASK, &Previous, nullptr);
  }
  TSignalFd(const TSignalFd&) = delete;
  TSignalFd& operator=(const TSignalFd&) = delete;

  int Get() const { return Fd; }
  bool Pending() const {
    pollfd p{Fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }

 private:
  sigset_t Set{}, Previous{};
  int Fd = -1;
};

constexpr int64_t kSaverEndGraceMs = 5000;

// Runs the saver to its end; false when a signal asked the watcher to end.
bool RunSaver(IProcessLauncher& launcher, const TChildCommand& saver, const TSignalFd& signals) {
  std::string failure;
  const std::unique_ptr<IChildProcess> child = launcher.Start(saver, &failure);
  if (!child) {
    std::cerr << "nocturnesaver: " << failure << std::endl;
    return true;
  }
  while (!child->WaitForExit(250)) {
    if (!signals.Pending()) continue;
    // The saver's own orderly end (the emulator with it), then the hard one.
    ::kill(child->Pid(), SIGTERM);
    if (!child->WaitForExit(kSaverEndGraceMs)) child->Terminate();
    child->WaitForExit(kSaverEndGraceMs);
    return false;
  }
  return true;
}

}  // namespace

int IdleMode(int64_t idleSeconds, const TRunOverrides& overrides) {
  const TSignalFd signals;
  TX11IdleWatch watch(idleSeconds);
  if (!watch.Error().empty()) {
    std::cerr << "nocturnesaver: --idle: " << watch.Error() << std::endl;
    return 1;
  }
  TChildCommand saver{ProgramFile(), {"/s"}, ""};
  for (const std::string& arg : overrides.Arguments()) saver.Arguments.push_back(arg);
  TProcessLauncher launcher;
  std::cerr << "nocturnesaver: starting the saver after " << idleSeconds << " s without input" << std::endl;
  while (watch.Wait(signals.Get()) == TX11IdleWatch::TWake::Idle) {
    const bool heldOff = watch.FullScreenWindowShown();
    // The server's timer starts again now, and again when the saver ends.
    watch.Restart();
    if (heldOff) continue;
    if (!RunSaver(launcher, saver, signals)) break;
    watch.Restart();
  }
  return 0;
}

}  // namespace nocturne
