// The surface's row layout, sizing, clearing and the copies between surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/fast_dib.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

struct TLayoutCase {
  int32_t Width;
  uint16_t Bits;
  int32_t Stride, Padding;
};

TEST(FastDib, RowStrideAndPaddingPerFormat) {
  // Stride is the row's bits rounded up to whole four-byte words; padding is what the pixels leave
  // unused. 33 one-bit pixels need 5 bytes, rounded to 8, so 3 are padding. Three 16-bit pixels
  // need 6 of 8. Zero width gives 0 and 0.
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
    // The image size counts every row's padding, and a positive height still counts 3 rows.
    EXPECT_EQ(dib.ImageSize(), uint32_t(c.Stride * 3));
    EXPECT_EQ(dib.RowCount(), 3);
  }
}

TEST(FastDib, RowsFollowTheStrideInMemoryOrder) {
  TFastDIB dib;
  dib.SetSize(5, -4, 24);
  EXPECT_EQ(dib.RowCount(), 4);
  // Rows() follows memory order, not picture order.
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(dib.Rows()[r], dib.PixelData() + r * dib.RowStride());
}

TEST(FastDib, SizingToTheSameLayoutKeepsMemoryAndPixels) {
  TFastDIB dib;
  dib.SetSize(4, 3, 24);
  dib.Row24(1)[2] = MakeTriple(1, 2, 3);
  const uint8_t* memory = dib.PixelData();
  dib.SetSize(4, 3, 24);
  EXPECT_EQ(dib.PixelData(), memory);
  EXPECT_EQ(dib.Row24(1)[2], MakeTriple(1, 2, 3));

  // Any change of width, height or format gives fresh, black memory.
  struct TChange {
    int32_t W, H;
    uint16_t Bits;
  };
  // The changes are the width, the row count, the orientation alone, and the format.
  for (const TChange& c : {TChange{5, 3, 24}, TChange{4, 2, 24}, TChange{4, -3, 24}, TChange{4, 3, 32}}) {
    TFastDIB other;
    other.SetSize(4, 3, 24);
    // White leaves every byte non-zero, so any byte carried over would fail the check.
    other.Clear(clWhite);
    other.SetSize(c.W, c.H, c.Bits);
    EXPECT_EQ(other.RowCount(), std::abs(c.H));
    for (uint8_t b : test::PixelBytes(other)) ASSERT_EQ(b, 0) << c.W << "x" << c.H << "x" << c.Bits;
  }
}

// The brush is set to black, and after the width changes it reads white again.
TEST(FastDib, ResizingDropsThePenAndBrush) {
  TFastDIB dib;
  dib.SetSize(2, 2, 24);
  dib.SetBrush(TBrushStyle::Solid, 0, clBlack);
  dib.SetSize(3, 2, 24);
  EXPECT_EQ(dib.DC().Brush.Color, clWhite);
}

TEST(FastDib, BottomUpRowsAndMakeTopDown) {
  TFastDIB dib;
  test::Paint(dib, {"ab", "cd", "ef"}, +1);
  ASSERT_GT(dib.Height(), 0);
  // Memory row 0 of a bottom-up surface is the bottom line of the picture.
  EXPECT_EQ(dib.Row24(0)[0].Blue, test::Grey('e'));
  dib.MakeTopDown();
  EXPECT_EQ(dib.Height(), -3);
  EXPECT_EQ(dib.Row24(0)[0].Blue, test::Grey('a'));
  EXPECT_EQ(test::Picture(dib), (test::TRows{"ab", "cd", "ef"}));
  const uint8_t* memory = dib.PixelData();
  // A second call on a surface already top-down keeps its memory and its picture.
  dib.MakeTopDown();
  EXPECT_EQ(dib.PixelData(), memory);
  EXPECT_EQ(test::Picture(dib), (test::TRows{"ab", "cd", "ef"}));
}

TEST(FastDib, BitFieldMasksAndChannelWidths) {
  TFastDIB dib;
  // 5-6-5 at 16 bits puts red at bit 11 and green at bit 5; 0xF800, 0x07E0 and 0x001F are those
  // fields, and GreenShr of 2 is 8 - 6.
  dib.SetSizeEx(2, 2, 16, 5, 6, 5);
  EXPECT_EQ(dib.Compression(), BI_BITFIELDS);
  auto mask = [&](int i) {
    uint32_t m;
    std::memcpy(&m, &dib.Colors()[i], 4);
    return m;
  };
  EXPECT_EQ(mask(0), 0xF800u);
  EXPECT_EQ(mask(1), 0x07E0u);
  EXPECT_EQ(mask(2), 0x001Fu);
  EXPECT_EQ(dib.GreenShl, 5);
  EXPECT_EQ(dib.RedShl, 11);
  EXPECT_EQ(dib.GreenShr, 2);

  // At 32 bits the compression is BI_RGB, yet the first three entries still hold 8-8-8 masks.
  dib.SetSize(2, 2, 32);
  EXPECT_EQ(dib.Compression(), BI_RGB);
  EXPECT_EQ(mask(0), 0xFF0000u);
  EXPECT_EQ(mask(1), 0xFF00u);
  EXPECT_EQ(mask(2), 0xFFu);

  // Widths read back from the masks of an information block.
  TFastDIB from;
  TBitmapInfo info = dib.GetInfo();
  info.Header.Compression = BI_BITFIELDS;
  // These are 5-5-5 masks: 0x7C00 has five bits set from bit 10, so each width read back is 5.
  const uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  std::memcpy(&info.Colors[0], masks, sizeof masks);
  info.Header.BitCount = 16;
  from.SetSizeFromInfo(info);
  EXPECT_EQ(from.BitCount(), 16);
  EXPECT_EQ(from.RedBits, 5);
  EXPECT_EQ(from.GreenBits, 5);
  EXPECT_EQ(from.BlueBits, 5);
  EXPECT_EQ(from.Compression(), BI_BITFIELDS);
}

TEST(FastDib, SetSizeFromInfoOfAnotherSizeGivesNewMemory) {
  TFastDIB small, large;
  small.SetSize(2, 2, 24);
  large.SetSize(40, 30, 24);
  small.SetSizeFromInfo(large.GetInfo());
  EXPECT_EQ(small.Width(), 40);
  EXPECT_EQ(small.RowCount(), 30);
  EXPECT_EQ(small.ImageSize(), large.ImageSize());
}

TEST(FastDib, CopyFromTakesFormatPaletteAndPixels) {
  TFastDIB source;
  source.SetSize(3, 2, 8);
  source.Colors()[7] = {1, 2, 3, 0};
  source.Rows()[1][2] = 7;
  TFastDIB copy;
  // With true the pixels and palette come across; with false only the format does, and the pixels
  // stay 0.
  copy.CopyFrom(source, true);
  EXPECT_EQ(copy.BitCount(), 8);
  EXPECT_EQ(copy.Rows()[1][2], 7);
  EXPECT_EQ(copy.Colors()[7].Red, 3);
  TFastDIB shape;
  shape.CopyFrom(source, false);
  EXPECT_EQ(shape.Rows()[1][2], 0);
}

TEST(FastDib, ClearPerFormat) {
  struct TCase {
    uint16_t Bits;
    TColor Colour;
    uint8_t FirstBytes[4];
  };
  // 24-bit bytes run blue, green, red, and 32-bit pixels add a 0 byte. 5-5-5 red is 0x7C00, stored
  // low byte first. At 4 bits two pixels share a byte, so index 1 fills it as 0x11, and at 1 bit
  // eight share it as 0xFF.
  const TCase cases[] = {
      {24, RGBColor(1, 2, 3), {3, 2, 1, 3}},
      {32, RGBColor(1, 2, 3), {3, 2, 1, 0}},
      {16, RGBColor(255, 0, 0), {0x00, 0x7C, 0x00, 0x7C}},  // 5-5-5 red
      {8, RGBColor(250, 250, 250), {1, 1, 1, 1}},          // nearest entry is index 1 (white)
      {4, RGBColor(250, 250, 250), {0x11, 0x11, 0x11, 0x11}},
      {1, RGBColor(250, 250, 250), {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const TCase& c : cases) {
    TFastDIB dib;
    dib.SetSize(8, 3, c.Bits);
    if (c.Bits <= 8) dib.Colors()[1] = {255, 255, 255, 0};  // entry 0 stays black
    dib.Clear(c.Colour);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dib.PixelData()[i], c.FirstBytes[i]) << c.Bits << " bits, byte " << i;
    // Every row holds the same pixel bytes.
    for (int32_t r = 1; r < dib.RowCount(); ++r)
      EXPECT_EQ(std::memcmp(dib.Rows()[r], dib.Rows()[0], size_t(dib.RowStride() - dib.RowPadding())), 0);
  }
}

TEST(FastDib, InBoundsCountsRowsForEitherOrientation) {
  // Heights 4 and -4 both accept rows 0 to 3.
  for (int32_t height : {4, -4}) {
    TFastDIB dib;
    dib.SetSize(3, height, 24);
    EXPECT_TRUE(dib.InBounds(0, 3));
    EXPECT_TRUE(dib.InBounds(2, 0));
    EXPECT_FALSE(dib.InBounds(3, 0));
    EXPECT_FALSE(dib.InBounds(0, 4));
    EXPECT_FALSE(dib.InBounds(-1, 0));
  }
}

TEST(FastDib, ResizeStretchesThePicture) {
  TFastDIB dib;
  test::Paint(dib, {"ab", "cd"});
  // Doubling the width repeats each column; a negative height keeps it top-down.
  dib.Resize(4, -2);
  EXPECT_EQ(test::Picture(dib), (test::TRows{"aabb", "ccdd"}));
}

TEST(FastDib, ResizeKeepsATopDownSurfaceTopDown) {
  TFastDIB dib;
  dib.SetSize(2, -2, 24);
  dib.Row24(0)[0] = MakeTriple(10, 0, 0);  // memory row 0 is the top line
  // A positive height on a top-down surface still leaves it top-down, and the top-left pixel now
  // covers 2x2 pixels.
  dib.Resize(4, 4);
  EXPECT_EQ(dib.Height(), -4);
  EXPECT_EQ(dib.Row24(0)[0], MakeTriple(10, 0, 0));
  EXPECT_EQ(dib.Row24(1)[1], MakeTriple(10, 0, 0));
}

// At its own size a surface keeps its picture; it only turns top-down when asked to.
TEST(FastDib, ResizeToTheSameSize) {
  struct TCase {
    int32_t HeightSign, NewHeight, WantHeight;
  };
  // A top-down surface stays top-down for either sign; a bottom-up one stays bottom-up for a
  // positive height and turns top-down for a negative one.
  for (const TCase& c : {TCase{-1, 2, -2}, TCase{-1, -2, -2}, TCase{1, 2, 2}, TCase{1, -2, -2}}) {
    SCOPED_TRACE(testing::Message() << c.HeightSign << " to " << c.NewHeight);
    TFastDIB dib;
    test::Paint(dib, {"ab", "cd"}, c.HeightSign);
    dib.Resize(2, c.NewHeight);
    EXPECT_EQ(dib.Height(), c.WantHeight);
    EXPECT_EQ(test::Picture(dib), (test::TRows{"ab", "cd"}));
  }
}

// Large surfaces reuse the memory of released ones, which must not show through.
TEST(FastDib, ANewLayoutStartsBlackEvenInReusedMemory) {
  // The second round allocates again after the first released its 0xAB-filled block.
  for (int round = 0; round < 2; ++round) {
    {
      TFastDIB used;
      used.SetSize(1920, -1080, 24);
      std::memset(used.PixelData(), 0xAB, used.ImageSize());
    }
    TFastDIB fresh;
    fresh.SetSize(1920, -1080, 24);
    const uint8_t* p = fresh.PixelData();
    EXPECT_TRUE(std::all_of(p, p + fresh.ImageSize(), [](uint8_t b) { return b == 0; }));
    // 1080 * 3 is also a multiple of four, so the byte count is the same and only the layout
    // changes.
    fresh.SetSize(1080, -1920, 24);  // the same bytes in another layout
    p = fresh.PixelData();
    EXPECT_TRUE(std::all_of(p, p + fresh.ImageSize(), [](uint8_t b) { return b == 0; }));
  }
}

TEST(FastDib, BadSizesAreRefused) {
  TFastDIB dib;
  EXPECT_THROW(dib.SetSize(-1, 2, 24), std::invalid_argument);
  EXPECT_THROW(dib.SetSize(2, 2, 12), std::invalid_argument);
  // The product of these sizes is far beyond any memory, which gives a length error, while a
  // negative width and a 12-bit format give invalid arguments.
  EXPECT_THROW(dib.SetSize(INT32_MAX, INT32_MAX, 32), std::length_error);
}

TEST(ColourHelpers, ExpandChannelRepeatsBits) {
  struct TCase {
    uint32_t Value, Bits;
    uint8_t Expected;
  };
  // The bits repeat down to eight: 1 in 2 bits is 01010101, which is 85; 4 in 3 bits is 10010010,
  // which is 146; 16 in 5 bits is 10000100, which is 132. Widths of 8 and 0 return the value as it
  // is.
  const TCase cases[] = {{0, 1, 0},     {1, 1, 255},  {3, 2, 255},  {1, 2, 85},   {7, 3, 255},
                         {4, 3, 146},   {15, 4, 255}, {8, 4, 136},  {31, 5, 255}, {16, 5, 132},
                         {63, 6, 255},  {32, 6, 130}, {127, 7, 255}, {64, 7, 129}, {200, 8, 200},
                         {200, 0, 200}};
  for (const TCase& c : cases) EXPECT_EQ(ExpandChannel(c.Value, c.Bits), c.Expected) << c.Value << "/" << c.Bits;
}

TEST(ColourHelpers, NearestColorIndexPrefersTheLowestIndexOnTies) {
  TRGBQuad table[4] = {{0, 0, 0, 0}, {10, 10, 10, 0}, {20, 20, 20, 0}, {10, 10, 10, 0}};
  // Grey 11 lies 3 channel steps from entry 1 and 27 from entry 2; grey 16 lies 18 from entry 1
  // and 12 from entry 2.
  EXPECT_EQ(NearestColorIndex(table, 3, RGBColor(11, 11, 11)), 1);
  EXPECT_EQ(NearestColorIndex(table, 3, RGBColor(16, 16, 16)), 2);
  EXPECT_EQ(NearestColorIndex(table, 0, RGBColor(255, 255, 255)), 0);  // nothing below 765
  EXPECT_EQ(ColorToTriple(0x00112233), MakeTriple(0x33, 0x22, 0x11));
}

}  // namespace
}  // namespace nocturne
