// The filter, wave, blur and mosaic transitions, judged by the frames they
// show: each frame is the new picture through one filter at one strength,
// and the strengths follow a fixed sequence. The wave bends the picture by a
// calming sine wave; the colour shift fades a random colour into a further
// picture.
#include <cstring>
#include <functional>
#include <string>

#include "art/art_rig.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/filters.h"

namespace nocturne::test {
namespace {

constexpr TColor kOld = RGBColor(30, 60, 90);
constexpr TColor kNew = RGBColor(200, 10, 10);
constexpr TColor kFurther = RGBColor(10, 200, 10);

class FilterEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kFurther};
    Effects.Patterns = true;
    Control.OnRepaint = [this] {
      Frames.push_back(PixelsOf(Control.Bitmap));
      FrameTimes.push_back(Loop.NowMs());
    };
  }
  void Use(int32_t areaW, int32_t areaH, int32_t pictureW, int32_t pictureH) {
    Control.W = areaW;
    Control.H = areaH;
    Effects.PictureW = pictureW;
    Effects.PictureH = pictureH;
    FillPattern(Control.Picture(), areaW, areaH, kOld);
  }
  void Run(const std::string& effect, uint32_t seed = 1) {
    Frames.clear();
    FrameTimes.clear();
    Effects.Requests.clear();
    ProgramRandom().SetSeed(seed);
    // An effect that never ends is stopped, so that it fails instead of hanging.
    Control.Visible = true;
    Loop.At(Loop.NowMs() + 120'000, [this, run = ++Runs] {
      if (run == Runs) Control.Visible = false;
    });
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{1, 1};
  std::vector<std::vector<uint8_t>> Frames;
  std::vector<int64_t> FrameTimes;
  int Runs = 0;
};

// The new picture (patterned on kNew) through filter at the given strength,
// filtered at the area's size or the picture's own, and shown over the area.
// A picture larger than the area arrives reduced to it, as every effect gets it.
std::vector<uint8_t> Filtered(int32_t areaW, int32_t areaH, int32_t pictureW, int32_t pictureH, bool atAreaSize,
                              const std::function<void(TFastDIB&, int32_t)>& filter, int32_t strength) {
  TBitmap picture;
  FillPattern(picture, pictureW, pictureH, kNew);
  ReduceToArea(picture, areaW, areaH);
  TFastDIB dib;
  dib.CopyFromBitmap(picture);
  if (atAreaSize) dib.Resize(areaW, areaH);
  filter(dib, strength);
  TBitmap shown;
  shown.SetSize(areaW, areaH);
  dib.StretchDraw(shown.Canvas(), 0, 0, areaW, areaH);
  return PixelsOf(shown);
}

// Strengths first, first + step, ... (count - 1 of them), then last.
std::vector<int32_t> Strengths(int32_t first, int32_t step, int count, int32_t last) {
  std::vector<int32_t> s;
  for (int i = 0; i < count - 1; ++i) s.push_back(first + i * step);
  s.push_back(last);
  return s;
}

TEST_F(FilterEffectTest, EveryFrameIsTheNewPictureFilteredAtTheNextStrength) {
  struct TCase {
    const char* Effect;
    int32_t AreaW, AreaH, PictureW, PictureH;
    bool AtAreaSize;  // resized to the area first, else filtered at its own size and stretched
    std::function<void(TFastDIB&, int32_t)> Filter;
    std::vector<int32_t> Strengths;
    int64_t MinFrameMs;
    bool LastApart = false;  // the last frame is the sharp picture drawn after the loop, unpaced
  };
  const auto contrast = [](TFastDIB& d, int32_t s) { Contrast(d, s, s, s); };
  const auto mosaic = [](TFastDIB& d, int32_t s) { Mosaic(d, s, s); };
  const auto boxBlur = [](TFastDIB& d, int32_t passes) {
    TBitmap b;
    b.Dib().CopyFrom(d, true);
    BlurBitmap(b, passes);
    d.CopyFrom(b.Dib(), true);
  };
  std::vector<int32_t> gaussian = Strengths(30, -1, 31, 0), blur = Strengths(100, -5, 20, 5);
  gaussian.push_back(0);  // then the picture itself
  blur.push_back(0);
  const std::vector<TCase> cases = {
      // 1024 wide: the strength falls by 1024 div 80 = 12, from a hard threshold to 3.
      {"TGammaEffect", 1024, 3, 512, 2, true, contrast, Strengths(255, -12, 22, 3), 1},
      // Narrower than 80: it falls by 1 instead of standing still at 255.
      {"TGammaEffect", 40, 3, 40, 3, true, contrast, Strengths(255, -1, 255, 1), 1},
      {"TSharpenEffect", 30, 20, 45, 10, true, Sharpen, Strengths(252, -3, 85, 0), 1},
      // The edge filters work at the picture's own size: smaller than the area,
      // or larger and so reduced to the area's when it is loaded.
      {"TBleedEdgesEffect", 40, 30, 20, 15, false, EdgeBleed, Strengths(249, -6, 43, 0), 1},
      {"TBlurEdgesEffect", 40, 30, 60, 45, false, EdgeBlur, Strengths(249, -6, 43, 0), 1},
      {"TBleedEdgesEffect", 40, 30, 40, 30, false, EdgeBleed, Strengths(249, -6, 43, 0), 1},
      // From grey to full colour.
      {"TSaturationEffect", 30, 20, 15, 40, true, Saturation, Strengths(4, 4, 64, 255), 10},
      // Into focus at the picture's own size: blur 30 down to 0, then the picture.
      {"TGaussianBlurEffect", 40, 30, 25, 35, false, GaussianBlur, gaussian, 30},
      // Into focus through copies blurred 100, 95, ..., 5 passes, then the picture.
      {"TBlurEffect", 40, 30, 25, 35, false, boxBlur, blur, 30, true},
      // Blocks of 80 x 80 down to single pixels, at the area's size.
      {"TMosaicEffect", 200, 90, 50, 30, true, mosaic, Strengths(80, -1, 81, 0), 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Effect) + " on " + std::to_string(c.AreaW) + " x " + std::to_string(c.AreaH));
    Use(c.AreaW, c.AreaH, c.PictureW, c.PictureH);
    Run(c.Effect);
    ASSERT_EQ(Frames.size(), c.Strengths.size());
    for (size_t i = 0; i < Frames.size(); ++i)
      ASSERT_TRUE(Frames[i] == Filtered(c.AreaW, c.AreaH, c.PictureW, c.PictureH, c.AtAreaSize, c.Filter,
                                        c.Strengths[i]))
          << "frame " << i << " is not the filter at " << c.Strengths[i];
    for (size_t i = 1; i < FrameTimes.size() - (c.LastApart ? 1 : 0); ++i)
      ASSERT_GT(FrameTimes[i] - FrameTimes[i - 1], c.MinFrameMs) << "frame " << i;
    // The old picture is gone with the first frame: the screen is never read.
    EXPECT_EQ(Effects.Requests.size(), 1u);
  }
}

// Frames drawn 1:1 are filtered on the drawing area's own surface when it
// stores pixels as the picture does; on any other surface (here 16 bits a
// pixel) they are made on a work surface and drawn over, to the same picture.
TEST_F(FilterEffectTest, FiltersGiveTheSameFramesOnASurfaceOfAnotherFormat) {
  for (const char* effect : {"TGammaEffect", "TSharpenEffect", "TSaturationEffect"}) {
    SCOPED_TRACE(effect);
    Control.Bitmap.SetPixelFormat(24);
    Use(30, 20, 13, 17);
    Run(effect);
    TBitmap expected;
    FillSolid(expected, 30, 20, clBlack);
    expected.Dib().CopyFrom(Control.Bitmap.Dib(), true);
    expected.SetPixelFormat(16);

    Use(30, 20, 13, 17);
    Control.Bitmap.SetPixelFormat(16);
    Control.OnRepaint = nullptr;
    Run(effect);
    ASSERT_EQ(Control.Bitmap.PixelFormat(), 16);
    for (int32_t y = 0; y < 20; ++y)
      ASSERT_EQ(std::memcmp(Control.Bitmap.ScanLine(y), expected.ScanLine(y), 2 * 30), 0) << "row " << y;
    SetUp();
  }
}

// The wave's draws: stretch (1) or shear (0), the amplitude less a tenth of
// the width, the column divisor (from the width), the row divisor (from the height).
TEST_F(FilterEffectTest, WaveCalmsDownFivePixelsAFrameOverThePreviousFrame) {
  struct TCase {
    const char* What;
    int32_t W, H;
    std::vector<std::pair<int32_t, int32_t>> Draws;
    int Frames;
  };
  const std::vector<TCase> cases = {
      {"stretched, 1024 wide, least amplitude 102", 1024, 6, {{2, 1}, {1024, 0}, {341, -1}, {2, -1}}, 21},
      {"sheared, 1024 wide, greatest amplitude 1125", 1024, 6, {{2, 0}, {1024, 1023}, {341, -1}, {2, -1}}, 225},
      {"column divisor 0", 300, 60, {{2, 1}, {300, 100}, {100, 0}, {20, 5}}, 26},
      {"row divisor 0, sheared", 300, 60, {{2, 0}, {300, 100}, {100, 7}, {20, 0}}, 26},
      {"both divisors 0 on a tiny area", 2, 3, {{2, 1}, {2, 1}, {0, 0}, {1, 0}}, 1},
      {"amplitude 0 on an area 5 wide", 5, 4, {{2, 1}, {5, 0}, {1, 0}, {1, 0}}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Use(c.W, c.H, c.W, c.H);
    const uint32_t seed = SeedGiving(c.Draws);
    Run("TWaveEffect", seed);
    ASSERT_EQ(int(Frames.size()), c.Frames);
    TRandom replay(seed);
    const bool stretch = replay.Random(2) != 0;
    int32_t amplitude = replay.Random(c.W) + c.W / 10;
    const double d2 = replay.Random(c.W / 3), d1 = replay.Random(c.H / 3);
    // Each frame bends the new picture over the last one: where no source
    // pixel falls, the last frame (black at first) shows through.
    TBitmap picture;
    FillPattern(picture, c.W, c.H, kNew);
    TBitmap frame;
    FillSolid(frame, c.W, c.H, clBlack);
    for (size_t i = 0; i < Frames.size(); ++i) {
      amplitude = std::max(0, amplitude - 5);
      if (stretch)
        WaveStretch(picture.Dib(), frame.Dib(), amplitude, d1, d2);
      else
        WaveShear(picture.Dib(), frame.Dib(), amplitude, d1, d2);
      ASSERT_TRUE(Frames[i] == PixelsOf(frame)) << "frame " << i << " at amplitude " << amplitude;
      if (i > 0) {
        ASSERT_GT(FrameTimes[i] - FrameTimes[i - 1], 20);
      }
    }
    EXPECT_EQ(amplitude, 0);
    EXPECT_TRUE(Frames.back() == PixelsOf(picture));
  }
}

TEST_F(FilterEffectTest, ShiftColorFadesARandomColourIntoAFurtherPicture) {
  // A colour with no red and a step of 5 (draw 2): red needs 51 steps to reach white.
  uint32_t seed = 1;
  for (;; ++seed) {
    TRandom r(seed);
    if ((r.Random(16777215) & 0xFF) == 0 && r.Random(3) == 2) break;
  }
  Effects.Colours = {kNew, clWhite};  // the effect's own picture is not used; the further one is white
  Effects.Patterns = false;
  Use(30, 20, 7, 9);
  Run("TShiftColorEffect", seed);
  const PixelTriple colour = ColorToTriple(TColor(TRandom(seed).Random(16777215)));
  ASSERT_EQ(Frames.size(), 52u);  // the colour, then one frame per changing step
  for (size_t k = 0; k < Frames.size(); ++k) {
    const auto up = [&](uint8_t c) { return uint8_t(std::min<size_t>(255, c + 5 * k)); };
    TBitmap expected;
    FillSolid(expected, 30, 20, RGBColor(up(colour.Red), up(colour.Green), up(colour.Blue)));
    ASSERT_TRUE(Frames[k] == PixelsOf(expected)) << "frame " << k;
    if (k > 0) {
      ASSERT_GT(FrameTimes[k] - FrameTimes[k - 1], 1);
    }
  }
  EXPECT_TRUE(AllPixels(Control.Bitmap, clWhite));
  EXPECT_EQ(Effects.Requests.size(), 2u);
}

}  // namespace
}  // namespace nocturne::test
