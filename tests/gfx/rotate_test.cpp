// Smooth rotation takes a short way for points whose four neighbours lie
// inside the source; over random pictures and angles it must match the plain
// mix, which replaces a neighbour outside by what the destination shows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gfx/filters.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

// Cosine and sine are 16.16 fixed point, so 65536 stands for 1. Each destination pixel's offset
// from the destination centre is turned into the source. Half the difference in size is then
// added, which lines the two centres up. For example, with cosine 65536, sine 0 and equal sizes,
// sx is i * 65536, so x is i, fx is 0 and the pixel is copied as it is.
void PlainSmoothRotate(const TFastDIB& source, TFastDIB& destination, int64_t cosine, int64_t sine) {
  const int32_t cx = destination.Width() / 2, cy = destination.RowCount() / 2;
  const int64_t sw = source.Width(), sh = source.RowCount();
  for (int32_t j = 0; j < destination.RowCount(); ++j)
    for (int32_t i = 0; i < destination.Width(); ++i) {
      const int64_t dx = int64_t(i) - cx, dy = int64_t(j) - cy;
      const int64_t sx = int64_t(cx) * 65536 + cosine * dx - sine * dy + (sw - destination.Width()) * 65536 / 2;
      const int64_t sy = int64_t(cy) * 65536 + sine * dx + cosine * dy + (sh - destination.RowCount()) * 65536 / 2;
      const int64_t x = sx >> 16, y = sy >> 16;
      // A point at -1 on either axis is still mixed, because its right or lower neighbour can lie
      // inside the source; any point further out leaves the destination pixel untouched.
      if (x < -1 || y < -1 || x >= sw || y >= sh) continue;
      // The shifts above floor toward minus infinity, so the low 16 bits are always the fraction
      // to the right or below: sx = -0x8000 gives x = -1 and fx = 0x8000.
      const int64_t fx = sx & 0xFFFF, fy = sy & 0xFFFF;
      const uint8_t* here = destination.Rows()[j] + 3 * i;
      // A neighbour outside the source takes the same channel of the destination pixel being
      // replaced, so edges blend into what the destination already shows.
      auto at = [&](int64_t px, int64_t py, int k) -> int64_t {
        return px >= 0 && py >= 0 && px < sw && py < sh ? source.Rows()[py][3 * px + k] : here[k];
      };
      uint8_t result[3];
      for (int k = 0; k < 3; ++k) {
        // Mixes along the row, with the shift flooring negative steps: left 100, right 50 and fx
        // 0x8000 give (-50 * 32768) >> 16 = -25, so top is 75.
        const int64_t top = at(x, y, k) + (((at(x + 1, y, k) - at(x, y, k)) * fx) >> 16);
        const int64_t bottom = at(x, y + 1, k) + (((at(x + 1, y + 1, k) - at(x, y + 1, k)) * fx) >> 16);
        result[k] = uint8_t(top + (((bottom - top) * fy) >> 16));
      }
      for (int k = 0; k < 3; ++k) destination.Rows()[j][3 * i + k] = result[k];
    }
}

// Degrees become 16.16 values rounded to nearest: 90 degrees gives a cosine of about 6e-17, which
// rounds to 0, and a sine of 65536.
void PlainSmoothRotate(const TFastDIB& source, TFastDIB& destination, double angle) {
  const double radians = std::numbers::pi * angle / 180.0;
  const int64_t cosine = int32_t(std::nearbyint(std::cos(radians) * 65536.0));
  const int64_t sine = int32_t(std::nearbyint(std::sin(radians) * 65536.0));
  PlainSmoothRotate(source, destination, cosine, sine);
}

// A 1x1 source into a 4x4 destination leaves most points outside, so much of the comparison rests
// on untouched noise.
TEST(Rotate, SmoothMatchesThePlainMix) {
  struct TSize {
    int32_t Width, Height;
  };
  const TSize sizes[][2] = {{{9, 7}, {9, 7}}, {{20, 11}, {15, 24}}, {{1, 1}, {4, 4}}, {{30, 30}, {30, 30}}};
  for (const auto& [from, to] : sizes)
    for (const double angle : {0.0, 33.0, 90.0, -17.5, 180.0, 271.0}) {
      TFastDIB source, fast, plain;
      test::Noise(source, from.Width, from.Height, 3);
      // Both destinations get the same seed, so pixels left alone and neighbours taken from the
      // destination agree byte for byte.
      test::Noise(fast, to.Width, to.Height, 4);
      test::Noise(plain, to.Width, to.Height, 4);
      RotateAngle(source, fast, true, angle);
      PlainSmoothRotate(source, plain, angle);
      ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
          << from.Width << "x" << from.Height << " into " << to.Width << "x" << to.Height << " angle " << angle;
    }
}

// 24-bit pictures go in strips of columns: wide pictures cross strip ends,
// odd widths leave short tails, near-axis angles run along the source's last
// row and column, and scaled steps (a cosine beyond one) skip pixels.
TEST(Rotate, SmoothStripsMatchThePlainMix) {
  struct TCase {
    int32_t FromWidth, FromHeight, ToWidth, ToHeight, Cosine, Sine;
  };
  // 54963 and 35694 are about 0.839 and 0.545, near 33 degrees; 46341 is about 0.7071, so that
  // case is 45 degrees; 131072 and 16384 scale the step to two and to a quarter.
  const TCase cases[] = {
      {150, 97, 150, 97, 54963, 35694},   {150, 97, 150, 97, 65536, 0},      {150, 97, 150, 97, 65535, 572},
      {150, 97, 150, 97, 0, 65536},       {150, 97, 150, 97, -65536, -1},    {97, 150, 131, 67, 46341, -46341},
      {70, 130, 133, 67, 65536, 0},       {129, 5, 200, 9, 65536, 0},        {129, 5, 200, 9, 131072, 3},
      {64, 64, 257, 3, 16384, 0},         {300, 41, 77, 41, -65535, 300},    {8, 2, 73, 5, 65536, 1},
      {200, 120, 199, 121, 13, 65535},    {41, 300, 300, 41, 65536, -65536},
  };
  for (const TCase& c : cases) {
    TFastDIB source, fast, plain;
    test::Noise(source, c.FromWidth, c.FromHeight, 5);
    test::Noise(fast, c.ToWidth, c.ToHeight, 6);
    test::Noise(plain, c.ToWidth, c.ToHeight, 6);
    // The centre handed over is the one the plain mix works out from the destination size.
    Rotate(source, fast, c.ToWidth / 2, true, c.Cosine, c.Sine, c.ToHeight / 2);
    PlainSmoothRotate(source, plain, c.Cosine, c.Sine);
    ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
        << c.FromWidth << "x" << c.FromHeight << " into " << c.ToWidth << "x" << c.ToHeight << " cosine " << c.Cosine
        << " sine " << c.Sine;
  }
}

}  // namespace
}  // namespace nocturne
