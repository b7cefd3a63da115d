/*
 * Seeds the generator from the monotonic clock and holds the one generator all callers share.
 */
#include "base/random.h"

#include <ctime>

namespace nocturne {

void TRandom::Randomize() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  Seed = uint32_t(uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec));
}

TRandom& ProgramRandom() {
  static TRandom generator;
  return generator;
}

}  // namespace nocturne
