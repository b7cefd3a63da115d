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

void PlainSmoothRotate(const TFastDIB& source, TFastDIB& destination, double angle) {
  const double radians = std::numbers::pi * angle / 180.0;
  const int64_t cosine = int32_t(std::nearbyint(std::cos(radians) * 65536.0));
  const int64_t sine = int32_t(std::nearbyint(std::sin(radians) * 65536.0));
  const int32_t cx = destination.Width() / 2, cy = destination.RowCount() / 2;
  const int64_t sw = source.Width(), sh = source.RowCount();
  for (int32_t j = 0; j < destination.RowCount(); ++j)
    for (int32_t i = 0; i < destination.Width(); ++i) {
      const int64_t dx = int64_t(i) - cx, dy = int64_t(j) - cy;
      const int64_t sx = int64_t(cx) * 65536 + cosine * dx - sine * dy + (sw - destination.Width()) * 65536 / 2;
      const int64_t sy = int64_t(cy) * 65536 + sine * dx + cosine * dy + (sh - destination.RowCount()) * 65536 / 2;
      const int64_t x = sx >> 16, y = sy >> 16;
      if (x < -1 || y < -1 || x >= sw || y >= sh) continue;
      const int64_t fx = sx & 0xFFFF, fy = sy & 0xFFFF;
      const uint8_t* here = destination.Rows()[j] + 3 * i;
      auto at = [&](int64_t px, int64_t py, int k) -> int64_t {
        return px >= 0 && py >= 0 && px < sw && py < sh ? source.Rows()[py][3 * px + k] : here[k];
      };
      uint8_t result[3];
      for (int k = 0; k < 3; ++k) {
        const int64_t top = at(x, y, k) + (((at(x + 1, y, k) - at(x, y, k)) * fx) >> 16);
        const int64_t bottom = at(x, y + 1, k) + (((at(x + 1, y + 1, k) - at(x, y + 1, k)) * fx) >> 16);
        result[k] = uint8_t(top + (((bottom - top) * fy) >> 16));
      }
      for (int k = 0; k < 3; ++k) destination.Rows()[j][3 * i + k] = result[k];
    }
}

TEST(Rotate, SmoothMatchesThePlainMix) {
  struct TSize {
    int32_t Width, Height;
  };
  const TSize sizes[][2] = {{{9, 7}, {9, 7}}, {{20, 11}, {15, 24}}, {{1, 1}, {4, 4}}, {{30, 30}, {30, 30}}};
  for (const auto& [from, to] : sizes)
    for (const double angle : {0.0, 33.0, 90.0, -17.5, 180.0, 271.0}) {
      TFastDIB source, fast, plain;
      test::Noise(source, from.Width, from.Height, 3);
      test::Noise(fast, to.Width, to.Height, 4);
      test::Noise(plain, to.Width, to.Height, 4);
      RotateAngle(source, fast, true, angle);
      PlainSmoothRotate(source, plain, angle);
      ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
          << from.Width << "x" << from.Height << " into " << to.Width << "x" << to.Height << " angle " << angle;
    }
}

}  // namespace
}  // namespace nocturne
