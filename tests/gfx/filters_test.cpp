// The image filters: table values, in-place order, edges, and every format
// they claim, on tiny surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <functional>

#include "gfx/filters.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

using test::Paint;
using test::Picture;
using Rows = test::TRows;

// Amount 0 is the identity. Positive amounts push values away from 128: at 128 they become a
// threshold between 127 and 128, and at 300 a threshold between 0 and 1. Negative amounts pull
// values toward 128, and at -128 every entry is 128.
TEST(ColourFilters, ContrastTableValues) {
  struct TCase {
    int32_t Amount, Index;
    uint8_t Expected;
  };
  const TCase cases[] = {
      {0, 0, 0},       {0, 100, 100},   {0, 255, 255},  {128, 0, 0},    {128, 127, 0},   {128, 128, 255},
      {128, 255, 255}, {-128, 0, 128},  {-128, 255, 128}, {300, 0, 0},   {300, 1, 255}, {50, 49, 0},
      {50, 50, 0},     {50, 206, 255},  {50, 128, 128}, {-64, 0, 64},   {-64, 255, 191},
  };
  for (const TCase& c : cases) {
    // Each case starts from a zeroed table.
    TChannelTable table{};
    ContrastTable(c.Amount, table);
    EXPECT_EQ(table[size_t(c.Index)], c.Expected) << "amount " << c.Amount << " index " << c.Index;
  }
}

TEST(ColourFilters, RampTableLeavesTableWhenTheRangeIsEmptyOrBackwards) {
  TChannelTable table;
  table.fill(7);
  // When the first and last numbers are equal (10, 10) or reversed (10, 5), nothing is written and
  // every entry stays 7; running from 0 to 255 with values 0 to 255 makes the table the identity.
  RampTable(table, 10, 0, 255, 10);
  RampTable(table, 10, 0, 255, 5);
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](uint8_t v) { return v == 7; }));
  RampTable(table, 0, 0, 255, 255);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[128], 128);
  EXPECT_EQ(table[255], 255);
}

TEST(ColourFilters, ContrastUsesOneTablePerChannel) {
  TFastDIB dib;
  dib.SetSize(1, 1, 24);
  dib.Row24(0)[0] = MakeTriple(200, 100, 50);
  // Amounts go red, green, blue: red 200 with 128 becomes 255, green 100 with 0 stays 100, and
  // blue 50 with -128 becomes 128.
  Contrast(dib, 128, 0, -128);
  EXPECT_EQ(dib.Row24(0)[0], MakeTriple(255, 100, 128));

  // 32 bits: the fourth byte is not a channel.
  dib.SetSize(1, 1, 32);
  // In memory the order is blue, green, red: byte 0 (50) takes the blue amount and becomes 128,
  // byte 2 (200) takes the red amount and becomes 255, and byte 3 stays 77.
  const uint8_t pixel[4] = {50, 100, 200, 77};
  std::memcpy(dib.Rows()[0], pixel, 4);
  Contrast(dib, 128, 0, -128);
  EXPECT_EQ(dib.Rows()[0][0], 128);
  EXPECT_EQ(dib.Rows()[0][2], 255);
  EXPECT_EQ(dib.Rows()[0][3], 77);
}

// Every channel byte goes through its own table, on rows narrower and wider
// than a vector step and with all tables the same.
TEST(ColourFilters, ContrastOnWideRowsMatchesTheTables) {
  struct TCase {
    int32_t Red, Green, Blue;
  };
  // Widths of 1, 63, 64 and 197 pixels; the last amount case uses one value for all three
  // channels.
  for (const int32_t width : {1, 63, 64, 64 * 3 + 5})
    for (const TCase c : {TCase{40, -20, 10}, TCase{-100, 0, 200}, TCase{40, 40, 40}}) {
      TFastDIB dib, before;
      // The seed mixes the width and the red amount, so each case gets different noise.
      test::Noise(before, width, 3, uint32_t(width + c.Red));
      dib.CopyFrom(before, true);
      Contrast(dib, c.Red, c.Green, c.Blue);
      TChannelTable red{}, green{}, blue{};
      ContrastTable(c.Red, red), ContrastTable(c.Green, green), ContrastTable(c.Blue, blue);
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const PixelTriple p = before.Row24(y)[x];
          // Each pixel of the untouched copy is run through the three tables, and ASSERT ends the
          // test at the first mismatch.
          ASSERT_EQ(dib.Row24(y)[x], MakeTriple(red[p.Red], green[p.Green], blue[p.Blue]))
              << width << " wide, amounts " << c.Red << "," << c.Green << "," << c.Blue << " at " << x << "," << y;
        }
    }
}

TEST(ColourFilters, PaletteAnd16BitFormatsChangeThroughTables) {
  TFastDIB indexed;
  indexed.SetSize(2, 1, 8);
  // Palette entry fields run blue, green, red, here 50, 100 and 200.
  indexed.Colors()[3] = {50, 100, 200, 0};
  indexed.Rows()[0][0] = 3;
  // Contrast changes the palette, not the pixels: index 3 stays, blue 50 drops to 0 and red 200
  // rises to 255.
  Contrast(indexed, 128, 128, 128);
  EXPECT_EQ(indexed.Rows()[0][0], 3);
  EXPECT_EQ(indexed.Colors()[3].Blue, 0);
  EXPECT_EQ(indexed.Colors()[3].Red, 255);

  TFastDIB high;
  high.SetSizeEx(1, 1, 16, 5, 6, 5);
  // Red is 20 in 5 bits, green 10 in 6 bits and blue 31.
  reinterpret_cast<uint16_t*>(high.Rows()[0])[0] = uint16_t((20 << 11) | (10 << 5) | 31);
  Saturation(high, 256);  // each channel + 1: below the next 5- or 6-bit step, so unchanged
  EXPECT_EQ(reinterpret_cast<uint16_t*>(high.Rows()[0])[0], uint16_t((20 << 11) | (10 << 5) | 31));
  // Widened by repeating bits, red 20 is 165 and goes to 255 (31), green 10 is 40 and goes to 0,
  // and blue 31 is 255 and stays, which gives 31, 0, 31.
  Contrast(high, 128, 128, 128);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(high.Rows()[0])[0], uint16_t((31 << 11) | (0 << 5) | 31));
}

TEST(ColourFilters, SaturationEnds) {
  struct TCase {
    int32_t Amount;
    PixelTriple In, Out;
  };
  // Amount 256 raises each channel by one, capped at 255; amount 0 turns the pixel grey; amount
  // 512 moves green from 100 to 83 while 0 and 255 stay put.
  const TCase cases[] = {
      {256, MakeTriple(0, 100, 255), MakeTriple(1, 101, 255)},
      {0, MakeTriple(0, 100, 255), MakeTriple(119, 119, 119)},  // (0 + 100 + 255) div 3 + 1
      {0, MakeTriple(255, 255, 255), MakeTriple(255, 255, 255)},
      {512, MakeTriple(0, 100, 255), MakeTriple(0, 83, 255)},
  };
  for (const TCase& c : cases) {
    TFastDIB dib;
    dib.SetSize(1, 1, 24);
    dib.Row24(0)[0] = c.In;
    Saturation(dib, c.Amount);
    EXPECT_EQ(dib.Row24(0)[0], c.Out) << "amount " << c.Amount;
  }
}

// The spread filters written the plain way, in place, as the reference for the fast kernels.
void ReferenceSpread(TFastDIB& dib, int32_t r, const int32_t w[5], bool average) {
  // Pixels are updated one at a time in place, so rows above and pixels to the left have already
  // changed when later pixels read them; the fast kernels have to match that order.
  const int32_t width = dib.Width(), height = dib.RowCount();
  // Each corner sample sits r pixels away along both axes and is clamped to the edge; the 64-bit
  // sum keeps x + r from overflowing for any radius.
  auto clampTo = [](int64_t v, int32_t size) { return int32_t(std::clamp<int64_t>(v, 0, size - 1)); };
  // Weights that sum to zero divide by 1 instead.
  const int32_t sum = w[0] + w[1] + w[2] + w[3] + w[4] == 0 ? 1 : w[0] + w[1] + w[2] + w[3] + w[4];
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // A negative r puts l to the right of x and rr to its left, which swaps the corners.
      const int32_t l = clampTo(int64_t(x) - r, width), rr = clampTo(int64_t(x) + r, width);
      const int32_t t = clampTo(int64_t(y) - r, height), b = clampTo(int64_t(y) + r, height);
      uint8_t* c = dib.Rows()[y] + 3 * x;
      for (int k = 0; k < 3; ++k) {
        const int32_t tl = dib.Rows()[t][3 * l + k], tr = dib.Rows()[t][3 * rr + k];
        const int32_t bl = dib.Rows()[b][3 * l + k], br = dib.Rows()[b][3 * rr + k];
        // Average mode shifts the sum of the four corners right by 2. Weighted mode divides centre
        // plus corners by the weight sum, truncating toward zero, then limits the result to
        // 0..255. For example, weights {2,2,2,2,-3} with corners of 100 and a centre of 50 give
        // (800 - 150) / 5 = 130.
        c[k] = average ? uint8_t((tl + tr + bl + br) >> 2)
                       : uint8_t(std::clamp((w[4] * c[k] + w[0] * tl + w[1] * tr + w[2] * bl + w[3] * br) / sum, 0, 255));
      }
    }
}

TEST(SpreadFilters, MatchThePlainInPlaceComputation) {
  struct TCase {
    int32_t Weights[5];  // top-left, top-right, bottom-left, bottom-right, centre
    bool Average;
  };
  // The weight sums are 0 (average), 5, 4, -6 (a negative divisor), 5 and 0; the radii include 0,
  // 40 (past every size) and -3.
  const TCase cases[] = {
      {{0, 0, 0, 0, 0}, true},     {{2, 2, 2, 2, -3}, false}, {{2, 2, 2, 2, -4}, false},
      {{1, 1, 1, 1, -10}, false},  {{3, -1, 0, 2, 1}, false}, {{1, 1, -1, -1, 0}, false},
  };
  for (const TCase& c : cases)
    for (int32_t r : {0, 1, 2, 5, 11, 40, -3})
      for (const auto& [w, h] : {std::pair{23, 17}, std::pair{4, 9}, std::pair{1, 1}}) {
        TFastDIB fast, plain;
        // Both surfaces get the same seed and therefore the same noise.
        test::Noise(fast, w, h, uint32_t(r * 31 + w));
        test::Noise(plain, w, h, uint32_t(r * 31 + w));
        if (c.Average) {
          SpreadBlur(fast, r);
        } else {
          SpreadConvolve(fast, r, c.Weights[0], c.Weights[1], c.Weights[2], c.Weights[3], c.Weights[4]);
        }
        ReferenceSpread(plain, r, c.Weights, c.Average);
        ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
            << "r " << r << " size " << w << "x" << h << " weights " << c.Weights[0] << "," << c.Weights[4];
      }
}

TEST(SpreadFilters, GaussianBlurIsTheSpreadBlursOneAfterAnother) {
  // The passes overlap in the fast path, so amounts near and beyond the
  // picture's size and pictures in a single row or column matter.
  const int32_t none[5] = {};
  for (int32_t amount : {1, 2, 7, 30})
    for (const auto& [w, h] : {std::pair{23, 17}, std::pair{61, 40}, std::pair{4, 9}, std::pair{1, 1},
                               std::pair{40, 1}, std::pair{1, 33}, std::pair{70, 5}}) {
      TFastDIB fast, plain;
      test::Noise(fast, w, h, uint32_t(amount * 7 + w * h));
      test::Noise(plain, w, h, uint32_t(amount * 7 + w * h));
      GaussianBlur(fast, amount);
      // Amount 7 means radii 7, 6, down to 1, and each pass reads the previous pass's output.
      for (int32_t r = amount; r >= 1; --r) ReferenceSpread(plain, r, none, true);
      ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain)) << "amount " << amount << " size " << w << "x" << h;
    }
}

TEST(SpreadFilters, BlurWiderThanThePictureSpreadsTheCorners) {
  TFastDIB dib;
  Paint(dib, {"dad", "bcb", "dad"});
  // At radius 100, every corner sample clamps to a corner of the 3x3 picture, and all corners are
  // 'd', so every pixel averages four 'd's.
  SpreadBlur(dib, 100);
  EXPECT_EQ(Picture(dib), (Rows{"ddd", "ddd", "ddd"}));
}

TEST(SpreadFilters, TheNamedFiltersAtRadiusZeroLeaveThePicture) {
  // The five filters share one signature, so they can sit in one list; radius 0 must leave every
  // byte as it was.
  for (auto filter : {EdgeBlur, EdgeBleed, Sharpen, SpreadBlur, GaussianBlur}) {
    TFastDIB dib, before;
    test::Noise(dib, 7, 5, 3);
    before.CopyFrom(dib, true);
    filter(dib, 0);
    EXPECT_EQ(test::PixelBytes(dib), test::PixelBytes(before));
  }
}

TEST(SpreadFilters, ThirtyTwoBitsKeepTheFourthByte) {
  TFastDIB dib;
  dib.SetSize(3, 3, 32);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) reinterpret_cast<uint32_t*>(dib.Rows()[y])[x] = 0xAB000000u | uint32_t(x * 40 + y);
  SpreadBlur(dib, 1);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dib.Rows()[y][4 * x + 3], 0xAB);
}

TEST(GeometricFilters, Mosaic) {
  struct TCase {
    int32_t W, H;
    Rows Expected;
  };
  const Rows picture{"abcd", "efgh", "ijkl"};
  // Each block takes the pixel at its start plus half its size, rounded up and held at the last
  // pixel. For 2x2 that is pixel 1 of each block, so rows 0 and 1 show row 1 and columns 0 and 1
  // show 'f'. For 3x5 it is column 2 and row 3, held at row 2, which gives 'k'. A zero width
  // changes nothing.
  const TCase cases[] = {
      {1, 1, {"fghh", "jkll", "jkll"}},  // each pixel takes its lower-right neighbour
      {-1, -1, {"fghh", "jkll", "jkll"}},
      {2, 2, {"ffhh", "ffhh", "jjll"}},
      {3, 5, {"kkkl", "kkkl", "kkkl"}},
      {0, 2, picture},
  };
  for (const TCase& c : cases) {
    TFastDIB dib;
    Paint(dib, picture);
    Mosaic(dib, c.W, c.H);
    EXPECT_EQ(Picture(dib), c.Expected) << c.W << "x" << c.H;
  }
}

TEST(GeometricFilters, FlipHorizontalPerFormat) {
  struct TCase {
    uint16_t Bits;
    int32_t Width;
    std::vector<uint8_t> Before, After;
  };
  // At 1 bit, the first two pixels (0xC0) become the last two (0x03 in the second byte), and at 4
  // bits the nibbles reverse. Wider formats move whole 2-, 3- or 4-byte pixels without reordering
  // the bytes inside them.
  const TCase cases[] = {
      {1, 16, {0xC0, 0x00}, {0x00, 0x03}},
      {4, 4, {0x12, 0x34}, {0x43, 0x21}},
      {8, 3, {1, 2, 3}, {3, 2, 1}},
      {16, 3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
      {24, 2, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
      {32, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
  };
  for (const TCase& c : cases) {
    TFastDIB dib;
    dib.SetSize(c.Width, 1, c.Bits);
    std::memcpy(dib.Rows()[0], c.Before.data(), c.Before.size());
    FlipHorizontal(dib);
    EXPECT_EQ(std::vector<uint8_t>(dib.Rows()[0], dib.Rows()[0] + c.After.size()), c.After) << c.Bits << " bits";
  }
}

TEST(GeometricFilters, FlipVerticalSwapsRows) {
  TFastDIB dib;
  Paint(dib, {"ab", "cd", "ef"});
  FlipVertical(dib);
  EXPECT_EQ(Picture(dib), (Rows{"ef", "cd", "ab"}));
}

TEST(GeometricFilters, ScrollWrap) {
  struct TCase {
    int32_t Dx, Dy;
    Rows Expected;
  };
  // Pixel (x, y) takes the pixel at ((x + dx) mod 3, (y + dy) mod 3): dx = 1 gives "bca" and -1
  // gives "cab", while shifts of 3, 4 and 7 reduce to 0, 1 and 1.
  const TCase cases[] = {
      {0, 3, {"abc", "def", "ghi"}},   {0, 0, {"abc", "def", "ghi"}},  {-1, 0, {"cab", "fde", "igh"}},
      {1, 0, {"bca", "efd", "hig"}},   {4, 0, {"bca", "efd", "hig"}},  {-4, 0, {"cab", "fde", "igh"}},
      {0, 1, {"def", "ghi", "abc"}},   {0, -1, {"ghi", "abc", "def"}}, {0, 7, {"def", "ghi", "abc"}},
      {1, 1, {"efd", "hig", "bca"}},   {3, -3, {"abc", "def", "ghi"}},
  };
  for (const TCase& c : cases) {
    TFastDIB dib;
    Paint(dib, {"abc", "def", "ghi"});
    ScrollWrap(dib, c.Dx, c.Dy);
    EXPECT_EQ(Picture(dib), c.Expected) << c.Dx << "," << c.Dy;
  }
}

TEST(GeometricFilters, RotateIdentityAndHalfTurn) {
  TFastDIB source, target;
  test::Noise(source, 6, 5, 9);
  for (bool smooth : {false, true}) {
    target.SetSize(6, -5, 24);
    // These arguments give the identity, so with or without smoothing the output must equal the
    // source byte for byte.
    Rotate(source, target, 3, smooth, 65536, 0, 2);
    EXPECT_EQ(test::PixelBytes(target), test::PixelBytes(source)) << "smooth " << smooth;
  }
  // Odd sizes turn exactly about the middle pixel.
  Paint(source, {"abc", "def", "ghi"});
  target.SetSize(3, -3, 24);
  RotateAngle(source, target, false, 180);
  EXPECT_EQ(Picture(target), (Rows{"ihg", "fed", "cba"}));
  // Even sizes turn about the pixel right and below the middle: the first row and column fall outside.
  Paint(source, {"abcd", "efgh", "ijkl", "mnop"});
  target.SetSize(4, -4, 24);
  target.Clear(clWhite);
  // On the 4x4 target, pixel (x, y) takes source (4 - x, 4 - y): x = 1 takes column 3 ('p' in the
  // last row), and x = 0 asks for column 4, which is outside, so the cleared pixel stays.
  RotateAngle(source, target, false, 180);
  EXPECT_EQ(Picture(target), (Rows{"....", ".pon", ".lkj", ".hgf"}));
}

TEST(GeometricFilters, SmoothRotationMixesNeighbours) {
  TFastDIB source, target;
  Paint(source, {"ac"});
  target.SetSize(1, -1, 24);
  // The size difference puts the sample half-way between the two pixels.
  Rotate(source, target, 0, true, 65536, 0, 0);
  EXPECT_EQ(Picture(target), (Rows{"b"}));
}

TEST(GeometricFilters, Rotate90ExchangesTheSides) {
  TFastDIB source, target;
  Paint(source, {"abc", "def"});
  // Target pixel (x, y) takes source row 1 - x, column y, a clockwise quarter turn; the call also
  // sizes the target to 2 by 3.
  Rotate90(source, target);
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Height(), -3);
  EXPECT_EQ(Picture(target), (Rows{"da", "eb", "fc"}));
}

TEST(GeometricFilters, WavesWithoutAmplitudeCopyWhereTheSizesOverlap) {
  using TWave = void (*)(const TFastDIB&, TFastDIB&, double, double, double);
  struct TCase {
    double Amplitude, Divisor;
  };
  for (TWave wave : {WaveStretch, WaveShear})
    for (const TCase& c : {TCase{0, 7}, TCase{5, 0}}) {  // a zero divisor moves nothing
      TFastDIB source, target;
      Paint(source, {"abc", "def"});
      Paint(target, {"..", "..", ".."});
      // Only the 2x2 overlap of the 3x2 source and the 2x3 target is copied; the third target row
      // keeps its dots.
      wave(source, target, c.Amplitude, c.Divisor, c.Divisor);
      EXPECT_EQ(Picture(target), (Rows{"ab", "de", ".."}));
    }
}

void NoiseOfAnyFormat(TFastDIB& dib, int32_t width, int32_t height, uint16_t bits, uint32_t seed) {
  dib.SetSize(width, -height, bits);
  // A fixed seed keeps runs reproducible; each row fills width * bits / 8 random bytes.
  TRandom random(seed);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t i = 0; i < width * bits / 8; ++i) dib.Rows()[y][i] = uint8_t(random.Random(256));
}

// The waves written the plain way, pixel by pixel, as the reference for the fast ones.
void ReferenceWave(const TFastDIB& source, TFastDIB& destination, double amplitude, double d1, double d2,
                   bool shear) {
  auto sine = [&](int32_t i, double divisor) {
    // The displacement is sin(i / divisor) * amplitude rounded to nearest; a zero divisor gives an
    // infinite or NaN value, which counts as 0.
    const double v = std::nearbyint(std::sin(i / divisor) * amplitude);
    return std::isfinite(v) ? int64_t(v) : int64_t(0);
  };
  const int32_t bytes = source.BitCount() / 8;
  for (int32_t y = 0; y < destination.RowCount(); ++y)
    for (int32_t x = 0; x < destination.Width(); ++x) {
      // Stretch moves each column by a sine of x using the second divisor and each row by a sine
      // of y using the first; shear swaps the variables, moving columns by y and rows by x. Pixels
      // whose sample falls outside the source keep the destination's bytes.
      const int64_t sx = shear ? x + sine(y, d2) : x + sine(x, d2);
      const int64_t sy = shear ? y + sine(x, d1) : y + sine(y, d1);
      if (sx >= 0 && sx < source.Width() && sy >= 0 && sy < source.RowCount())
        std::memcpy(destination.Rows()[y] + x * bytes, source.Rows()[sy] + sx * bytes, size_t(bytes));
    }
}

TEST(GeometricFilters, WavesMatchThePlainPixelByPixelComputation) {
  struct TCase {
    double Amplitude, D1, D2;
    int32_t SourceWidth, SourceHeight, Width, Height;
  };
  // Small divisors make neighbouring columns and rows jump far apart; large
  // amplitudes push whole rows and columns out of the source.
  const TCase cases[] = {
      {3, 5, 7, 37, 29, 37, 29},      {-4, 2, 3, 37, 29, 37, 29}, {12, 1, 0.7, 40, 33, 31, 45},
      {60, 9, 4, 50, 41, 50, 41},     {25, 40, 1, 64, 64, 70, 20}, {2.6, 3, 11, 7, 90, 9, 80},
      {7, 0.3, 2, 1, 1, 5, 6},        {1e6, 3, 5, 20, 20, 20, 20}, {5, 4, 4, 0, 0, 8, 8},
  };
  using TWave = void (*)(const TFastDIB&, TFastDIB&, double, double, double);
  for (uint16_t bits : {8, 16, 24, 32})
    for (const TCase& c : cases)
      for (bool shear : {false, true}) {
        TFastDIB source, fast, plain;
        // The 0x0 source in the last case leaves every destination pixel as it was.
        NoiseOfAnyFormat(source, c.SourceWidth, c.SourceHeight, bits, uint32_t(c.Width + bits));
        NoiseOfAnyFormat(fast, c.Width, c.Height, bits, 99);
        // The reference starts from the same destination bytes, so pixels that neither computation
        // writes still compare equal.
        plain.CopyFrom(fast, true);
        const TWave wave = shear ? WaveShear : WaveStretch;
        wave(source, fast, c.Amplitude, c.D1, c.D2);
        ReferenceWave(source, plain, c.Amplitude, c.D1, c.D2, shear);
        ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
            << (shear ? "shear " : "stretch ") << bits << " bits, amplitude " << c.Amplitude << ", divisors " << c.D1
            << ", " << c.D2 << ", " << c.Width << "x" << c.Height;
      }
}

TEST(GeometricFilters, MosaicMatchesThePlainBlockByBlockComputation) {
  // Every block takes the pixel at its middle (rounded down-right, held inside
  // the picture) of the picture as it was.
  for (uint16_t bits : {8, 16, 24, 32})
    for (const auto& [bw, bh] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 2}, std::pair{7, 7},
                                 std::pair{80, 80}, std::pair{-4, 5}})
      for (const auto& [w, h] : {std::pair{23, 17}, std::pair{1, 1}, std::pair{6, 1}, std::pair{1, 9}}) {
        TFastDIB dib, before;
        NoiseOfAnyFormat(dib, w, h, bits, uint32_t(w * bw + bits));
        before.CopyFrom(dib, true);
        Mosaic(dib, bw, bh);
        const int32_t bytes = bits / 8, cw = std::abs(bw), ch = std::abs(bh);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            // For ch = 3 and y = 4, the block starts at 3 and takes 3 + 1 + 1 = 5, held at h - 1
            // when the picture ends first.
            const int32_t sy = std::min(y - y % ch + ch / 2 + ch % 2, h - 1);
            const int32_t sx = std::min(x - x % cw + cw / 2 + cw % 2, w - 1);
            ASSERT_EQ(0, std::memcmp(dib.Rows()[y] + x * bytes, before.Rows()[sy] + sx * bytes, size_t(bytes)))
                << bits << " bits, blocks " << bw << "x" << bh << ", size " << w << "x" << h << ", pixel " << x
                << "," << y;
          }
      }
}

TEST(GeometricFilters, WavesMoveRowsAndColumnsBySines) {
  TFastDIB source, target;
  Paint(source, {"abcd", "efgh", "ijkl"});
  Paint(target, {"....", "....", "...."});
  // sin(x / 1) * 1.2 rounds to 0, 1, 1, 0 for x = 0 .. 3.
  WaveStretch(source, target, 1.2, 1e9, 1);
  // Row offsets round to 0 with divisor 1e9, so columns 0 to 3 read columns 0, 2, 3 and 3, which
  // gives "acdd".
  EXPECT_EQ(Picture(target), (Rows{"acdd", "eghh", "ikll"}));
  Paint(target, {"....", "....", "...."});
  WaveShear(source, target, 1.2, 1, 1e9);
  // With the roles swapped, columns 1 and 2 read one row down; in the last row that falls outside
  // the source and leaves dots.
  EXPECT_EQ(Picture(target), (Rows{"afgd", "ejkh", "i..l"}));
}

TEST(Blend, MaskBlendEnds) {
  TFastDIB a, b, mask, out;
  for (TFastDIB* d : {&a, &b, &mask, &out}) d->SetSize(2, 1, 24);
  a.Row24(0)[0] = MakeTriple(200, 0, 255);
  b.Row24(0)[0] = MakeTriple(100, 100, 0);
  a.Row24(0)[1] = MakeTriple(200, 0, 255);
  b.Row24(0)[1] = MakeTriple(100, 100, 0);
  mask.Clear(clBlack);
  MaskBlend(a, b, mask, out);
  EXPECT_EQ(out.Row24(0)[0], MakeTriple(100, 100, 0));
  mask.Clear(clWhite);
  // Red gives 100 + (100 * 255 >> 8) = 199; green gives 100 + (-25500 >> 8) = 100 - 100 = 0; blue
  // gives 255 * 255 >> 8 = 254.
  MaskBlend(a, b, mask, out);
  // b + ((a - b) * 255 >> 8), the shift rounding down for negative differences.
  EXPECT_EQ(out.Row24(0)[0], MakeTriple(199, 0, 254));
  // Each channel is weighted by the same channel of the mask.
  mask.Row24(0)[1] = MakeTriple(255, 0, 128);
  // Green's mask of 0 keeps b's 100, and blue's mask of 128 gives 255 * 128 >> 8 = 127.
  MaskBlend(a, b, mask, out);
  EXPECT_EQ(out.Row24(0)[1], MakeTriple(199, 100, 127));
}

TEST(Warps, ArcTanQuadrants) {
  // For these inputs the results match the usual two-argument arctangent, except that the third
  // quadrant comes out as 5 pi / 4 rather than -3 pi / 4 and (0, 0) gives -pi / 2.
  EXPECT_DOUBLE_EQ(ArcTan(1, 0), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(ArcTan(0, 0), -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(ArcTan(1, 1), std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(ArcTan(1, -1), 3 * std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(ArcTan(-1, -1), 5 * std::numbers::pi / 4);
}

TEST(Warps, TwistWithoutSwirlIsAQuarterTurn) {
  TFastDIB source, target;
  test::Noise(source, 5, 5, 4);
  // An amount of 0 would divide by zero; it means no swirl.
  for (double amount : {0.0}) {
    target.SetSize(5, -5, 24);
    // Target pixel (x, y) equals source row x, column 4 - y.
    Twist(source, target, amount);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(target.Row24(y)[x], source.Row24(x)[4 - y]) << x << "," << y << " amount " << amount;
  }
}

TEST(Warps, FishEyeWithAVastRadiusEnlargesTwiceAboutTheCentre) {
  TFastDIB source, target;
  test::Noise(source, 4, 4, 5);
  target.SetSize(4, -4, 24);
  // Target column 0 reads source column 1 and column 2 reads column 2, and rows work the same way:
  // each pixel samples halfway toward the centre (2, 2).
  FishEye(source, target, 1e12);
  EXPECT_EQ(target.Row24(0)[0], source.Row24(1)[1]);
  EXPECT_EQ(target.Row24(0)[2], source.Row24(1)[2]);
  EXPECT_EQ(target.Row24(2)[0], source.Row24(2)[1]);
}

TEST(Warps, SamplesOutsideAByteAreLimitedNotWrapped) {
  TFastDIB source, target;
  source.SetSize(4, -4, 24);
  source.Row24(2)[2] = MakeTriple(250, 250, 250);
  target.SetSize(4, -4, 24);
  // Pixel (1, 1) samples about (1.6, 1.6), rounded to 2 with weight 1.96 for (2, 2): more than a byte holds.
  FishEye(source, target, -std::sqrt(2.0));
  EXPECT_EQ(target.Row24(1)[1], MakeTriple(255, 255, 255));
}

TEST(Warps, UniformPictureStaysUniform) {
  for (double amount : {1.0, -1.0, 0.3}) {
    TFastDIB source, target;
    source.SetSize(9, -7, 24);
    source.Clear(RGBColor(90, 60, 30));
    target.SetSize(9, -7, 24);
    // Whatever weights a sample mixes, equal neighbours must give back the same colour, for
    // positive, negative and fractional amounts.
    FishEye(source, target, amount);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(target.Row24(y)[x], MakeTriple(90, 60, 30)) << amount;
    Twist(source, target, amount);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(target.Row24(y)[x], MakeTriple(90, 60, 30)) << amount;
  }
}

TEST(Filters, TinyAndEmptySurfacesGoThroughEverything) {
  using TOp = std::function<void(TFastDIB&, TFastDIB&)>;
  // The test has no expectations; it passes when every operation returns on every format and size,
  // including zero-sized ones and a MaskBlend whose three inputs are one surface.
  const TOp ops[] = {
      [](TFastDIB& d, TFastDIB&) { Contrast(d, 40, -40, 300); },
      [](TFastDIB& d, TFastDIB&) { Saturation(d, 100); },
      [](TFastDIB& d, TFastDIB&) { GaussianBlur(d, 3); },
      [](TFastDIB& d, TFastDIB&) { Sharpen(d, 2); },
      [](TFastDIB& d, TFastDIB&) { SpreadConvolve(d, 1, 1, 2, 3, 4, 0); },
      [](TFastDIB& d, TFastDIB&) { Mosaic(d, 3, 2); },
      [](TFastDIB& d, TFastDIB&) { FlipHorizontal(d); },
      [](TFastDIB& d, TFastDIB&) { FlipVertical(d); },
      [](TFastDIB& d, TFastDIB&) { ScrollWrap(d, -5, 7); },
      [](TFastDIB& d, TFastDIB& o) { RotateAngle(d, o, true, 33); },
      [](TFastDIB& d, TFastDIB& o) { RotateAngle(d, o, false, 33); },
      [](TFastDIB& d, TFastDIB& o) { Rotate90(d, o); },
      [](TFastDIB& d, TFastDIB& o) { WaveStretch(d, o, 3, 2, 2); },
      [](TFastDIB& d, TFastDIB& o) { WaveShear(d, o, 3, 2, 2); },
      [](TFastDIB& d, TFastDIB& o) { Twist(d, o, 2); },
      [](TFastDIB& d, TFastDIB& o) { FishEye(d, o, 1); },
      [](TFastDIB& d, TFastDIB& o) { FishEye(d, o, 0); },
      [](TFastDIB& d, TFastDIB& o) { MaskBlend(d, d, d, o); },
      [](TFastDIB& d, TFastDIB&) { d.Clear(clWhite); },
      [](TFastDIB& d, TFastDIB&) { d.MakeTopDown(); },
      [](TFastDIB& d, TFastDIB&) { d.Resize(d.Width() + 1, 2); },
      [](TFastDIB& d, TFastDIB& o) { d.StretchDraw(o.DC(), -1, -1, 3, 3); },
      [](TFastDIB& d, TFastDIB& o) { o.StretchRect(d.DC(), 0, 0, 5, -5, 0, 0, 1, 1); },
      [](TFastDIB& d, TFastDIB&) { d.Ellipse(-1, -1, 2, 2); },
      [](TFastDIB& d, TFastDIB&) { d.DC().Pie(-1, -1, 2, 2, 0, 0, 1, 1); },
      [](TFastDIB& d, TFastDIB&) { d.FillRect(Rect(-1, -1, 2, 2)); },
      [](TFastDIB& d, TFastDIB&) {
        d.MoveTo(-1, -1);
        d.LineTo(2, 2);
      },
  };
  for (uint16_t bits : {1, 4, 8, 16, 24, 32})
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 3}, std::pair{3, 0}, std::pair{1, 5}})
      for (const TOp& op : ops) {
        TFastDIB dib, other;
        dib.SetSize(w, h, bits);
        // The second surface gets the width and height exchanged.
        other.SetSize(h, w, bits);
        op(dib, other);
      }
}

}  // namespace
}  // namespace nocturne
