// The surface's row layout, sizing, clearing and the copies between surfaces.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/bitmap.h"
#include "gfx/fast_dib.h"

namespace nocturne {
namespace {

struct TLayoutCase {
  int32_t Width;
  uint16_t Bits;
  int32_t Stride, Padding;
};

TEST(FastDib, RowStrideAndPaddingPerFormat) {
  const TLayoutCase cases[] = {
      {1, 1, 4, 3},   {8, 1, 4, 3},   {33, 1, 8, 3},  {1, 4, 4, 3},  {9, 4, 8, 3},  {1, 8, 4, 3},
      {5, 8, 8, 3},   {1, 16, 4, 2},  {2, 16, 4, 0},  {3, 16, 8, 2}, {1, 24, 4, 1}, {3, 24, 12, 3},
      {4, 24, 12, 0}, {1, 32, 4, 0},  {7, 32, 28, 0}, {0, 24, 0, 0},
  };
  for (const TLayoutCase& c : cases) {
    TFastDIB dib;
    dib.SetSize(c.Width, 3, c.Bits);
    EXPECT_EQ(dib.RowStride(), c.Stride) << c.Width << "x" << c.Bits;
    EXPECT_EQ(dib.RowPadding(), c.Padding) << c.Width << "x" << c.Bits;
    EXPECT_EQ(dib.ImageSize(), uint32_t(c.Stride * 3));
    EXPECT_EQ(dib.RowCount(), 3);
  }
}

TEST(FastDib, RowsFollowTheStrideInMemoryOrder) {
  TFastDIB dib;
  dib.SetSize(5, -4, 24);
  EXPECT_EQ(dib.RowCount(), 4);
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(dib.Rows()[r], dib.PixelData() + r * dib.RowStride());
}

}  // namespace
}  // namespace nocturne
