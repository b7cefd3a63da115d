#pragma once
// The program's one random generator: a 32-bit linear congruential generator
// (seed * 134775813 + 1). Game, effect, archive and member choices and the
// randomness inside effects all draw from it, so a fixed seed replays a run.
#include <cstdint>
#include <span>
#include <utility>

namespace nocturne {

class TRandom {
 public:
  explicit TRandom(uint32_t seed = 0) : Seed(seed) {}
  void SetSeed(uint32_t seed) { Seed = seed; }
  uint32_t GetSeed() const { return Seed; }
  void Randomize();  // seeds from the monotonic clock's nanoseconds

  // A draw in 0 .. n-1: the high 32 bits of n * seed. 0 for n <= 0.
  int32_t Random(int32_t n) {
    Seed = Seed * 134775813u + 1u;
    if (n <= 0) return 0;
    return int32_t((uint64_t(uint32_t(n)) * Seed) >> 32);
  }

 private:
  uint32_t Seed;
};

// The generator every part of the program shares.
TRandom& ProgramRandom();
inline int32_t Random(int32_t n) { return ProgramRandom().Random(n); }

// Shuffles in place with the program's generator: for every index i in turn,
// item i changes places with item Random(count). Effects that place pieces
// in random order rely on this exact sequence of draws.
template <class T>
void Shuffle(std::span<T> items) {
  const auto count = int32_t(items.size());
  for (int32_t i = 0; i < count; ++i) std::swap(items[size_t(i)], items[size_t(Random(count))]);
}

}  // namespace nocturne
