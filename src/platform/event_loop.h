#pragma once
// What "process pending window messages" and "the millisecond tick count"
// mean to the logic layers. Game runs, waits and transitions only talk to
// this interface, so tests drive them with a virtual clock and scripted
// events while the program uses Qt's event loop.
#include <cstdint>
#include <functional>

namespace nocturne {

class IEventLoop {
 public:
  virtual ~IEventLoop() = default;
  // Monotonic milliseconds; never wraps.
  virtual int64_t NowMs() const = 0;
  // Handle everything that is pending, without blocking.
  virtual void ProcessMessages() = 0;
  // Sleep until a message arrives or the clock reaches untilMs, then handle
  // what arrived. Never spins.
  virtual void WaitForMessages(int64_t untilMs) = 0;
};

// A timed wait: process messages until more than ms milliseconds have passed
// (messages are processed at least once), or until stop() turns true.
void WaitMs(IEventLoop& loop, int64_t ms, const std::function<bool()>& stop = {});

}  // namespace nocturne
