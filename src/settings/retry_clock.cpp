/*
 * Supplies the real clock for the bounded file retries, the retry loop itself and the test for
 * errors that may pass by themselves. RetryFor5000Ms reads the time and sleeps only through the
 * TRetryClock it is given, so the whole loop can run on a virtual clock.
 */
#include "settings/retry_clock.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace nocturne {

TRetryClock TRetryClock::System() {
  return {
      [] {
        using namespace std::chrono;
        return int64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      },
      [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
  };
}

bool RetryFor5000Ms(const TRetryClock& clock, const std::function<bool()>& attempt,
                    const std::function<bool()>& shouldRetry) {
  const int64_t start = clock.NowMs();
  for (;;) {
    if (attempt()) return true;
    if (shouldRetry && !shouldRetry()) return false;
    // The time is checked only after a failed attempt, so attempt always runs at least once. With
    // instant attempts on a virtual clock, attempts fall at 0, 50, … 5000 and 5050 ms, 102 in all;
    // 5000 ms is not yet over the limit.
    if (clock.NowMs() - start > kFileRetryMs) return false;
    clock.SleepMs(kFileRetryPauseMs);
  }
}

bool ErrorMayClear(int error) {
  switch (error) {
    case EINTR:
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOLCK:
      return true;
    default:
      return false;
  }
}

}  // namespace nocturne
