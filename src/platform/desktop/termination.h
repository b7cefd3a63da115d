#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a call on the window thread, so a
// saver ended from outside (a screensaver daemon, Ctrl+C, a closed terminal)
// ends the way ESC does. A second signal ends the process at once; the
// emulator's process group still dies with it.
#include <functional>
#include <memory>

namespace nocturne {

class TTerminationSignals {
 public:
  // Needs a QCoreApplication; onSignal runs from its event loop. One at a time.
  explicit TTerminationSignals(std::function<void()> onSignal);
  ~TTerminationSignals();  // restores the previous handlers
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace nocturne
