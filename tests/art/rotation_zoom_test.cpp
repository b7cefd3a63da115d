// The zoom, fish-eye, twist, spiral and turning transitions, judged by the
// frames they show. Random draws are fixed by choosing the seed that gives
// them, in the order each effect makes them.
#include <algorithm>
#include <set>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kOld = RGBColor(10, 10, 200);     // what the area shows before

class RotationZoomTest : public ::testing::Test {
 protected:
  // An area of w x h showing a patterned old picture, and new pictures of the same size.
  void Use(int32_t w, int32_t h) {
    Control.W = w;
    Control.H = h;
    Effects.PictureW = w;
    Effects.PictureH = h;
    FillPattern(Control.Picture(), w, h, kOld);
  }
  void Run(const char* effect, const std::vector<std::pair<int32_t, int32_t>>& draws) {
    Control.Frames.clear();
    Control.Repaints = 0;
    Effects.Requests.clear();
    ProgramRandom().SetSeed(SeedGiving(draws));
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }
  std::vector<uint8_t> Pattern(TColor base) const {
    TBitmap b;
    FillPattern(b, Control.W, Control.H, base);
    return PixelsOf(b);
  }
  std::vector<uint8_t> Shown() const { return PixelsOf(Control.Bitmap); }
  // One channel (0 blue, 1 green, 2 red) of a pixel of a recorded frame.
  uint8_t At(const std::vector<uint8_t>& frame, int32_t x, int32_t y, int channel) const {
    return frame[(size_t(y) * size_t(Control.W) + size_t(x)) * 3 + size_t(channel)];
  }

  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kSecond, kOld};
    Effects.Patterns = true;
    Control.KeepFrames = true;
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{64, 48};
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

}  // namespace
}  // namespace nocturne::test
