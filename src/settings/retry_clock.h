#pragma once
// The clock and sleep behind the store's and the log's bounded retries. Tests
// pass a virtual one so a locked file costs no real seconds.
#include <cstdint>
#include <functional>

namespace nocturne {

struct TRetryClock {
  std::function<int64_t()> NowMs;         // monotonic milliseconds
  std::function<void(int64_t)> SleepMs;  // pause between two attempts

  // steady_clock and a real sleep.
  static TRetryClock System();
};

// How long a locked or unreadable file is tried again before giving up.
constexpr int64_t kFileRetryMs = 5000;
// Pause between two attempts; short, so a briefly held file costs little.
constexpr int64_t kFileRetryPauseMs = 50;

// Calls attempt() until it returns true or more than kFileRetryMs have passed
// since the first call; shouldRetry() decides after each failure whether
// another attempt makes sense at all. Returns the last result of attempt().
bool RetryFor5000Ms(const TRetryClock& clock, const std::function<bool()>& attempt,
                    const std::function<bool()>& shouldRetry = {});

// True for the errors of opening, reading or writing a file that can pass
// by themselves (interrupted, busy, out of descriptors or memory). Access
// denied, a read-only file system and a full disk stay until someone acts:
// no lock of another reader stands behind them here.
bool ErrorMayClear(int error);

}  // namespace nocturne
