#pragma once
// Shuffling lists of millions, for the effects that place every pixel of the
// screen in random order (the displacement and the fragmentation). The draws
// and swaps are exactly those of Shuffle, so a seed replays the same
// transition; only the waiting differs: the generator steps in a local copy,
// where they inline, and the items a few swaps ahead are fetched early, so
// that the random reads of a list far larger than the cache overlap.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "base/random.h"

namespace nocturne {

template <class T>
void ShuffleLarge(std::span<T> items) {
  constexpr int32_t kAhead = 8;
  const auto count = int32_t(items.size());
  TRandom random(ProgramRandom().GetSeed());
  int32_t next[kAhead] = {};  // the partners of items i .. i + kAhead - 1, drawn in order
  for (int32_t k = 0; k < kAhead && k < count; ++k) {
    next[k] = random.Random(count);
    __builtin_prefetch(&items[size_t(next[k])], 1);
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = next[i % kAhead];
    if (i + kAhead < count) {
      next[i % kAhead] = random.Random(count);
      __builtin_prefetch(&items[size_t(next[i % kAhead])], 1);
    }
    std::swap(items[size_t(i)], items[size_t(j)]);
  }
  ProgramRandom().SetSeed(random.GetSeed());
}

}  // namespace nocturne
