// Mirrored copies of 24-bit rows reverse the bytes and swap the channels back,
// in vector steps; every width around the step sizes must give the plain
// pixel-by-pixel mirror.
#include <gtest/gtest.h>

#include "gfx/filters.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

const int32_t kWidths[] = {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 64, 65, 100};

TEST(Mirror, FlipHorizontalTurnsEveryRowRound) {
  for (const int32_t w : kWidths) {
    TFastDIB source, flipped;
    test::Noise(source, w, 3, uint32_t(w));
    flipped.CopyFrom(source, true);
    FlipHorizontal(flipped);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(flipped.Row24(y)[x], source.Row24(y)[w - 1 - x]) << "width " << w << " at " << x << "," << y;
  }
}

TEST(Mirror, StretchRectWithANegativeWidthCopiesTurnedRound) {
  struct TCase {
    int32_t X, W, SrcX, SrcW;  // target and source extents along the row
  };
  for (const int32_t w : kWidths) {
    // Mirrored on the target side, on the source side, and partly clipped on the left and on the right.
    const TCase cases[] = {{w, -w, 0, w}, {0, w, w, -w}, {w - 5, -w, 0, w}, {w + 7, -w, 0, w}};
    for (const TCase& c : cases) {
      TFastDIB source, fast, plain;
      test::Noise(source, w, 2, uint32_t(w + 1));
      test::Noise(fast, w, 2, 9);
      test::Noise(plain, w, 2, 9);
      source.StretchRect(fast.DC(), c.X, 0, c.W, 2, c.SrcX, 0, c.SrcW, 2);
      // Target column t shows source column (mirror of t) when both lie inside.
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t t = 0; t < w; ++t) {
          const int32_t i = c.W < 0 ? c.X - 1 - t : t - c.X;
          const int32_t s = c.SrcW < 0 ? c.SrcX - 1 - i : c.SrcX + i;
          if (i >= 0 && i < w && s >= 0 && s < w) plain.Row24(y)[t] = source.Row24(y)[s];
        }
      ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain)) << "width " << w << " x " << c.X << " w " << c.W;
    }
  }
}

}  // namespace
}  // namespace nocturne
