#pragma once
// A virtual clock with scripted events, standing in for the Qt event loop
// where real time is not the point (headless tests, the transition
// workbench). Time only moves when a wait asks for it, so every run is
// exactly repeatable.
#include <cstdint>
#include <functional>
#include <map>

#include "platform/event_loop.h"

namespace nocturne {

class TVirtualEventLoop final : public IEventLoop {
 public:
  int64_t NowMs() const override { return Now; }

  void ProcessMessages() override {
    ++ProcessCalls;
    Now += CostPerProcess;
    RunDue();
  }

  // Jumps to the next scheduled event or to the deadline, whichever is first.
  void WaitForMessages(int64_t untilMs) override {
    ++WaitCalls;
    int64_t next = untilMs;
    if (!Events.empty() && Events.begin()->first < next) next = Events.begin()->first;
    if (next > Now) Now = next;
    RunDue();
  }

  // Runs fn when the clock first reaches at (inside whatever wait is running).
  void At(int64_t at, std::function<void()> fn) { Events.emplace(at, std::move(fn)); }
  void After(int64_t delay, std::function<void()> fn) { At(Now + delay, std::move(fn)); }
  void Advance(int64_t ms) {
    Now += ms;
    RunDue();
  }
  bool HasPending() const { return !Events.empty(); }

  int64_t Now = 1000;
  int64_t CostPerProcess = 0;  // virtual ms that one ProcessMessages takes
  int ProcessCalls = 0;
  int WaitCalls = 0;

 private:
  void RunDue() {
    while (!Events.empty() && Events.begin()->first <= Now) {
      auto fn = std::move(Events.begin()->second);
      Events.erase(Events.begin());
      fn();  // may schedule more events or start nested waits
    }
  }
  std::multimap<int64_t, std::function<void()>> Events;
};

}  // namespace nocturne
