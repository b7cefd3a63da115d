// The scorch and radar transitions, judged by the frames they show. Random
// draws are fixed by choosing the seed that gives them, in the order each
// effect makes them.
#include <cmath>
#include <numbers>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kOld = RGBColor(10, 10, 200);     // what the area shows before

class ScorchRadarTest : public ::testing::Test {
 protected:
  // An area of w x h showing the old colour, and a new picture of the same size.
  void Use(int32_t w, int32_t h) {
    Control.W = w;
    Control.H = h;
    Effects.PictureW = w;
    Effects.PictureH = h;
    FillSolid(Control.Picture(), w, h, kOld);
  }
  void Run(const char* effect, const std::vector<std::pair<int32_t, int32_t>>& draws) {
    Control.Frames.clear();
    Control.Repaints = 0;
    Effects.Requests.clear();
    ProgramRandom().SetSeed(SeedGiving(draws));
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }
  const uint8_t* Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t y) const {
    return &frame[(size_t(y) * size_t(Control.W) + size_t(x)) * 3];
  }

  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kSecond, kOld};
    Control.KeepFrames = true;
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{64, 48};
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
    // The last frame is the new picture (a full mask gives it within one step of each channel).
    for (int32_t y = 0; y < c.H; y += 7)
      for (int32_t x = 0; x < c.W; x += 7) {
        const uint8_t* p = Pixel(Control.Frames.back(), x, y);
        ASSERT_NEAR(p[2], 200, 1);
        ASSERT_NEAR(p[1], 10, 1);
        ASSERT_NEAR(p[0], 10, 1);
      }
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
