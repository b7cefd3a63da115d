// Transitions on a screen where showing a frame takes longer than the design
// gives it leave frames out. The frames they still show must be frames the
// full run shows, in its order, ending on its last one: a frame left out may
// only advance the effect's state, never leave a stale or missing part behind
// for a later frame. The effects here are those where that is easy to get
// wrong: they build a frame on what an earlier one drew, or on state an
// earlier frame left.
#include <string>
#include <utility>
#include <vector>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kOld = RGBColor(30, 60, 90);
constexpr TColor kNew = RGBColor(200, 10, 10);
constexpr TColor kFurther = RGBColor(10, 200, 10);

struct TCase {
  const char* What;
  const char* Effect;
  // (n, value) of Random(n) in order, -1 any; with none, seeds 1 to 3.
  std::vector<std::pair<int32_t, int32_t>> Draws;
  bool SmallPicture = false;  // sprites need room to fly
};

const std::vector<TCase> kCases = {
    // The frame that finds the wipe over shows the frame before it again.
    {"circle growing from the centre", "TCircleEffect", {{2, 0}, {2, 1}, {4, 1}, {4, 1}}},
    {"circle shrinking, one ring", "TCircleEffect", {{2, 1}, {2, 1}, {4, 0}, {4, 1}}},
    {"three circles growing", "TCircleEffect",
     {{2, 0}, {2, 0}, {5, 2}, {48, -1}, {64, -1}, {48, -1}, {64, -1}, {48, -1}, {64, -1}, {4, 1}, {4, 1}}},
    // A growing window keeps what the frames before it drew.
    {"zoom in, a window over the old picture", "TZoomInEffect", {{2, 1}, {3, 1}}},
    {"zoom in, the old picture shrinking", "TZoomInEffect", {{2, 0}, {3, 2}}},
    {"zoom out", "TZoomOutEffect", {}},
    {"turn", "TRotateEffect", {{2, 1}}},
    // Its edges are rounded apart: a frame can end a pixel short of an earlier one.
    {"turn with zoom", "TRotateZoomEffect", {{2, 0}}},
    {"flip zoom", "TFlipZoomEffect", {}},
    {"shift line: the new lines of every stripe", "TShiftLineEffect", {}},
    {"fragmentation: the pixels added", "TFragmentateEffect", {}},
    {"melt: the bands each line smears", "TMeltEffect", {}},
    {"roll: the strip behind the roll, and its turning", "TRollEffect", {}},
    {"moving small pictures: the strips they leave", "TMoveSmallEffect", {}, true},
};

// The frames of one run on a w x h picture control, each present costing presentMs of the clock.
std::vector<std::vector<uint8_t>> FramesOf(const TCase& c, int32_t w, int32_t h, uint32_t seed, int64_t presentMs) {
  TFakeEventLoop loop;
  loop.CostPerProcess = 1;
  TStubEffects effects(loop);
  TFakeControl control(w, h);
  effects.Patterns = true;
  effects.Colours = {kNew, kFurther, kFurther, kOld};
  effects.PictureW = c.SmallPicture ? w / 3 : w;
  effects.PictureH = c.SmallPicture ? h / 4 : h;
  effects.Control = &control;
  FillPattern(control.Picture(), w, h, kOld);
  control.KeepFrames = true;
  control.OnRepaint = [&] { loop.Advance(presentMs); };
  ProgramRandom().SetSeed(seed);
  effects.RunEffect(effects.DrawList().Find(c.Effect));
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

TEST(LeftOutFrames, ShowOnlyFramesOfTheFullRunAndItsLastPicture) {
  for (const TCase& c : kCases) {
    const std::vector<uint32_t> seeds =
        c.Draws.empty() ? std::vector<uint32_t>{1, 2, 3} : std::vector<uint32_t>{SeedGiving(c.Draws)};
    for (const auto& [w, h] : {std::pair{64, 48}, std::pair{61, 97}})
      for (uint32_t seed : seeds) {
        const auto all = FramesOf(c, w, h, seed, 0);
        ASSERT_FALSE(all.empty()) << c.What;
        // Which frames are left out shifts with the cost of showing one; the
        // design gives most frames 1 or 2 ms.
        for (const int64_t cost : {2, 3, 5}) {
          SCOPED_TRACE(std::string(c.What) + ", " + std::to_string(w) + " x " + std::to_string(h) + ", seed " +
                       std::to_string(seed) + ", showing a frame takes " + std::to_string(cost) + " ms");
          const auto late = FramesOf(c, w, h, seed, cost);
          EXPECT_LT(late.size(), all.size()) << "no frame was left out";
          EXPECT_TRUE(AmongAllInOrder(late, all));
        }
      }
  }
}

}  // namespace
}  // namespace nocturne::test
