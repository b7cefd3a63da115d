// Transitions on a screen where showing a frame takes longer than the design
// gives it leave frames out. The frames they still show must be frames the
// full run shows, in its order: a frame left out may only advance the
// effect's state, never leave a stale picture behind for a later frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kOld = RGBColor(20, 90, 160), kNew = RGBColor(200, 40, 10);

struct TPacedCase {
  const char* What;
  const char* Effect;
  std::vector<std::pair<int32_t, int32_t>> Draws;  // (n, value) of Random(n) in order; -1 any
};

const std::vector<TPacedCase> kPacedCases = {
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
    {"turn with zoom", "TRotateZoomEffect", {{2, 0}}},
    {"flip zoom", "TFlipZoomEffect", {}},
};

class LeftOutFrames : public EffectRunTest {
 protected:
  void SetUp() override {
    EffectRunTest::SetUp();
    Effects.Colours = {kNew};
    Effects.Patterns = true;
    Old = kOld;
    Use(64, 48);
    Loop.CostPerProcess = 1;
  }
};

// Whether every frame of part appears in whole, in the same order.
bool InOrderWithin(const std::vector<std::vector<uint8_t>>& part, const std::vector<std::vector<uint8_t>>& whole) {
  size_t at = 0;
  for (const auto& frame : part) {
    while (at < whole.size() && whole[at] != frame) ++at;
    if (at == whole.size()) return false;
  }
  return true;
}

TEST_F(LeftOutFrames, ShowOnlyFramesOfTheFullRunAndItsLastPicture) {
  for (const TPacedCase& c : kPacedCases) {
    SCOPED_TRACE(c.What);
    Use(64, 48);
    Control.OnRepaint = nullptr;
    Effects.AssumeFrameCostMs(0);  // the runs before measured costly frames; this one has none
    Run(c.Effect, c.Draws);
    const std::vector<std::vector<uint8_t>> full = Control.Frames;
    ASSERT_FALSE(full.empty());

    // Showing a frame now takes a few ms where the design gives most frames
    // 1 or 2: which frames are left out shifts with the cost.
    for (const int64_t cost : {2, 3, 5}) {
      SCOPED_TRACE("showing a frame takes " + std::to_string(cost) + " ms");
      Use(64, 48);
      Control.OnRepaint = [this, cost] { Loop.Advance(cost); };
      Run(c.Effect, c.Draws);
      const std::vector<std::vector<uint8_t>>& paced = Control.Frames;
      ASSERT_FALSE(paced.empty());
      EXPECT_LT(paced.size(), full.size()) << "no frame was left out";
      EXPECT_TRUE(InOrderWithin(paced, full));
      EXPECT_TRUE(paced.back() == full.back());
    }
  }
}

}  // namespace
}  // namespace nocturne::test
