// 3-byte pixels in reverse order, in two plain passes that the compiler
// vectorises where one would not: the row's bytes reversed, which turns the
// pixels round but also their channels, then the first and last channel of
// every pixel swapped back.
#include <utility>

#include "gfx/cpu_features.h"
#include "gfx/pixel_rows.h"

namespace nocturne::pixels {

namespace {

[[gnu::always_inline]] inline void SwapOuterChannels(uint8_t* row, int32_t count) {
  for (int32_t i = 0; i < count; ++i) std::swap(row[3 * i], row[3 * i + 2]);
}

}  // namespace

void CopyTriplesReversed(uint8_t* target, const uint8_t* source, int32_t count) {
  cpu::RunVectorised(
      [](uint8_t* __restrict target, const uint8_t* __restrict source, int32_t count) {
        const int32_t bytes = 3 * count;
        for (int32_t b = 0; b < bytes; ++b) target[b] = source[bytes - 1 - b];
        SwapOuterChannels(target, count);
      },
      target, source, count);
}

void ReverseTriples(uint8_t* row, int32_t count) {
  cpu::RunVectorised(
      [](uint8_t* row, int32_t count) {
        const int32_t bytes = 3 * count;
        for (int32_t b = 0; b < bytes / 2; ++b) std::swap(row[b], row[bytes - 1 - b]);
        SwapOuterChannels(row, count);
      },
      row, count);
}

}  // namespace nocturne::pixels
