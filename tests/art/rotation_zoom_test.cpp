// The zoom, fish-eye, twist, spiral and turning transitions, judged by the
// frames they show. Random draws are fixed by choosing the seed that gives
// them, in the order each effect makes them.
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

#include "art/art_rig.h"
#include "gfx/filters.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kOld = RGBColor(10, 10, 200);     // what the area shows before

class RotationZoomTest : public EffectRunTest {
 protected:
  // One channel (0 blue, 1 green, 2 red) of a pixel of a recorded frame.
  uint8_t At(const std::vector<uint8_t>& frame, int32_t x, int32_t y, int channel) const {
    return frame[(size_t(y) * size_t(Control.W) + size_t(x)) * 3 + size_t(channel)];
  }

  void SetUp() override {
    EffectRunTest::SetUp();
    Effects.Colours = {kNew, kSecond, kOld};
    Effects.Patterns = true;
    Old = kOld;
  }
};

// ---- zoom out ----

TEST_F(RotationZoomTest, ZoomOutTakes200FramesWhateverTheArea) {
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 3}, {200, 150}, {333, 77}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Use(w, h);
    Run("TZoomOutEffect", {});
    EXPECT_EQ(Control.Repaints, 200);
    EXPECT_EQ(Shown(), Pattern(kSecond));  // the further picture, fitted to the area
  }
}

TEST_F(RotationZoomTest, ZoomOutStartsOnTheEnlargedCentre) {
  Use(200, 150);  // the pattern's red is 10 + x on a picture this narrow
  Run("TZoomOutEffect", {});
  ASSERT_EQ(Control.Frames.size(), 200u);
  // Enlarged 20200 / 200 = 101 times, the first frame shows about two columns around the centre.
  std::set<uint8_t> reds;
  for (int32_t x = 0; x < 200; ++x) reds.insert(At(Control.Frames[0], x, 75, 2));
  EXPECT_LE(reds.size(), 3u);
  for (uint8_t r : reds) EXPECT_NEAR(r, 10 + 100, 2);
  // Halfway the rectangle is 5000 beyond each side: 10200 / 200 = 51 times.
  reds.clear();
  for (int32_t x = 0; x < 200; ++x) reds.insert(At(Control.Frames[99], x, 75, 2));
  EXPECT_LE(reds.size(), 5u);
}


// ---- spiral ----

// The smallest rectangle holding every pixel that is not black.
TRect NonBlackBounds(const TBitmap& b) {
  TRect r = Rect(b.Width(), b.Height(), 0, 0);
  for (int32_t y = 0; y < b.Height(); ++y) {
    const uint8_t* row = b.ScanLine(y);
    const uint8_t* end = row + 3 * b.Width();
    const uint8_t* first = std::find_if(row, end, [](uint8_t v) { return v != 0; });
    if (first == end) continue;
    const uint8_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                       [](uint8_t v) { return v != 0; }).base() - 1;
    r.Left = std::min(r.Left, int32_t(first - row) / 3), r.Top = std::min(r.Top, y);
    r.Right = std::max(r.Right, int32_t(last - row) / 3 + 1), r.Bottom = y + 1;
  }
  return r;
}

TEST_F(RotationZoomTest, SpiralCirclesTheCentreWhileItGrows) {
  // 1024 x 768: Limit = 640 - 410 = 230, so radii 1, 3, ..., 229.
  Use(1024, 768);
  Control.KeepFrames = false;
  Effects.Patterns = false;
  std::vector<TRect> squares;
  Control.OnRepaint = [&] { squares.push_back(NonBlackBounds(Control.Bitmap)); };
  const int64_t start = Loop.NowMs();
  Run("TSpiralEffect", {});
  ASSERT_EQ(squares.size(), 116u);  // 115 spiral frames and the whole picture
  // Frame k has radius 1 + 2k at 10k degrees: the square's corner is at the
  // centre less twice the radius along that angle.
  EXPECT_EQ(squares[0], Bounds(512 - 2, 384, 2, 2));
  EXPECT_EQ(squares[9], Bounds(512, 384 - 38, 38, 38));     // 90 degrees, radius 19
  EXPECT_EQ(squares[18], Bounds(512 + 74, 384, 74, 74));    // 180 degrees, radius 37
  // 1130 degrees, radius 227: cos 50 x 227 = 145.9, sin 50 x 227 = 173.9.
  EXPECT_EQ(squares[113], Bounds(512 - 2 * 146, 384 - 2 * 174, 454, 454));
  EXPECT_TRUE(AllPixels(Control.Bitmap, kNew));
  EXPECT_GE(Loop.NowMs() - start, 115 * 2 + 500);  // frames of more than 1 ms, then half a second
}

TEST_F(RotationZoomTest, SpiralOnATinyAreaOnlyShowsThePictureAndWaits) {
  Use(2, 3);  // Limit = 1 - 1 = 0
  const int64_t start = Loop.NowMs();
  Run("TSpiralEffect", {});
  EXPECT_EQ(Control.Repaints, 1);
  EXPECT_EQ(Shown(), Pattern(kNew));
  EXPECT_GT(Loop.NowMs() - start, 500);
}


// ---- full turn ----

TEST_F(RotationZoomTest, TurnTakesOneFrameForEveryWidthOver200Degrees) {
  struct TCase {
    int32_t W, H;
    size_t Frames;  // ceil(360 x 200 / W)
  };
  for (const TCase& c : std::vector<TCase>{{1024, 4, 71}, {640, 3, 113}, {100, 2, 720}, {7, 5, 10286}}) {
    SCOPED_TRACE(c.W);
    Use(c.W, c.H);
    Control.KeepFrames = false;
    Run("TRotateEffect", {{2, 1}});
    EXPECT_EQ(size_t(Control.Repaints), c.Frames);
    if (c.W < 1023) {
      EXPECT_EQ(Shown(), Pattern(kNew));  // upright again, and pixel for pixel
    }
  }
}

TEST_F(RotationZoomTest, TurnGoesEitherWay) {
  // 200 wide: a degree a frame, so frame 90 is a quarter turn. The pattern
  // on black has red = x: a pixel's red tells which column it came from.
  Use(200, 200);
  Effects.Colours = {clBlack};
  struct TCase {
    int32_t Draw;
    uint8_t Red;  // of the pixel 50 right of and 50 above the centre
  };
  for (const TCase& c : std::vector<TCase>{{0, 150}, {1, 50}}) {
    SCOPED_TRACE(c.Draw);
    Run("TRotateEffect", {{2, c.Draw}});
    ASSERT_EQ(Control.Frames.size(), 360u);
    EXPECT_EQ(At(Control.Frames[89], 150, 50, 2), c.Red);
  }
}

TEST_F(RotationZoomTest, TurnOnALargeAreaWorksAt800x600) {
  Use(1280, 1024);
  Control.KeepFrames = false;
  Run("TRotateEffect", {{2, 0}});
  EXPECT_EQ(Control.Repaints, 57);  // 1280 / 200 = 6.4 degrees a frame
  // The last frame is the new picture brought to 800 x 600 and stretched back.
  TBitmap picture;
  FillPattern(picture, 1280, 1024, kNew);
  TFastDIB work;
  work.CopyFromBitmap(picture);
  work.Resize(800, 600);
  TBitmap expected;
  expected.SetSize(1280, 1024);
  work.StretchDraw(expected.Canvas(), 0, 0, 1280, 1024);
  EXPECT_NE(PixelsOf(expected), PixelsOf(picture));
  EXPECT_EQ(Shown(), PixelsOf(expected));
}


// ---- turn with zoom ----

TEST_F(RotationZoomTest, TurnWithZoomGrowsOutOfTheCentre) {
  // 120 x 90: 2 degrees a frame, 180 frames; the diagonal is 150, so the
  // square target grows by (120 + 30) / 2 / 178 = 0.42 pixels a side and frame.
  Use(120, 90);
  Effects.Patterns = false;
  Control.KeepFrames = false;
  std::vector<TRect> shapes;
  Control.OnRepaint = [&] { shapes.push_back(NonBlackBounds(Control.Bitmap)); };
  for (int32_t draw : {0, 1}) {
    SCOPED_TRACE(draw);
    shapes.clear();
    Control.Bitmap.Dib().Clear(clWhite);  // the first thing drawn is black over all of it
    Run("TRotateZoomEffect", {{2, draw}});
    ASSERT_EQ(shapes.size(), 180u);
    // Frame 45, a quarter turn either way: the target is 41, 26 to 79, 64;
    // the picture stands upright in it, 90 wide and 120 high out of 150
    // (within a pixel and a half: the stretch picks whole source pixels).
    const TRect quarter = shapes[44];
    const double scale = 38 / 150.0;
    EXPECT_NEAR(quarter.Left, 41 + 30 * scale, 1.5);
    EXPECT_NEAR(quarter.Right, 41 + 120 * scale, 1.5);
    EXPECT_NEAR(quarter.Top, 26 + 15 * scale, 1.5);
    EXPECT_NEAR(quarter.Bottom, 26 + 135 * scale, 1.5);
    EXPECT_TRUE(AllPixels(Control.Bitmap, kNew));  // ends upright over the whole area
  }
}

TEST_F(RotationZoomTest, TurnWithZoomEndsOnTheFittedNewPicture) {
  // Large areas turn an 800 x 600 working copy; its growth follows the area,
  // which used to leave the last frame cut off on a wide area.
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1366, 768}, {1024, 768}, {120, 90}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Use(w, h);
    Control.KeepFrames = false;
    Run("TRotateZoomEffect", {{2, 0}});
    TBitmap picture, expected;
    FillPattern(picture, Effects.PictureW, Effects.PictureH, kNew);
    expected.SetSize(w, h);
    expected.Canvas().StretchDraw(Rect(0, 0, w, h), picture);
    EXPECT_EQ(Shown(), PixelsOf(expected));
  }
}

TEST_F(RotationZoomTest, TurnWithZoomTakesOneFrameForEveryWidthOver60Degrees) {
  for (const auto& [w, frames] : std::vector<std::pair<int32_t, int>>{{1024, 22}, {640, 34}, {7, 3086}}) {
    SCOPED_TRACE(w);
    Use(w, 5);
    Control.KeepFrames = false;
    Run("TRotateZoomEffect", {{2, 0}});
    EXPECT_EQ(Control.Repaints, frames);
  }
}


// ---- fish-eye ----

TEST_F(RotationZoomTest, FishEyeRelaxesStageByStageAtThePicturesOwnSize) {
  Use(80, 60);
  Effects.PictureW = 40;  // the lenses bend the picture before it is stretched
  Effects.PictureH = 30;
  struct TCase {
    int32_t Draw;
    double Amount;
  };
  for (const TCase& c : std::vector<TCase>{{0, -1.0}, {1, 1.0}}) {
    SCOPED_TRACE(c.Amount);
    std::vector<int64_t> shownAt;
    Control.OnRepaint = [&] { shownAt.push_back(Loop.NowMs()); };
    Run("TFishEyeEffect", {{2, c.Draw}});
    ASSERT_EQ(Control.Frames.size(), 11u);
    // Frame k shows the picture bent 10 - k times, stretched to the area.
    TBitmap picture;
    FillPattern(picture, 40, 30, kNew);
    std::vector<std::unique_ptr<TFastDIB>> bent;
    bent.push_back(std::make_unique<TFastDIB>());
    bent.back()->CopyFromBitmap(picture);
    for (int i = 0; i < 10; ++i) {
      auto next = std::make_unique<TFastDIB>();
      next->SetSize(40, -30, 24);
      FishEye(*bent.back(), *next, c.Amount);
      bent.push_back(std::move(next));
    }
    for (size_t k = 0; k < 10; ++k) {
      TBitmap expected;
      expected.SetSize(80, 60);
      bent[10 - k]->StretchDraw(expected.Canvas(), 0, 0, 80, 60);
      EXPECT_EQ(Control.Frames[k], PixelsOf(expected)) << "stage frame " << k;
      if (k > 0) {
        EXPECT_GT(shownAt[k] - shownAt[k - 1], 100);
      }
    }
    EXPECT_EQ(shownAt[10], shownAt[9]);  // the plain picture follows the last stage at once
    TBitmap plain;
    plain.SetSize(80, 60);
    bent[0]->StretchDraw(plain.Canvas(), 0, 0, 80, 60);
    EXPECT_EQ(Shown(), PixelsOf(plain));
  }
}


// ---- twist ----

TEST_F(RotationZoomTest, TwistUnwindsEverFasterAndEndsWithAmount100000) {
  // Frames of 2 ms on the virtual clock: the speed grows by a tenth a frame
  // once the amount passes 10, and by 4 after the first 100 ms (frame 52).
  Use(60, 45);
  Effects.PictureW = 40;  // twisted as a 40 x 40 square, then stretched
  Effects.PictureH = 30;
  Run("TTwistEffect", {});
  ASSERT_EQ(Control.Frames.size(), 79u);
  TBitmap picture;
  FillPattern(picture, 40, 30, kNew);
  TFastDIB source, turned, square;
  source.CopyFromBitmap(picture);
  Rotate90(source, turned);
  turned.Resize(40, -40);
  ScrollWrap(turned, 1, 0);
  square.SetSize(40, -40, 24);
  struct TCase {
    size_t Frame;
    int32_t Amount;
  };
  for (const TCase& c : std::vector<TCase>{{0, 2}, {25, 50}, {50, 546}, {51, 605}, {78, 100000}}) {
    Twist(turned, square, c.Amount);
    TBitmap expected;
    expected.SetSize(60, 45);
    square.StretchDraw(expected.Canvas(), 0, 0, 60, 45);
    EXPECT_EQ(Control.Frames[c.Frame], PixelsOf(expected)) << "frame " << c.Frame << ", amount " << c.Amount;
  }
}

TEST_F(RotationZoomTest, TwistEndsOnThePictureUprightAndAlmostUnbent) {
  // The two quarter turns undo each other up to the edge: the top two rows
  // and the first column come out of the turn's margin. Elsewhere the red
  // channel, which is smooth in the pattern, is the picture's.
  Use(48, 48);
  Run("TTwistEffect", {});
  const std::vector<uint8_t> shown = Shown(), want = Pattern(kNew);
  for (int32_t y = 2; y < 48; ++y)
    for (int32_t x = 1; x < 48; ++x) ASSERT_EQ(At(shown, x, y, 2), At(want, x, y, 2)) << x << ", " << y;
}


// ---- card ----

// How far the picture shown is from the plain pattern on black (red = x,
// green = 3y), at worst over the inner pixels, in columns and rows.
struct TOffsetFromPlain {
  int Columns = 0, Rows = 0;
};
TOffsetFromPlain OffsetFromPlain(const std::vector<uint8_t>& frame, int32_t w, int32_t h) {
  TOffsetFromPlain worst;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x) {
      const uint8_t* p = &frame[(size_t(y) * size_t(w) + size_t(x)) * 3];
      worst.Columns = std::max(worst.Columns, std::abs(p[2] - x));
      worst.Rows = std::max(worst.Rows, std::abs(p[1] - 3 * y) / 3);
    }
  return worst;
}

TEST_F(RotationZoomTest, CardTurnsTheOldPictureAwayAndTheFurtherOneInUpright) {
  // The old and the further picture are patterns on black: a pixel's red is
  // its column and its green three times its row, so any flip or shift shows.
  Use(120, 80);
  Effects.Colours = {kNew, clBlack};
  for (int32_t draw = 0; draw < 4; ++draw) {
    const int32_t direction = std::vector<int32_t>{3, 4, 1, 2}[size_t(draw)];
    SCOPED_TRACE(testing::Message() << "direction " << direction);
    FillPattern(Control.Picture(), 120, 80, clBlack);
    std::vector<int64_t> shownAt;
    Control.OnRepaint = [&] { shownAt.push_back(Loop.NowMs()); };
    Run("TRotate3DEffect", {{4, draw}});
    // 0, 5, ..., 85 and 90 degrees (the step, held in single precision,
    // does not quite reach 90 from 85), then 90 to 180 likewise.
    ASSERT_EQ(Control.Frames.size(), 38u);
    for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_GT(shownAt[i] - shownAt[i - 1], 10);
    // Flat and upright at 0 and 180 degrees, within the two pixels by which
    // the strips stretch the picture across; edge-on at 90.
    for (const std::vector<uint8_t>* flat : {&Control.Frames.front(), &Control.Frames.back()}) {
      const TOffsetFromPlain offset = OffsetFromPlain(*flat, 120, 80);
      EXPECT_LE(offset.Columns, 2);
      EXPECT_LE(offset.Rows, 2);
    }
    for (size_t edgeOn : {18u, 19u}) {
      const std::vector<uint8_t>& f = Control.Frames[edgeOn];
      EXPECT_GT(std::count(f.begin(), f.end(), 0), std::ptrdiff_t(f.size() * 9 / 10)) << edgeOn;
    }
  }
}

}  // namespace
}  // namespace nocturne::test
