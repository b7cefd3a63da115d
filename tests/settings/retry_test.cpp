/*
 * Tests retrying on a virtual clock. RetryFor5000Ms is expected to call its attempt until it
 * succeeds, until the retry check refuses, or until the virtual time passes kFileRetryMs.
 * ErrorMayClear is expected to sort errno values into passing trouble and lasting trouble.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "settings/retry_clock.h"

namespace nocturne {
namespace {

TEST(RetryFor5000Ms, StopsOnSuccessOnARefusalOrAfter5000Ms) {
  const struct {
    const char* name;
    int succeedOnAttempt;  // 0: never
    bool retryable;
    bool result;
    int attempts;
  } cases[] = {
      {"first try", 1, true, true, 1},
      {"third try", 3, true, true, 3},
      {"never", 0, true, false, 1 + int(kFileRetryMs / kFileRetryPauseMs) + 1},
      {"not worth retrying", 0, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t now = 0;
    int64_t slept = 0;
    // Sleeping only moves the virtual now forward, so no real time passes, and slept sums every
    // pause.
    const TRetryClock clock{[&] { return now; }, [&](int64_t ms) { now += ms, slept += ms; }};
    int attempts = 0;
    // The attempt succeeds only when the raised count equals succeedOnAttempt, so 0 never matches.
    const bool result = RetryFor5000Ms(
        clock, [&] { return ++attempts == c.succeedOnAttempt; }, [&] { return c.retryable; });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(attempts, c.attempts);
    // A retryable failure must have waited past the whole limit before giving up.
    if (!c.result && c.retryable) {
      EXPECT_GT(slept, kFileRetryMs);
    }
  }
}

TEST(ErrorMayClear, OnlyPassingTroubleIsWorthWaitingFor) {
  const struct {
    int error;
    bool mayClear;
  } cases[] = {
      {EACCES, false}, {EPERM, false},  {EROFS, false},  {ENOSPC, false}, {EDQUOT, false},
      {ENOENT, false}, {EISDIR, false}, {ENOTDIR, false}, {0, false},
      {EINTR, true},   {EAGAIN, true},  {EBUSY, true},   {EMFILE, true},  {ENFILE, true},
  };
  // The errno value is streamed so that a failure names it.
  for (const auto& c : cases) EXPECT_EQ(ErrorMayClear(c.error), c.mayClear) << c.error;
}

}  // namespace
}  // namespace nocturne
