// Bitmaps and the helpers the slideshow and effects apply to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap_helpers.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

using test::Paint;
using test::Picture;
using Rows = test::TRows;

TEST(Bitmap, ScanLineZeroIsTheTopRowAndSizingKeepsWhatFits) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.PixelFormat(), 24);
  Paint(bitmap.Dib(), {"ab", "cd"});
  EXPECT_EQ(bitmap.ScanLine(0)[0], test::Grey('a'));
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), bitmap.RowStep());
  bitmap.SetSize(3, 1);
  EXPECT_EQ(Picture(bitmap.Dib()), (Rows{"ab."}));
  bitmap.SetHeight(-4);  // never negative
  EXPECT_EQ(bitmap.Height(), 0);
}

TEST(Bitmap, PixelFormatConversionKeepsThePicture) {
  TBitmap bitmap;
  Paint(bitmap.Dib(), {"ay", "..", "yy"});  // grey 10 and 250
  bitmap.SetPixelFormat(16);
  EXPECT_EQ(bitmap.PixelFormat(), 16);
  bitmap.SetPixelFormat(24);
  // Through 5 bits a channel: 10 -> 8, 250 -> 255.
  EXPECT_EQ(bitmap.ScanLine(0)[0], 8);
  EXPECT_EQ(bitmap.ScanLine(0)[3], 255);
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 3);
}

TEST(BitmapHelpers, CopyAssignFitAndFill) {
  TBitmap source;
  Paint(source.Dib(), {"ab", "cd"});
  const auto copy = CopyBitmap(source);
  EXPECT_EQ(Picture(copy->Dib()), (Rows{"ab", "cd"}));

  TBitmap dest;
  dest.SetPixelFormat(16);
  dest.SetSize(5, 5);
  AssignBitmap(dest, source);
  EXPECT_EQ(dest.PixelFormat(), 24);
  EXPECT_EQ(Picture(dest.Dib()), (Rows{"ab", "cd"}));

  FitBitmap(dest, Rect(10, 10, 14, 13));
  EXPECT_EQ(Picture(dest.Dib()), (Rows{"aabb", "aabb", "ccdd"}));

  dest.Canvas().Brush.Style = TBrushStyle::Clear;
  FillBitmap(dest, RGBColor(50, 50, 50));
  EXPECT_EQ(Picture(dest.Dib()), (Rows{"eeee", "eeee", "eeee"}));
  EXPECT_EQ(dest.Canvas().Brush.Color, RGBColor(50, 50, 50));
}

TEST(BitmapHelpers, BlurBitmapWorksInPlaceInsideTheBorder) {
  TBitmap bitmap;
  // 90 in the middle of a 4 x 3 picture: (1, 1) becomes 90 / 9 = 10, then (2, 1) sees that new 10.
  Paint(bitmap.Dib(), {"....", ".i..", "...."});
  BlurBitmap(bitmap, 1);
  EXPECT_EQ(Picture(bitmap.Dib()), (Rows{"....", ".a?.", "...."}));
  EXPECT_EQ(bitmap.ScanLine(1)[6], 1);

  // The border never changes, and bitmaps under 3 x 3 not at all.
  for (const Rows& rows : {Rows{"ab", "cd"}, Rows{"yyyyy", "y...y", "y...y", "yyyyy"}}) {
    TBitmap b;
    Paint(b.Dib(), rows);
    BlurBitmap(b, 3);
    const Rows after = Picture(b.Dib());
    EXPECT_EQ(after.front(), rows.front());
    EXPECT_EQ(after.back(), rows.back());
    for (size_t y = 0; y < rows.size(); ++y) {
      EXPECT_EQ(after[y].front(), rows[y].front());
      EXPECT_EQ(after[y].back(), rows[y].back());
    }
  }
  TBitmap unchanged;
  Paint(unchanged.Dib(), {"...", ".i.", "..."});
  BlurBitmap(unchanged, 0);
  EXPECT_EQ(Picture(unchanged.Dib()), (Rows{"...", ".i.", "..."}));
}

TEST(BitmapHelpers, BlurBitmapMatchesThePlainInPlaceAverage) {
  struct TCase {
    int32_t Width, Height, Passes;
  };
  // Passes run several at a time, so counts around a multiple of that (5)
  // and pictures shorter than the passes' lag matter too.
  for (const TCase& c : {TCase{3, 3, 1}, TCase{4, 5, 2}, TCase{17, 9, 3}, TCase{40, 6, 1}, TCase{3, 30, 2},
                         TCase{3, 3, 7}, TCase{23, 4, 5}, TCase{19, 13, 6}, TCase{8, 31, 11}, TCase{33, 7, 104}}) {
    TBitmap fast, plain;
    test::Noise(fast.Dib(), c.Width, c.Height, uint32_t(c.Width * c.Height));
    test::Noise(plain.Dib(), c.Width, c.Height, uint32_t(c.Width * c.Height));
    BlurBitmap(fast, c.Passes);
    for (int32_t pass = 0; pass < c.Passes; ++pass)
      for (int32_t y = 1; y < c.Height - 1; ++y)
        for (int32_t x = 1; x < c.Width - 1; ++x)
          for (int32_t k = 0; k < 3; ++k) {
            uint32_t sum = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
              for (int32_t dx = -1; dx <= 1; ++dx) sum += plain.ScanLine(y + dy)[(x + dx) * 3 + k];
            plain.ScanLine(y)[x * 3 + k] = uint8_t(sum / 9);
          }
    ASSERT_EQ(test::PixelBytes(fast.Dib()), test::PixelBytes(plain.Dib()))
        << c.Width << "x" << c.Height << " passes " << c.Passes;
  }
}

TEST(BitmapHelpers, StepToward) {
  struct TCase {
    uint8_t Start, Target;
    std::vector<uint8_t> Steps;  // values after each changing call
  };
  const TCase cases[] = {
      {10, 10, {}},
      {0, 255, {100, 200, 255}},
      {250, 5, {150, 50, 5}},
      {120, 130, {130}},
  };
  for (const TCase& c : cases) {
    uint8_t v = c.Start;
    for (uint8_t expected : c.Steps) {
      EXPECT_TRUE(StepToward(v, c.Target, 100));
      EXPECT_EQ(v, expected);
    }
    EXPECT_FALSE(StepToward(v, c.Target, 100));
    EXPECT_EQ(v, c.Target);
  }
}

TEST(BitmapHelpers, FadeStepTakesThreeChangingStepsFromBlackToWhite) {
  TBitmap shown, target;
  shown.SetSize(3, 2);
  FillBitmap(shown, clBlack);
  target.SetSize(3, 2);
  FillBitmap(target, clWhite);
  target.ScanLine(1)[8] = 40;  // one channel of one pixel differs
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FadeStep(shown, target, 100)) << i;
  EXPECT_FALSE(FadeStep(shown, target, 100));
  EXPECT_EQ(shown.ScanLine(0)[0], 255);
  EXPECT_EQ(shown.ScanLine(1)[8], 40);
}

// Every pair of a shown and a target byte (row = shown value, pixel = target
// value), in rows wide enough for the vector paths, steps the way StepToward
// steps it, for steps inside and outside 0 .. 255.
TEST(BitmapHelpers, FadeStepMatchesStepTowardForEveryPairOfBytes) {
  for (const int32_t step : {0, 1, 7, 100, 254, 255, 256, -1}) {
    TBitmap shown, target;
    shown.SetSize(256, 256);
    target.SetSize(256, 256);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t i = 0; i < 256 * 3; ++i) shown.ScanLine(y)[i] = uint8_t(y), target.ScanLine(y)[i] = uint8_t(i / 3);
    const bool changed = FadeStep(shown, &target, step);
    EXPECT_TRUE(changed) << "step " << step;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t i = 0; i < 256 * 3; ++i) {
        uint8_t expected = uint8_t(y);
        StepToward(expected, uint8_t(i / 3), step);
        ASSERT_EQ(shown.ScanLine(y)[i], expected) << "step " << step << ", from " << y << " toward " << i / 3;
      }
  }
  // Nothing left to change.
  TBitmap shown, target;
  shown.SetSize(100, 2);
  target.SetSize(100, 2);
  FillBitmap(shown, clWhite);
  FillBitmap(target, clWhite);
  EXPECT_FALSE(FadeStep(shown, &target, 50));
}

TEST(BitmapHelpers, FadeStepWithoutTargetSaysSo) {
  TBitmap shown;
  shown.SetSize(1, 1);
  std::vector<std::string> messages;
  EXPECT_FALSE(FadeStep(shown, nullptr, 100, [&](const std::string& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Bitmap is not assigned."});
}

TEST(BitmapHelpers, IsAllOneColour) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  FillBitmap(bitmap, clBlack);
  EXPECT_TRUE(IsAllOneColour(bitmap, clBlack));
  for (int channel = 0; channel < 3; ++channel) {
    TBitmap other;
    other.SetSize(3, 2);
    FillBitmap(other, clBlack);
    other.ScanLine(1)[3 + channel] = 1;
    EXPECT_FALSE(IsAllOneColour(other, clBlack)) << channel;
  }
  // A grey is one byte value: the last byte of the last row counts, the row padding after it does not.
  FillBitmap(bitmap, RGBColor(7, 7, 7));
  EXPECT_TRUE(IsAllOneColour(bitmap, RGBColor(7, 7, 7)));
  bitmap.ScanLine(1)[9] = 1;
  EXPECT_TRUE(IsAllOneColour(bitmap, RGBColor(7, 7, 7)));
  bitmap.ScanLine(1)[8] = 6;
  EXPECT_FALSE(IsAllOneColour(bitmap, RGBColor(7, 7, 7)));
  FillBitmap(bitmap, RGBColor(1, 2, 3));
  EXPECT_TRUE(IsAllOneColour(bitmap, RGBColor(1, 2, 3)));
  EXPECT_FALSE(IsAllOneColour(bitmap, RGBColor(3, 2, 1)));
  // Other formats have no triples to compare (nor rows long enough to read them from).
  TFastDIB wide;
  wide.SetSize(3, -2, 16);
  EXPECT_FALSE(IsAllOneColour(wide, clBlack));
}

TEST(BitmapHelpers, MaskBlendBitmapsWeighsEachChannel) {
  TBitmap a, b, mask, dest;
  for (TBitmap* bm : {&a, &b, &mask, &dest}) bm->SetSize(1, 1);
  FillBitmap(a, RGBColor(200, 200, 200));
  FillBitmap(b, RGBColor(100, 100, 100));
  FillBitmap(mask, RGBColor(0, 128, 255));
  MaskBlendBitmaps(a, b, mask, dest);
  EXPECT_EQ(reinterpret_cast<const PixelTriple*>(dest.ScanLine(0))[0], MakeTriple(100, 150, 199));
}

TEST(BitmapHelpers, DistanceAndMovePoint) {
  EXPECT_EQ(Distance(3, 4), 5);
  EXPECT_EQ(Distance(-3, 4), 5);
  EXPECT_EQ(Distance(0, 0), 0);
  EXPECT_EQ(Distance(1, 1), 1);
  EXPECT_EQ(Distance(50000, 0), 42367);  // 2.5e9 wraps to a negative 32-bit sum; its magnitude counts

  struct TMove {
    int32_t Direction;
    TPoint Expected;
  };
  const TMove moves[] = {{1, {5, 4}}, {2, {5, 6}}, {3, {4, 5}}, {4, {6, 5}}, {6, {4, 4}},
                         {7, {6, 4}}, {8, {4, 6}}, {9, {6, 6}}, {0, {5, 5}}, {5, {5, 5}}};
  for (const TMove& m : moves) EXPECT_EQ(MovePoint(m.Direction, {5, 5}), m.Expected) << m.Direction;
}

}  // namespace
}  // namespace nocturne

namespace nocturne {
namespace {

// Each pixel its own colour, so any mix-up of rows or columns shows.
void FillDistinct(TBitmap& b, int32_t w, int32_t h) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = uint8_t(x), p[1] = uint8_t(x >> 8 ^ y * 7), p[2] = uint8_t(y ^ y >> 8);
    }
}

std::vector<uint8_t> StretchedOver(const TBitmap& b, int32_t w, int32_t h) {
  TBitmap area;
  area.SetSize(w, h);
  area.Canvas().StretchDraw(Rect(0, 0, w, h), b);
  std::vector<uint8_t> pixels;
  for (int32_t y = 0; y < h; ++y) pixels.insert(pixels.end(), area.ScanLine(y), area.ScanLine(y) + 3 * w);
  return pixels;
}

TEST(BitmapHelpers, ReduceToAreaBoundsEachSideAndKeepsTheStretchedLook) {
  constexpr int32_t kAreaW = 64, kAreaH = 48;
  struct TCase {
    int32_t W, H, ReducedW, ReducedH;
  };
  const TCase cases[] = {
      {30, 20, 30, 20},        // smaller: left alone
      {64, 48, 64, 48},        // the area's own size
      {128, 96, 64, 48},       // larger, the area's shape
      {100, 10, 64, 10},       // only the width is over
      {16384, 2, 64, 2},       // extreme: a strip
      {2, 16384, 2, 48},       // extreme: a column
      {16384, 2048, 64, 48},   // the largest picture the reader takes, in shape
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    TBitmap picture;
    FillDistinct(picture, c.W, c.H);
    const std::vector<uint8_t> before = StretchedOver(picture, kAreaW, kAreaH);
    EXPECT_EQ(ReduceToArea(picture, kAreaW, kAreaH), c.ReducedW != c.W || c.ReducedH != c.H);
    EXPECT_EQ(picture.Width(), c.ReducedW);
    EXPECT_EQ(picture.Height(), c.ReducedH);
    EXPECT_EQ(picture.PixelFormat(), 24);
    EXPECT_EQ(StretchedOver(picture, kAreaW, kAreaH), before) << "shown over the area, nothing changes";
  }
  TBitmap empty;
  EXPECT_FALSE(ReduceToArea(empty, kAreaW, kAreaH));
  TBitmap any;
  FillDistinct(any, 10, 10);
  EXPECT_FALSE(ReduceToArea(any, 0, 0)) << "no area yet: nothing to fit";
  EXPECT_EQ(any.Width(), 10);
}

}  // namespace
}  // namespace nocturne
