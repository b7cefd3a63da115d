#include "platform/desktop/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/process.h"

namespace nocturne {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int WakeFd = -1;  // the write end, for the handler; only one instance exists

// The second signal ends the process at once, and with it whatever its
// children started.
void OnSecondSignal(int sig) {
  EndAllChildGroups();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnSignal(int sig) {
  const int saved = errno;
  // The first signal asks for an orderly end; should that hang, the next one ends the process.
  ::signal(sig, OnSecondSignal);
  const char byte = char(sig);
  [[maybe_unused]] ssize_t n = ::write(WakeFd, &byte, 1);
  errno = saved;
}

}  // namespace

struct TTerminationSignals::TImpl {
  int Pipe[2] = {-1, -1};
  struct sigaction Previous[std::size(kSignals)] = {};
  std::unique_ptr<QSocketNotifier> Notifier;
  std::function<void()> Callback;
};

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal)
    : Impl(std::make_unique<TImpl>()) {
  Impl->Callback = std::move(onSignal);
  if (::pipe2(Impl->Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  WakeFd = Impl->Pipe[1];
  Impl->Notifier = std::make_unique<QSocketNotifier>(Impl->Pipe[0], QSocketNotifier::Read);
  QObject::connect(Impl->Notifier.get(), &QSocketNotifier::activated, [impl = Impl.get()] {
    char drain[64];
    while (::read(impl->Pipe[0], drain, sizeof drain) > 0) {
    }
    if (impl->Callback) impl->Callback();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &action, &Impl->Previous[i]);
}

TTerminationSignals::~TTerminationSignals() {
  if (Impl->Pipe[0] < 0) return;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &Impl->Previous[i], nullptr);
  WakeFd = -1;
  Impl->Notifier.reset();
  ::close(Impl->Pipe[0]);
  ::close(Impl->Pipe[1]);
}

}  // namespace nocturne
