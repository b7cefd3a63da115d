// The push and split transitions, judged by the frames they show. Random
// draws are fixed by choosing the seed that gives them, in the order each
// effect makes them.
#include "art/slides_rig.h"

namespace nocturne::test {
namespace {

// Direction draws of RandomDirection: 0 left, 1 right, 2 up, 3 down.
struct TDirection {
  int32_t Draw;
  const char* Name;
  bool Across;    // left or right
  bool Backward;  // left or up: the new picture comes from the far side
};
const std::vector<TDirection> kDirections = {
    {0, "left", true, true}, {1, "right", true, false}, {2, "up", false, true}, {3, "down", false, false}};

TEST_F(SlideTest, SlideNextPushesTheOldPictureOutLineForLine) {
  // 120 x 90: Speed 4.
  for (const TDirection& d : kDirections)
    for (int32_t further : {0, 1}) {  // 0: a further picture is loaded, and never shown
      SCOPED_TRACE(std::string(d.Name) + (further == 0 ? ", loading a further picture" : ""));
      Use(120, 90);
      Run("TSlideNextEffect", {{2, further}, {4, d.Draw}});
      const int32_t full = d.Across ? 120 : 90;
      ASSERT_EQ(int(Control.Frames.size()), full / 4 + 1);
      for (int i = 0; i < int(Control.Frames.size()); ++i) {
        const int32_t o = std::max(0, full - 4 * (i + 1));  // how far the old picture still reaches in
        const TLayout layout = [&](int32_t& x, int32_t& y) {
          int32_t& a = d.Across ? x : y;
          // Coming from the near side the new picture ends at full - o; from the far side it starts at o.
          const bool isNew = d.Backward ? a >= o : a < full - o;
          a += isNew ? (d.Backward ? -o : o) : (d.Backward ? full - o : -(full - o));
          return isNew ? 'n' : 'o';
        };
        EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
      }
    }
}

TEST_F(SlideTest, CrunchNextSqueezesTheOldPictureIntoAShrinkingBand) {
  UseSolidPictures();
  // 120 x 90: Speed 2.
  for (const TDirection& d : kDirections) {
    SCOPED_TRACE(d.Name);
    Use(120, 90);
    Run("TCrunchNextEffect", {{2, 1}, {4, d.Draw}});
    const int32_t full = d.Across ? 120 : 90;
    ASSERT_EQ(int(Control.Frames.size()), full / 2 + 1);
    for (int i = 0; i < int(Control.Frames.size()); ++i) {
      const int32_t o = std::max(0, full - 2 * (i + 1));  // the old picture's band
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        const int32_t a = d.Across ? x : y;
        return (d.Backward ? a < o : a >= full - o) ? 'o' : 'n';
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
    }
  }
}

TEST_F(SlideTest, PushesOn1024x768Downward) {
  Control.KeepFrames = false;
  for (const auto& [effect, frames] : std::vector<std::pair<const char*, int>>{{"TSlideNextEffect", 23},
                                                                              {"TCrunchNextEffect", 46}}) {
    SCOPED_TRACE(effect);
    Use(1024, 768);
    Control.Repaints = 0;
    Run(effect, {{2, 1}, {4, 3}});
    EXPECT_EQ(Control.Repaints, frames);
  }
}

}  // namespace
}  // namespace nocturne::test
