// Effects that build a frame on what the screen already shows (a stripe's
// new line, the pixels added, the smeared bands, the roll's strip, the strips
// the sprites leave) must, after leaving out frames that would be late, show
// exactly what they would have shown had every frame been drawn. A screen
// where presenting takes time makes them leave frames out; each frame it
// shows must then be one of the frames of a run where presenting is free, in
// the same order, ending on the same last one.
#include <string>
#include <vector>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kOld = RGBColor(30, 60, 90);
constexpr TColor kNew = RGBColor(200, 10, 10);
constexpr TColor kFurther = RGBColor(10, 200, 10);

// The frames of one run on a w x h picture control, each present costing presentMs of the clock.
std::vector<std::vector<uint8_t>> FramesOf(const std::string& effect, int32_t w, int32_t h, uint32_t seed,
                                           int64_t presentMs) {
  TFakeEventLoop loop;
  loop.CostPerProcess = 1;
  TStubEffects effects(loop);
  TFakeControl control(w, h);
  effects.Patterns = true;
  effects.Colours = {kNew, kFurther, kFurther, kOld};
  effects.PictureW = w / 3;  // the sprites must have room to fly
  effects.PictureH = h / 4;
  effects.Control = &control;
  FillPattern(control.Picture(), w, h, kOld);
  control.KeepFrames = true;
  control.OnRepaint = [&] { loop.Advance(presentMs); };
  ProgramRandom().SetSeed(seed);
  effects.RunEffect(effects.DrawList().Find(effect));
  return control.Frames;
}

// Whether every frame of late is one of all's, in all's order, and both end alike.
::testing::AssertionResult AmongAllInOrder(const std::vector<std::vector<uint8_t>>& late,
                                           const std::vector<std::vector<uint8_t>>& all) {
  size_t next = 0;
  for (size_t i = 0; i < late.size(); ++i) {
    while (next < all.size() && all[next] != late[i]) ++next;
    if (next == all.size())
      return ::testing::AssertionFailure() << "frame " << i + 1 << " of " << late.size()
                                           << " is none of the frames of the run that draws them all, in order";
    ++next;
  }
  if (late.empty() || all.empty() || late.back() != all.back())
    return ::testing::AssertionFailure() << "the last frames differ";
  return ::testing::AssertionSuccess();
}

struct TCase {
  const char* Effect;
  const char* What;  // what the frames left out leave to the next one drawn
};

const TCase kCases[] = {
    {"TShiftLineEffect", "the new lines of every stripe"},
    {"TFragmentateEffect", "the pixels added"},
    {"TMeltEffect", "the bands each line smears"},
    {"TRollEffect", "the strip behind the roll, and the roll's turning"},
    {"TMoveSmallEffect", "the strips the sprites leave"},
};

TEST(LateFrames, LeftOutFramesLeaveTheFramesDrawnAsTheyWouldBe) {
  for (const TCase& c : kCases)
    for (const auto& [w, h] : {std::pair{96, 64}, std::pair{61, 97}})
      for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(std::string(c.Effect) + " (" + c.What + "), " + std::to_string(w) + " x " + std::to_string(h) +
                     ", seed " + std::to_string(seed));
        const auto all = FramesOf(c.Effect, w, h, seed, 0);
        const auto late = FramesOf(c.Effect, w, h, seed, 5);
        // Presenting at 5 ms a frame is slower than these designs: frames must go.
        EXPECT_LT(late.size(), all.size());
        EXPECT_TRUE(AmongAllInOrder(late, all));
      }
}

}  // namespace
}  // namespace nocturne::test
