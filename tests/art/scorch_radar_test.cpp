// The scorch and radar transitions, judged by the frames they show. Random
// draws are fixed by choosing the seed that gives them, in the order each
// effect makes them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "art/art_rig.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kOld = RGBColor(10, 10, 200);     // what the area shows before

class ScorchRadarTest : public EffectRunTest {
 protected:
  const uint8_t* Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t y) const {
    return &frame[(size_t(y) * size_t(Control.W) + size_t(x)) * 3];
  }

  void SetUp() override {
    EffectRunTest::SetUp();
    Effects.Colours = {kNew, kSecond, kOld};
    Old = kOld;
    SolidOld = true;
  }
};

// ---- radar ----

TEST_F(ScorchRadarTest, RadarTakesOneFrameForEveryStepOfTheSweep) {
  struct TCase {
    int32_t W, H, BeamsDraw;
    size_t Frames;
  };
  // One beam sweeps 2 pi in steps of width / 2000, four beams pi / 2 in
  // steps of width / 4000; the last frame has the angle at or below 0.
  for (const TCase& c : std::vector<TCase>{{640, 480, 1, 20}, {1024, 8, 2, 13}, {1024, 8, 0, 7}}) {
    SCOPED_TRACE(testing::Message() << c.W << " wide, beams draw " << c.BeamsDraw);
    Use(c.W, c.H);
    std::vector<int64_t> shownAt;
    Control.OnRepaint = [&] { shownAt.push_back(Loop.NowMs()); };
    Run("TRadarEffect", {{3, c.BeamsDraw}});
    ASSERT_EQ(Control.Frames.size(), c.Frames);
    // The last frame is the new picture exactly, though a blend through a
    // white mask would leave its red, brighter than the old, at 199.
    TBitmap newPicture;
    FillSolid(newPicture, c.W, c.H, kNew);
    EXPECT_EQ(Control.Frames.back(), PixelsOf(newPicture));
    EXPECT_GT(Loop.NowMs() - shownAt.back(), 1000);  // then a pause of a second
  }
}

// Whether the pixel at the given angle clockwise from straight up and the
// given distance from the centre shows the new picture.
bool NewAt(const std::vector<uint8_t>& frame, int32_t w, int32_t h, double degrees, double distance) {
  const double a = degrees * std::numbers::pi / 180;
  const auto x = int32_t(w / 2 + std::sin(a) * distance), y = int32_t(h / 2 - std::cos(a) * distance);
  return frame[(size_t(y) * size_t(w) + size_t(x)) * 3 + 2] > 150;
}

TEST_F(ScorchRadarTest, RadarBeamsSweepClockwiseFromTheirStart) {
  // 640 x 480: a step of 0.32 radians (18.3 degrees) with one beam, 0.16
  // with four. After five frames one beam has swept 91.7 degrees from the
  // top; four beams have each swept 45.8 degrees from left, top, right and bottom.
  struct TCase {
    int32_t BeamsDraw;
    std::vector<double> NewAngles, OldAngles;  // clockwise from straight up
  };
  for (const TCase& c : std::vector<TCase>{{1, {10, 45, 85}, {100, 180, 270, 350}},
                                           {0, {10, 30, 100, 120, 190, 210, 280, 300}, {60, 150, 240, 330}}}) {
    SCOPED_TRACE(c.BeamsDraw);
    Use(640, 480);
    Run("TRadarEffect", {{3, c.BeamsDraw}});
    ASSERT_GT(Control.Frames.size(), 5u);
    for (double a : c.NewAngles) EXPECT_TRUE(NewAt(Control.Frames[4], 640, 480, a, 150)) << a;
    for (double a : c.OldAngles) EXPECT_FALSE(NewAt(Control.Frames[4], 640, 480, a, 150)) << a;
  }
}


// The beams are drawn with the canvas's pie over the whole circle on a mask
// that is never cleared: every frame but the last is exactly the blend
// through those pies, the last the new picture.
TEST_F(ScorchRadarTest, RadarFramesAreTheBlendOfWholePies) {
  constexpr double kPi = std::numbers::pi;
  Effects.Patterns = true;
  // Wide and tall, odd and even, and one where a start point is the centre.
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{301, 211}, {96, 250}, {40, 1}})
  for (int32_t beamsDraw : {0, 1}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h << ", beams draw " << beamsDraw);
    const int32_t cx = w / 2, cy = h / 2, r = Distance(cy, cx);
    Use(w, h);
    FillPattern(Control.Picture(), w, h, kOld);
    Run("TRadarEffect", {{3, beamsDraw}});
    TBitmap oldPicture, newPicture, mask, frame;
    FillPattern(oldPicture, w, h, kOld);
    FillPattern(newPicture, w, h, kNew);
    FillSolid(mask, w, h, clBlack);
    frame.SetSize(w, h);
    mask.Canvas().Brush.Color = clWhite;
    auto pie = [&](double theta, TPoint start) {
      const int32_t ex = cx + int32_t(std::nearbyint(std::sin(2 * kPi - theta) * r));
      const int32_t ey = cy - int32_t(std::nearbyint(std::cos(2 * kPi - theta) * r));
      mask.Canvas().Pie(cx - r, cy - r, cx + r, cy + r, ex, ey, start.X, start.Y);
    };
    double a = beamsDraw == 0 ? kPi / 2 : 2 * kPi;
    for (const std::vector<uint8_t>& shown : Control.Frames) {
      a -= w / (beamsDraw == 0 ? 4000.0 : 2000.0);
      if (a <= 0) {
        ASSERT_EQ(shown, PixelsOf(newPicture)) << "the last frame";
        continue;
      }
      if (beamsDraw == 0) {
        pie(a, {0, cy}), pie(a - kPi / 2, {cx, 0}), pie(a - kPi, {r, cy}), pie(a - 3 * kPi / 2, {cx, r});
      } else {
        pie(a, {cx, 0});
      }
      MaskBlendBitmaps(newPicture, oldPicture, mask, frame);
      ASSERT_EQ(shown, PixelsOf(frame)) << "at angle " << a;
    }
  }
}

TEST_F(ScorchRadarTest, RadarStartsFromAFurtherPictureWhenTheAreaIsBlack) {
  // Nothing shown yet: the old picture is the next one asked for, and the
  // first frame shows it wherever the beam has not been.
  Use(64, 48);
  FillSolid(Control.Picture(), 64, 48, clBlack);
  Run("TRadarEffect", {{3, 1}});
  ASSERT_GT(Control.Frames.size(), 2u);
  const uint8_t* p = Pixel(Control.Frames[0], 10, 40);  // lower left, far behind the beam
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 200);
  EXPECT_EQ(p[2], 10);
}

// ---- scorch ----

// Draws of the scorch: a further picture under the ash (1) or not (0), the
// ignition (0 scattered, else the centre), then one Random(10) for every
// spread, 0 shuffling the neighbours first.
TEST_F(ScorchRadarTest, ScorchSpreadsFirstToTheUpperLeftAndLightsLaterCellsAPassLater) {
  Use(9, 9);
  Run("TScorchEffect", {{2, 0}, {3, 1}, {10, 1}, {10, 1}, {10, 1}, {10, 1}});
  ASSERT_GT(Control.Frames.size(), 3u);
  const uint8_t old[3] = {200, 10, 10};
  auto is = [&](const std::vector<uint8_t>& frame, int32_t x, int32_t y, const uint8_t (&bgr)[3]) {
    return std::equal(bgr, bgr + 3, Pixel(frame, x, y));
  };
  // Pass 1: the centre is lit (black, its first glow) and lights a chain of
  // four cells up and to the left, which this pass has already passed.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      if (x == 4 && y == 4) {
        EXPECT_TRUE(is(Control.Frames[0], x, y, {0, 0, 0}));
      } else {
        EXPECT_TRUE(is(Control.Frames[0], x, y, old)) << x << ", " << y;
      }
    }
  // Pass 2: the chain glows; the centre has burnt one pass further; every
  // cell lit in this pass either lies before its lighter or waits a pass.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      if (x == 4 && y == 4) {
        EXPECT_TRUE(is(Control.Frames[1], x, y, {6, 6, 25}));
      } else if (x == y && x < 4) {
        EXPECT_TRUE(is(Control.Frames[1], x, y, {0, 0, 0})) << x;
      } else {
        EXPECT_TRUE(is(Control.Frames[1], x, y, old)) << x << ", " << y;
      }
    }
}

// A scattered ignition lights one random cell at once and Random(5) + 2 more
// after a random delay. In the first pass a cell lit at once shows its first
// glow, black; one still waiting shows the frame beneath, the new picture;
// the cells they light in that pass lie within four of a black one.
TEST_F(ScorchRadarTest, ScorchScatteredIgnitionLightsTwoToSixFurtherCells) {
  constexpr int32_t kW = 160, kH = 120;
  Use(kW, kH);
  Control.KeepFrames = false;
  for (int32_t more : {0, 4}) {
    SCOPED_TRACE(more);
    std::vector<TPoint> black, fresh;  // cells burning at once, and waiting
    Control.Repaints = 0;
    Control.Visible = true;
    Control.OnRepaint = [&] {
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
          const PixelTriple p = PixelAt(Control.Bitmap, x, y);
          if (p == ColorToTriple(clBlack)) black.push_back({x, y});
          if (p == ColorToTriple(kNew)) fresh.push_back({x, y});
        }
      Control.Visible = false;  // the first pass is enough
    };
    FillSolid(Control.Picture(), kW, kH, kOld);
    Run("TScorchEffect", {{2, 0}, {3, 0}, {kW, -1}, {kH, -1}, {5, more}});
    auto nearBlack = [&](TPoint p) {
      return std::any_of(black.begin(), black.end(),
                         [&](TPoint b) { return std::abs(b.X - p.X) <= 4 && std::abs(b.Y - p.Y) <= 4; });
    };
    const auto waiting = std::count_if(fresh.begin(), fresh.end(), [&](TPoint p) { return !nearBlack(p); });
    EXPECT_EQ(int(black.size() + size_t(waiting)), 1 + more + 2);
  }
}

TEST_F(ScorchRadarTest, ScorchLeavesAshOrAFurtherPictureWhereItBurnt) {
  Use(30, 20);
  for (int32_t burnDraw : {0, 1}) {
    SCOPED_TRACE(burnDraw);
    FillSolid(Control.Picture(), 30, 20, kOld);
    std::vector<int64_t> shownAt;
    Control.OnRepaint = [&] { shownAt.push_back(Loop.NowMs()); };
    Run("TScorchEffect", {{2, burnDraw}, {3, 1}});
    // The fire lights a cell at most twelve passes after its neighbour and
    // burns twelve passes, so on this small area it ends within a few hundred.
    ASSERT_GT(Control.Frames.size(), 12u);
    EXPECT_LT(Control.Frames.size(), 400u);
    for (size_t i = 1; i < shownAt.size(); ++i) ASSERT_GT(shownAt[i] - shownAt[i - 1], 20);
    const uint8_t want[3] = {uint8_t(burnDraw ? 10 : 0), uint8_t(burnDraw ? 200 : 0), uint8_t(burnDraw ? 10 : 0)};
    int burnt = 0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        const uint8_t* p = Pixel(Control.Frames.back(), x, y);
        const bool ash = std::equal(want, want + 3, p);
        burnt += ash;
        EXPECT_TRUE(ash || (p[0] == 200 && p[1] == 10 && p[2] == 10)) << x << ", " << y;
      }
    EXPECT_GT(burnt, 30 * 20 / 2);
  }
}

TEST_F(ScorchRadarTest, ScorchBurnsOn640x480CellsStretchedToTheArea) {
  Use(1024, 768);
  Control.KeepFrames = false;
  TRect changed;
  Control.OnRepaint = [&] {
    if (Control.Repaints != 1) return;
    changed = Rect(1024, 768, 0, 0);
    for (int32_t y = 0; y < 768; ++y)
      for (int32_t x = 0; x < 1024; ++x)
        if (!(PixelAt(Control.Bitmap, x, y) == ColorToTriple(kOld))) {
          changed.Left = std::min(changed.Left, x), changed.Top = std::min(changed.Top, y);
          changed.Right = std::max(changed.Right, x + 1), changed.Bottom = std::max(changed.Bottom, y + 1);
        }
    Control.Visible = false;  // one pass is enough
  };
  Run("TScorchEffect", {{2, 0}, {3, 1}});
  // The centre cell (320, 240) of the grid covers 1.6 x 1.6 pixels of the area.
  EXPECT_EQ(changed, Rect(512, 384, 514, 386));
}

// ---- all of this family ----

// Their steps are fractions of the area's width: without width they would
// never advance.
TEST_F(ScorchRadarTest, StepsByWidthEndOnAnAreaWithoutWidth) {
  Loop.CostPerProcess = 1;  // so that a frame loop that never ends meets the deadline below
  for (const char* effect : {"TRadarEffect", "TRotateEffect", "TRotateZoomEffect"}) {
    SCOPED_TRACE(effect);
    Use(0, 5);
    const int64_t start = Loop.NowMs();
    Loop.At(start + 60'000, [&] { Control.Visible = false; });
    Run(effect, {});
    EXPECT_LT(Loop.NowMs() - start, 60'000);
    Control.Visible = true;
  }
}

}  // namespace
}  // namespace nocturne::test
