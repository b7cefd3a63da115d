// The cut, circle, roll and fade transitions, judged by the frames they show.
// Random draws are fixed by choosing the seed that gives them, in the order
// each effect makes them.
#include <algorithm>
#include <cstring>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kThird = RGBColor(10, 10, 200);   // and the one after

class TransitionTest : public ::testing::Test {
 protected:
  void Use(int32_t w, int32_t h) {
    Control.W = w;
    Control.H = h;
    Effects.PictureW = w;
    Effects.PictureH = h;
  }
  void Run(const char* effect, const std::vector<std::pair<int32_t, int32_t>>& draws) {
    ProgramRandom().SetSeed(SeedGiving(draws));
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }
  std::vector<uint8_t> Pattern(TColor base) const {
    TBitmap b;
    FillPattern(b, Control.W, Control.H, base);
    return PixelsOf(b);
  }
  std::vector<uint8_t> Shown() const { return PixelsOf(Control.Bitmap); }

  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kSecond, kThird};
    Effects.Patterns = true;
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{64, 48};
};

TEST_F(TransitionTest, CutWithoutAPictureLeavesTheOldOne) {
  Effects.Colours.clear();
  FillPattern(Control.Picture(), 64, 48, kThird);
  const std::vector<uint8_t> before = Shown();
  Run("TPlainEffect", {});
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Control.Repaints, 0);
}

TEST_F(TransitionTest, CutStretchesThePictureOverTheArea) {
  Effects.Patterns = false;
  Effects.PictureW = 7;  // any size: it is stretched
  Effects.PictureH = 3;
  Run("TPlainEffect", {});
  EXPECT_EQ(Control.Repaints, 1);
  EXPECT_TRUE(AllPixels(Control.Bitmap, kNew));
}

// Draws of the circle: direction (0 grows, 1 shrinks), several circles (0) or
// one in the centre (1), hard edge (0), one side blackened (0) and which (0 the first).
TEST_F(TransitionTest, CircleRunsUntilItsWidthPassesTwiceTheRadiusAndEdge) {
  Use(640, 480);
  Effects.Patterns = false;
  Control.KeepFrames = true;
  struct TCase {
    const char* Edge;
    int32_t RingsDraw;  // 0: one hard ring
    int Frames;
  };
  // The clock stands still, so the step falls from 31 by one a frame: the
  // width after n frames is 62n - n(n-1). 2 x 400 + 15 + 100 = 915 is passed
  // after 23 frames, 2 x 400 + 1 + 100 = 901 after 22; one more frame finds
  // it, and the last shows the new picture whole.
  for (const TCase& c : std::vector<TCase>{{"soft", 1, 25}, {"hard", 0, 24}}) {
    SCOPED_TRACE(c.Edge);
    Control.Frames.clear();
    Control.Bitmap.Dib().Clear(clBlack);
    Effects.Requests.clear();
    Run("TCircleEffect", {{2, 0}, {2, 1}, {4, c.RingsDraw}, {4, 1}});
    EXPECT_EQ(int(Control.Frames.size()), c.Frames);
    // Early on the centre shows the new picture and the corners the old one,
    // here a random picture because the screen was black.
    const std::vector<uint8_t>& early = Control.Frames[8];
    const auto red = [&](int x, int y) { return early[size_t(y * 640 + x) * 3 + 2]; };
    EXPECT_GT(red(320, 240), 190);  // a white mask gives nearly the new picture
    EXPECT_EQ(red(0, 0), 10);
    EXPECT_TRUE(AllPixels(Control.Bitmap, kNew));
  }
}

// On a slow machine or a large screen, frames take longer than 40 ms: the step
// then grows by one a frame instead of falling, and the circle keeps pace.
TEST_F(TransitionTest, CircleSpeedsUpWhileFramesTakeLongerThan40Ms) {
  Use(640, 480);
  Effects.Patterns = false;
  Control.KeepFrames = false;
  struct TCase {
    int64_t FrameMs;  // what showing a frame costs on the virtual clock
    int Frames;
  };
  // At 41 ms the step grows from 31 by one a frame (the first frame finds no
  // time passed): the width after n frames is 60n + n(n+1), past 915 after
  // 13; one frame finds it, the last shows the new picture. At 40 ms and
  // below it falls as on a still clock (see above).
  for (const TCase& c : std::vector<TCase>{{0, 25}, {40, 25}, {41, 15}, {200, 15}}) {
    SCOPED_TRACE(testing::Message() << c.FrameMs << " ms a frame");
    Loop.CostPerProcess = c.FrameMs;
    Control.Repaints = 0;
    Control.Bitmap.Dib().Clear(clBlack);
    Effects.Requests.clear();
    Run("TCircleEffect", {{2, 0}, {2, 1}, {4, 1}, {4, 1}});
    EXPECT_EQ(Control.Repaints, c.Frames);
    EXPECT_TRUE(AllPixels(Control.Bitmap, kNew));
  }
}

// The soft edge is 15 rings a pixel apart, grey 255/15 outermost to white:
// fourteen pixels blend the two pictures, darkening outward. The hard edge
// has none.
TEST_F(TransitionTest, CircleEdgeIsFifteenRingsSoftOrHard) {
  Use(200, 150);
  Effects.Patterns = false;
  Control.KeepFrames = true;
  struct TCase {
    const char* Edge;
    int32_t RingsDraw;
    int Band;  // pixels between the new picture and the old along a radius
  };
  for (const TCase& c : std::vector<TCase>{{"soft", 1, 14}, {"hard", 0, 0}}) {
    SCOPED_TRACE(c.Edge);
    Control.Frames.clear();
    Effects.Requests.clear();
    FillSolid(Control.Picture(), 200, 150, kThird);  // the old picture
    Run("TCircleEffect", {{2, 0}, {2, 1}, {4, c.RingsDraw}, {4, 1}});
    // The step falls from 10 by one a frame: frame 5 shows a circle of
    // radius 9 + 8 + 7 + 6 = 30 round (100, 75), its outer ring one in.
    ASSERT_GT(Control.Frames.size(), 5u);
    const std::vector<uint8_t>& frame = Control.Frames[4];
    std::vector<int> band;  // the red of each blended pixel, from the centre out
    int32_t x = 100;
    for (; x < 200; ++x) {
      const int red = frame[size_t(75 * 200 + x) * 3 + 2];
      if (red <= 10) break;  // the old picture
      if (red < 199) band.push_back(red);  // through a white mask the new one is 199
    }
    EXPECT_EQ(x, 129) << "where the old picture begins";
    EXPECT_EQ(int(band.size()), c.Band);
    EXPECT_TRUE(std::is_sorted(band.rbegin(), band.rend())) << "darker outward";
  }
}

TEST_F(TransitionTest, ShrinkingCirclesEndOnTheNewPicture) {
  Use(120, 90);
  FillPattern(Control.Picture(), 120, 90, kThird);  // the old picture
  // Shrinking, three circles at random places, soft edge, nothing blackened.
  Run("TCircleEffect", {{2, 1}, {2, 0}, {5, 2}, {90, -1}, {120, -1}, {90, -1}, {120, -1}, {90, -1},
                        {120, -1}, {4, 1}, {4, 1}});
  EXPECT_GT(Control.Repaints, 3);
  EXPECT_EQ(Shown(), Pattern(kNew));
}

TEST_F(TransitionTest, CircleWithTheNewSideBlackenedEndsBlack) {
  Use(80, 60);
  Run("TCircleEffect", {{2, 0}, {2, 1}, {4, 1}, {4, 0}, {2, 0}});
  EXPECT_TRUE(AllPixels(Control.Bitmap, clBlack));
}

// Lines (rows or columns) from the edge the roll starts at that already show want.
int CoveredLines(const TBitmap& shown, const TBitmap& want, int32_t direction) {
  const int32_t w = shown.Width(), h = shown.Height();
  if (direction <= 2) {
    for (int32_t i = 0; i < h; ++i) {
      const int32_t y = direction == 1 ? h - 1 - i : i;
      if (std::memcmp(shown.ScanLine(y), want.ScanLine(y), size_t(w) * 3) != 0) return i;
    }
    return h;
  }
  for (int32_t i = 0; i < w; ++i) {
    const int32_t x = direction == 3 ? w - 1 - i : i;
    for (int32_t y = 0; y < h; ++y)
      if (!(PixelAt(shown, x, y) == PixelAt(want, x, y))) return i;
  }
  return w;
}

TEST_F(TransitionTest, RollLaysTheNewPictureDownStepByStepInEachDirection) {
  // 96 x 64: Step 2, diameter 16. The new picture appears once the roll has
  // travelled its diameter into the area, then two lines a frame.
  Use(96, 64);
  struct TCase {
    int32_t DirectionDraw, Direction, Frames;
  };
  for (const TCase& c : std::vector<TCase>{{0, 3, 58}, {1, 4, 58}, {2, 1, 42}, {3, 2, 42}}) {
    SCOPED_TRACE(c.Direction);
    Control.Bitmap.Dib().Clear(clBlack);
    Effects.Requests.clear();
    TBitmap want;
    FillPattern(want, 96, 64, kNew);
    std::vector<int> covered;
    Control.OnRepaint = [&] { covered.push_back(CoveredLines(Control.Bitmap, want, c.Direction)); };
    Run("TRollEffect", {{4, c.DirectionDraw}, {2, 1}, {4, 1}});
    ASSERT_EQ(int(covered.size()), c.Frames);
    EXPECT_EQ(covered[8], 0);
    EXPECT_EQ(covered[9], 2);
    EXPECT_EQ(covered[10], 4);
    EXPECT_EQ(covered.back(), c.Direction <= 2 ? 64 : 96);
    EXPECT_EQ(Shown(), Pattern(kNew));
  }
}

TEST_F(TransitionTest, RollOn1024x768DownwardsTakes119FramesOf8Lines) {
  Use(1024, 768);
  TBitmap want;
  FillPattern(want, 1024, 768, kNew);
  std::vector<int> covered;
  Control.OnRepaint = [&] { covered.push_back(CoveredLines(Control.Bitmap, want, 2)); };
  Run("TRollEffect", {{4, 3}, {2, 1}, {4, 1}});
  ASSERT_EQ(covered.size(), 119u);
  // The first new lines show when the roll (170 thick) has moved 176 lines: frame 23.
  EXPECT_EQ(covered[21], 0);
  EXPECT_EQ(covered[22], 6);
  for (size_t i = 23; i < 22 + 95; ++i) EXPECT_EQ(covered[i] - covered[i - 1], 8) << i;
  EXPECT_EQ(covered.back(), 768);
}

TEST_F(TransitionTest, RollingUpUncoversAFurtherPicture) {
  Use(96, 64);
  FillPattern(Control.Picture(), 96, 64, kThird);  // the old picture
  for (int32_t draw = 0; draw < 4; ++draw) {
    SCOPED_TRACE(draw);
    Effects.Requests.clear();
    Run("TRollEffect", {{4, draw}, {2, 0}, {4, 1}});
    EXPECT_EQ(Shown(), Pattern(kSecond));  // the further picture, asked for second
  }
  Effects.Requests.clear();
  Run("TRollEffect", {{4, 1}, {2, 0}, {4, 0}});  // from black
  EXPECT_TRUE(AllPixels(Control.Bitmap, clBlack));
}

TEST_F(TransitionTest, FadeTakes26ChangingFramesAt1024Wide) {
  Use(1024, 4);
  Effects.Patterns = false;
  Effects.Colours = {clWhite};
  std::vector<int> red;
  Control.OnRepaint = [&] { red.push_back(PixelAt(Control.Bitmap, 0, 0).Red); };
  Run("TFadeEffect", {{8, 6}});  // from black
  std::vector<int> expected;
  for (int v = 10; v < 255; v += 10) expected.push_back(v);
  expected.insert(expected.end(), {255, 255});  // the last change, then the frame that finds none
  EXPECT_EQ(red, expected);
  EXPECT_EQ(expected.size(), 27u);
}

TEST_F(TransitionTest, FadeEndsOnItsTarget) {
  struct TCase {
    int32_t Variant, Width;
    TColor Target;  // 0 for black
  };
  for (const TCase& c : std::vector<TCase>{{0, 200, kNew}, {5, 64, kNew}, {6, 200, kNew}, {7, 200, clBlack},
                                            {0, 40, kNew}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.Variant << " width " << c.Width);
    Use(c.Width, 30);
    FillPattern(Control.Picture(), c.Width, 30, kThird);
    Control.Repaints = 0;
    Effects.Requests.clear();
    Run("TFadeEffect", {{8, c.Variant}});
    if (c.Target == clBlack)
      EXPECT_TRUE(AllPixels(Control.Bitmap, clBlack));
    else
      EXPECT_EQ(Shown(), Pattern(c.Target));
    EXPECT_GT(Control.Repaints, 1);
  }
}

TEST_F(TransitionTest, EffectsStopAtTheNextFrameOnceHidden) {
  Use(200, 100);
  for (const char* effect : {"TCircleEffect", "TRollEffect", "TFadeEffect"}) {
    SCOPED_TRACE(effect);
    Control.Visible = true;
    Control.Repaints = 0;
    Control.OnRepaint = [&] {
      if (Control.Repaints == 3) Control.Visible = false;
    };
    ProgramRandom().SetSeed(5);
    Effects.RunEffect(Effects.DrawList().Find(effect));
    EXPECT_EQ(Control.Repaints, 3);
  }
}

}  // namespace
}  // namespace nocturne::test
