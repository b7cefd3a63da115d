/*
 * Puts Qt's event loop behind IEventLoop, with a monotonic clock that starts at construction and
 * reads in milliseconds. ProcessMessages runs the pending events without blocking, and
 * WaitForMessages blocks until a deadline on that clock or an earlier event. ApplicationEventLoop
 * hands out one instance, created on its first call.
 */
#include "platform/desktop/qt_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace nocturne {

namespace {

class TQtEventLoop final : public IEventLoop {
 public:
  TQtEventLoop() { Clock.start(); }
  int64_t NowMs() const override { return Clock.elapsed(); }
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  void WaitForMessages(int64_t untilMs) override {
    const int64_t remaining = untilMs - NowMs();
    // A deadline at or before now still gets one pass over the pending events, without blocking,
    // instead of a zero-length timer.
    if (remaining <= 0) {
      ProcessMessages();
      return;
    }
    // The single-shot timer bounds the blocking wait; any other event ends it sooner.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(remaining));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }

 private:
  QElapsedTimer Clock;
};

}  // namespace

IEventLoop& ApplicationEventLoop() {
  static TQtEventLoop loop;
  return loop;
}

}  // namespace nocturne
