// The generator's exact sequence, from known seeds worked out by hand
// (seed := seed * 134775813 + 1 modulo 2^32; a draw below n is the high 32
// bits of n * seed). Every replayed run and every seeded test relies on it,
// so a wrong constant must not pass unnoticed.
#include "base/random.h"

#include <gtest/gtest.h>

namespace nocturne {
namespace {

TEST(ProgramRandomGenerator, KnownSeedsGiveKnownSeedsAndDraws) {
  const struct {
    uint32_t seed;
    int32_t n;
    uint32_t nextSeed;
    int32_t draw;
  } cases[] = {
      {0, 100, 0x00000001, 0},
      {1, 100, 0x08088406, 3},
      {12345, 1000, 0x62A6551E, 385},
      {0xFFFFFFFF, 7, 0xF7F77BFC, 6},                   // the product wraps around
      {0x80000000, 0x7FFFFFFF, 0x80000001, 0x3FFFFFFF},  // the largest n
      {42, 1, 0x5165A8D3, 0},
      {42, 0, 0x5165A8D3, 0},   // no range: 0, the seed still moves
      {42, -5, 0x5165A8D3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    TRandom random(c.seed);
    EXPECT_EQ(random.Random(c.n), c.draw);
    EXPECT_EQ(random.GetSeed(), c.nextSeed);
  }
}

TEST(ProgramRandomGenerator, ASequenceOfDraws) {
  TRandom random(2024);
  const int32_t expected[] = {3, 1, 0, 3, 1};
  for (int32_t draw : expected) EXPECT_EQ(random.Random(6), draw);
  EXPECT_EQ(random.GetSeed(), 1326370325u);
}

}  // namespace
}  // namespace nocturne
