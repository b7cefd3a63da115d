// Saturation through its folded table and its vector paths against the
// per-channel arithmetic, over random pixels and amounts from grey to far
// beyond double strength, on rows narrower and wider than a vector step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gfx/filters.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

// Channel sum 300 with c = 200 and amount 128 gives level 101, grey 101 - 50 = 51 and own (201 *
// 128) >> 8 = 100, so the result is 151; amount 0 turns every channel into level plus one.
uint8_t PlainChannel(uint8_t c, int32_t sum, int32_t amount) {
  const int32_t level = sum / 3 + 1;
  const int32_t grey = level - ((level * amount) >> 8);
  // The cast to 16 bits makes negative and huge products wrap before the clamp: amount -1 with c
  // below 255 gives -1, which becomes 65535 and clamps to 255. The code under test must give the
  // same bytes.
  const auto own = uint16_t(((c + 1) * amount) >> 8);
  return uint8_t(std::clamp(int32_t(own) + grey, 0, 255));
}

TEST(Saturation, MatchesThePerChannelArithmetic) {
  // 64 * 3 + 5 leaves five pixels past a multiple of 64.
  for (const int32_t width : {61, 64 * 3 + 5})
    for (const uint16_t bits : {24, 32})
      for (const int32_t amount : {0, 1, 100, 255, 256, 257, 512, 1000, -1, -300, 70000, 1 << 22}) {
        TFastDIB dib, before;
        // Each width, format and amount gets its own noise; negative sums wrap in the cast.
        test::Noise(before, width, 7, uint32_t(amount + bits + width));
        // A negative height makes memory row y picture row y, the same as in the reference.
        dib.SetSize(width, -7, bits);
        const int32_t bytes = bits / 8;
        for (int32_t y = 0; y < 7; ++y)
          for (int32_t x = 0; x < width; ++x) {
            std::memcpy(dib.Rows()[y] + x * bytes, &before.Row24(y)[x], 3);
            // The fourth byte of a 32-bit pixel is marked with its column, so the check below sees
            // whether it was kept.
            if (bytes == 4) dib.Rows()[y][x * 4 + 3] = uint8_t(x);
          }
        Saturation(dib, amount);
        for (int32_t y = 0; y < 7; ++y)
          for (int32_t x = 0; x < width; ++x) {
            const PixelTriple p = before.Row24(y)[x];
            const int32_t sum = p.Blue + p.Green + p.Red;
            const uint8_t *out = dib.Rows()[y] + x * bytes;
            const uint8_t expected[3] = {PlainChannel(p.Blue, sum, amount), PlainChannel(p.Green, sum, amount),
                                         PlainChannel(p.Red, sum, amount)};
            ASSERT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(expected, expected + 3))
                << width << " wide, " << bits << " bits, amount " << amount << " at " << x << "," << y;
            if (bytes == 4) {
              ASSERT_EQ(out[3], uint8_t(x));
            }
          }
      }
}

}  // namespace
}  // namespace nocturne
