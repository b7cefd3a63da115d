// One set of checks run on every effect of the draw list, so an effect is
// covered the day it is registered: on tiny, odd and ordinary drawing areas,
// with new pictures smaller than, equal to and larger than the area and with
// none, each effect ends on its own within a bounded virtual time, shows at
// least one frame, stops within a frame once it may not go on, and leaves the
// drawing area as large as it was. The sanitizers of the test build watch
// every run for reads and writes outside a surface.
#include <set>
#include <string>
#include <vector>

#include "art/art_rig.h"
#include "art/draw_list.h"

namespace nocturne::test {
namespace {

// No transition may take longer than this on the virtual clock, where every
// message round costs 1 ms and frames last their minimum time. The longest
// ones (the fire, the splits) need well under a minute.
constexpr int64_t kLongestTransitionMs = 120'000;

constexpr TColor kOld = RGBColor(30, 60, 90);
constexpr TColor kNew = RGBColor(200, 10, 10);
constexpr TColor kFurther = RGBColor(10, 200, 10);

struct TArea {
  int32_t W, H;
  std::vector<uint32_t> Seeds;  // more random branches where a run is cheap
};

const std::vector<TArea> kAreas = {
    {1, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
    {2, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
    {79, 60, {1, 2, 3}},
    {640, 480, {1}},
};

const std::set<std::string> kMayShowNothingWithoutAPicture = {
    "TPlainEffect",
    "TBlurEffect",  // its frames are blurred copies of the bitmap
};

enum class TPictureSize { Smaller, Equal, Larger, None };

const char* Describe(TPictureSize s) {
  switch (s) {
    case TPictureSize::Smaller: return "smaller picture";
    case TPictureSize::Equal: return "picture of the area's size";
    case TPictureSize::Larger: return "larger picture";
    case TPictureSize::None: return "no picture";
  }
  return "";
}

// What one run of an effect showed.
struct TRunResult {
  int Frames = 0;
  int FramesAfterStop = 0;
  int64_t DurationMs = 0;
  bool TimedOut = false;
  int32_t FinalW = 0, FinalH = 0;
  std::vector<uint8_t> LastShown;
};

// The fakes of a run compared frame by frame with another: a virtual loop
// where every message round costs 1 ms, a runner of patterned pictures a
// little larger than the area (reduced on loading), and a picture control and
// a window of w x h that keep every frame, both turning invisible after the
// longest transition.
struct TFramesRig {
  TFramesRig(int32_t w, int32_t h) : Control(w, h), Window(w, h) {
    Loop.CostPerProcess = 1;
    Effects.Patterns = true;
    Effects.Colours = {kNew, kFurther, kFurther, kOld};
    Effects.PictureW = w + 7;
    Effects.PictureH = h + 5;
    Control.KeepFrames = Window.KeepFrames = true;
    Loop.At(Loop.NowMs() + kLongestTransitionMs, [this] { Control.Visible = Window.Visible = false; });
  }
  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control;
  TFakeWindow Window;
};

class EveryEffect : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs the effect once on a picture control (or, with window set, into a
  // foreign window) of w x h that shows a patterned old picture. With stopAt
  // > 0 the target turns invisible after that many frames.
  TRunResult RunOnce(int32_t w, int32_t h, TPictureSize size, uint32_t seed, bool window = false, int stopAt = 0) {
    TFakeEventLoop loop;
    loop.CostPerProcess = 1;
    TStubEffects effects(loop);
    TFakeControl control(w, h);
    TFakeWindow target(w, h);
    effects.Patterns = true;
    if (size != TPictureSize::None) effects.Colours = {kNew, kFurther, kFurther, kOld};
    const int32_t pw = size == TPictureSize::Smaller ? std::max(1, w / 2) : size == TPictureSize::Larger ? 2 * w + 3 : w;
    const int32_t ph = size == TPictureSize::Smaller ? std::max(1, h / 3) : size == TPictureSize::Larger ? 2 * h + 1 : h;
    effects.PictureW = pw;
    effects.PictureH = ph;
    if (!window) {
      effects.Control = &control;
      FillPattern(control.Picture(), w, h, kOld);
    }

    TRunResult result;
    bool stopped = false;
    auto frame = [&] {
      if (stopped) {
        ++result.FramesAfterStop;
        return;
      }
      ++result.Frames;
      if (stopAt > 0 && result.Frames == stopAt) {
        stopped = true;
        control.Visible = target.Visible = false;
      }
    };
    control.OnRepaint = frame;
    const int64_t start = loop.NowMs();
    loop.At(start + kLongestTransitionMs, [&] {
      result.TimedOut = true;
      control.Visible = target.Visible = false;
    });

    ProgramRandom().SetSeed(seed);
    const TEffectFactory factory = effects.DrawList().Find(GetParam());
    if (window) {
      effects.RunEffect(factory, &target);
      result.Frames = target.Presents;
      result.LastShown = target.LastFrame;
      // Every frame shown has the window's size.
      result.FinalW = target.LastFrame.empty() ? w : target.LastWidth;
      result.FinalH = target.LastFrame.empty() ? h : int32_t(target.LastFrame.size() / 3 / size_t(target.LastWidth));
    } else {
      effects.RunEffect(factory);
      result.FinalW = control.Bitmap.Width();
      result.FinalH = control.Bitmap.Height();
      result.LastShown = PixelsOf(control.Bitmap);
    }
    result.DurationMs = loop.NowMs() - start;
    return result;
  }
};

TEST_P(EveryEffect, EndsInBoundedTimeOnEveryAreaAndPicture) {
  for (const TArea& area : kAreas)
    for (TPictureSize size : {TPictureSize::Smaller, TPictureSize::Equal, TPictureSize::Larger, TPictureSize::None})
      for (uint32_t seed : area.Seeds) {
        SCOPED_TRACE(std::to_string(area.W) + " x " + std::to_string(area.H) + ", " + Describe(size) + ", seed " +
                     std::to_string(seed));
        const TRunResult r = RunOnce(area.W, area.H, size, seed);
        EXPECT_FALSE(r.TimedOut) << "still running after " << kLongestTransitionMs << " virtual ms";
        // Only effects that draw nothing but the new picture's bitmap may show
        // nothing, when there is no picture.
        if (size != TPictureSize::None || !kMayShowNothingWithoutAPicture.contains(GetParam())) {
          EXPECT_GE(r.Frames, 1);
        }
        EXPECT_EQ(r.FinalW, area.W);
        EXPECT_EQ(r.FinalH, area.H);
      }
}

// The preview draws into a window of another program, without a picture control.
TEST_P(EveryEffect, EndsInAForeignWindow) {
  for (const TArea& area : {TArea{2, 3, {1, 2, 3, 4}}, TArea{79, 60, {1, 2, 3, 4}}})
    for (uint32_t seed : area.Seeds) {
      SCOPED_TRACE(std::to_string(area.W) + " x " + std::to_string(area.H) + ", seed " + std::to_string(seed));
      const TRunResult r = RunOnce(area.W, area.H, TPictureSize::Equal, seed, true);
      EXPECT_FALSE(r.TimedOut);
      EXPECT_GE(r.Frames, 1);
      EXPECT_EQ(r.LastShown.size(), size_t(3 * area.W * area.H));
    }
}

TEST_P(EveryEffect, StopsWithinAFrameWhenItMayNotGoOn) {
  for (const TArea& area : {TArea{79, 60, {1, 2, 3}}, TArea{640, 480, {1}}})
    for (uint32_t seed : area.Seeds) {
      SCOPED_TRACE(std::to_string(area.W) + " x " + std::to_string(area.H) + ", seed " + std::to_string(seed));
      const TRunResult whole = RunOnce(area.W, area.H, TPictureSize::Equal, seed);
      if (whole.Frames < 3) continue;  // nothing to interrupt
      const TRunResult cut = RunOnce(area.W, area.H, TPictureSize::Equal, seed, false, 2);
      EXPECT_FALSE(cut.TimedOut);
      EXPECT_LE(cut.FramesAfterStop, 1);
      EXPECT_LT(cut.DurationMs, whole.DurationMs);
    }
}

// Made during the previous picture's hold, a transition shows nothing then,
// and later the very frames it shows when made right before its turn: its
// random draws, picture and set-up come in the same order.
TEST_P(EveryEffect, MadeAheadShowsTheSameFrames) {
  constexpr int32_t w = 79, h = 60;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::vector<uint8_t>> frames[2];
    uint32_t seedAfter[2] = {};
    for (int ahead = 0; ahead < 2; ++ahead) {
      TFramesRig rig(w, h);
      TFakeEventLoop& loop = rig.Loop;
      TStubEffects& effects = rig.Effects;
      TFakeControl& control = rig.Control;
      effects.Control = &control;
      FillPattern(control.Picture(), w, h, kOld);
      ProgramRandom().SetSeed(seed);
      const TEffectFactory factory = effects.DrawList().Find(GetParam());
      if (ahead) {
        effects.PrepareEffect(factory);
        EXPECT_TRUE(effects.HasPreparedEffect());
        EXPECT_EQ(control.Repaints, 0);
        loop.Advance(2000);  // the hold
        effects.RunPreparedEffect();
        EXPECT_FALSE(effects.HasPreparedEffect());
      } else {
        effects.RunEffect(factory);
      }
      frames[ahead] = control.Frames;
      seedAfter[ahead] = ProgramRandom().GetSeed();
    }
    ASSERT_GE(frames[0].size(), 1u);
    EXPECT_EQ(frames[1].size(), frames[0].size());
    EXPECT_TRUE(frames[1] == frames[0]) << "the frames differ";
    EXPECT_EQ(seedAfter[1], seedAfter[0]);
  }
}

// A window's own image holds the X server's 32-bit pixels. Drawn straight
// into it, on a picture control or a window, a transition shows frame for
// frame what it shows on our 24-bit bitmap.
TEST_P(EveryEffect, ShowsTheSameFramesIn32BitPixels) {
  constexpr int32_t w = 79, h = 60;
  for (const bool window : {false, true})
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(window ? "window" : "control") + ", seed " + std::to_string(seed));
      std::vector<std::vector<uint8_t>> frames[2];
      for (int wide = 0; wide < 2; ++wide) {
        TFramesRig rig(w, h);
        if (!window) rig.Effects.Control = &rig.Control;
        rig.Window.KeepsOwnFrame = true;
        TBitmap& screen = window ? rig.Window.Own : rig.Control.Picture();
        FillPattern(screen, w, h, kOld);
        if (wide) screen.SetPixelFormat(32);
        ProgramRandom().SetSeed(seed);
        rig.Effects.RunEffect(rig.Effects.DrawList().Find(GetParam()), window ? &rig.Window : nullptr);
        EXPECT_EQ(screen.PixelFormat(), wide ? 32 : 24) << "the screen's pixels were changed under the window";
        frames[wide] = window ? rig.Window.Frames : rig.Control.Frames;
      }
      ASSERT_GE(frames[0].size(), 1u);
      EXPECT_EQ(frames[1].size(), frames[0].size());
      EXPECT_TRUE(frames[1] == frames[0]) << "the frames differ";
    }
}

// On a screen where every frame takes 5 ms to reach it, more than many
// transitions give a frame, a transition leaves frames out: it still ends on
// the very picture it ends on where frames cost nothing, and lasts at most a
// fifth longer than its designed length, and a frame more.
TEST_P(EveryEffect, KeepsItsEndAndLengthWhereFramesCostMore) {
  constexpr int32_t w = 160, h = 120;
  constexpr int64_t kFrameCostMs = 5;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    int64_t length[2] = {};
    std::vector<uint8_t> last[2];
    size_t frames[2] = {};
    for (int costly = 0; costly < 2; ++costly) {
      TFramesRig rig(w, h);
      rig.Effects.Control = &rig.Control;
      rig.Control.KeepFrames = false;
      if (costly) rig.Control.OnRepaint = [&rig] { rig.Loop.Advance(kFrameCostMs); };
      FillPattern(rig.Control.Picture(), w, h, kOld);
      ProgramRandom().SetSeed(seed);
      const int64_t start = rig.Loop.NowMs();
      rig.Effects.RunEffect(rig.Effects.DrawList().Find(GetParam()));
      length[costly] = rig.Loop.NowMs() - start;
      last[costly] = PixelsOf(rig.Control.Picture());
      frames[costly] = size_t(rig.Control.Repaints);
    }
    EXPECT_TRUE(last[1] == last[0]) << "it ends on another picture";
    EXPECT_LE(length[1], length[0] * 6 / 5 + kFrameCostMs) << "designed " << length[0] << " ms";
    EXPECT_LE(frames[1], frames[0]);
  }
}

std::vector<std::string> RegisteredEffects() {
  std::vector<std::string> names;
  for (std::string_view n : TDrawList().Names()) names.emplace_back(n);
  return names;
}

INSTANTIATE_TEST_SUITE_P(DrawList, EveryEffect, ::testing::ValuesIn(RegisteredEffects()),
                         [](const auto& info) { return info.param; });

// Effects that end on the new picture, with the random draws that make them
// do so (some variants end on black or on a further picture). The last frame
// must equal the new picture pixel for pixel: the patterned picture where it
// has the area's size, the solid one where it must be scaled.
struct TEndsOnNew {
  const char* Name;
  std::vector<std::pair<int32_t, int32_t>> Draws;  // (n, value) of Random(n) in order; -1 any
};

const std::vector<TEndsOnNew> kEndOnTheNewPicture = {
    {"TPlainEffect", {}},
    {"TCircleEffect", {{2, 0}, {2, 1}, {4, -1}, {4, 1}}},  // growing, one central circle, no black
    {"TRollEffect", {{4, -1}, {2, 1}}},                    // unrolling the new picture
    {"TFadeEffect", {{8, 0}}},                             // old to new

    // The filter, wave, blur and mosaic effects.
    {"TSharpenEffect", {}},       // ends at strength 0, the clean picture
    {"TBleedEdgesEffect", {}},    // likewise
    {"TBlurEdgesEffect", {}},
    {"TWaveEffect", {}},          // its last frame has amplitude 0, whatever the draws
    {"TGaussianBlurEffect", {}},  // and the sharp picture after the last frame
    {"TBlurEffect", {}},
    {"TMosaicEffect", {}},        // size 0 is a plain copy

    // The slide, squeeze, slice, push and split effects.
    {"TShiftLineEffect", {}},
    {"THalfEffect", {{2, -1}, {2, -1}, {2, -1}, {2, 1}}},  // closing
    {"TSliceEffect", {{2, -1}, {10, 1}, {3, -1}, {50, -1}}},  // sliding together
    {"TCrunchEffect", {{2, -1}, {2, 0}}},                     // one picture
    {"TStairsEffect", {{1, -1}, {2, -1}, {2, -1}, {2, 0}, {3, 2}}},  // the old picture parts over the new
    {"TSlideNextEffect", {}},
    {"TCrunchNextEffect", {}},

    // The rotation, zoom, distortion, scorch and radar effects.
    {"TSpiralEffect", {}},
    {"TRotateEffect", {}},
    {"TFishEyeEffect", {}},
    {"TRadarEffect", {}},  // one beam or four

    // The moving, melting, zooming, puzzle, snake and scatter effects.
    {"TFlipZoomEffect", {}},
    {"TZoomInEffect", {}},  // every variant ends on the new picture
    {"TFragmentateEffect", {}},
    {"TSnakeEffect", {{3, 0}}},  // growing on black
    {"TDisplaceEffect", {}},
    {"TPuzzleEffect", {{5, 0}}},  // assembled on black
};

// One test per effect, so each runs on its own (and in parallel) under the test command.
class EndsOnTheNewPicture : public ::testing::TestWithParam<TEndsOnNew> {};

TEST_P(EndsOnTheNewPicture, ShowsItPixelForPixel) {
  const TEndsOnNew& e = GetParam();
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{79, 60}, {640, 480}, {2, 3}})
    for (bool sameSize : {true, false}) {
      SCOPED_TRACE(std::string(e.Name) + " on " + std::to_string(w) + " x " + std::to_string(h) +
                   (sameSize ? ", patterned picture of that size" : ", solid picture to scale"));
      TFakeEventLoop loop;
      loop.CostPerProcess = 1;
      TStubEffects effects(loop);
      TFakeControl control(w, h);
      effects.Control = &control;
      effects.Colours = {kNew, kFurther};
      effects.Patterns = sameSize;
      effects.PictureW = sameSize ? w : w / 2 + 1;
      effects.PictureH = sameSize ? h : 2 * h;
      FillPattern(control.Picture(), w, h, kOld);
      const TEffectFactory factory = effects.DrawList().Find(e.Name);
      ASSERT_NE(factory, nullptr);
      ProgramRandom().SetSeed(SeedGiving(e.Draws));
      effects.RunEffect(factory);
      TBitmap expected;
      if (sameSize)
        FillPattern(expected, w, h, kNew);
      else
        FillSolid(expected, w, h, kNew);
      EXPECT_TRUE(PixelsOf(control.Bitmap) == PixelsOf(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, EndsOnTheNewPicture, ::testing::ValuesIn(kEndOnTheNewPicture),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace nocturne::test
