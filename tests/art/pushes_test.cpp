// The push and split transitions, judged by the frames they show. Random
// draws are fixed by choosing the seed that gives them, in the order each
// effect makes them.
#include "art/slides_rig.h"
#include "gfx/filters.h"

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

TEST_F(SlideTest, CrunchNextSidewaysSqueezesPixelForPixelAsAStretchDoes) {
  // Pixel for pixel the frames that the surface's own stretches compose: the
  // new picture flipped and drawn mirrored from the far edge when the old one
  // goes left, so it stands upright. 121 x 90 and Speed 2 give scales that
  // drop and repeat columns unevenly.
  for (const TDirection& d : {kDirections[0], kDirections[1]}) {
    SCOPED_TRACE(d.Name);
    Use(121, 90);
    Run("TCrunchNextEffect", {{2, 1}, {4, d.Draw}});
    const int32_t sw = 121, h = 90;
    TBitmap oldPicture, newPicture, frame;
    FillPattern(oldPicture, sw, h, kOld);
    FillPattern(newPicture, sw, h, kNew);
    frame.SetSize(sw, h);
    if (d.Backward) FlipHorizontal(newPicture.Dib());
    ASSERT_EQ(int(Control.Frames.size()), sw / 2 + 1);
    for (int i = 0; i < int(Control.Frames.size()); ++i) {
      const int32_t o = std::max(0, sw - 2 * (i + 1));
      TCanvas& c = frame.Canvas();
      if (d.Backward) {
        oldPicture.Dib().StretchDraw(c, 0, 0, o, h);
        newPicture.Dib().StretchDraw(c, sw, 0, -(sw - o), h);
      } else {
        oldPicture.Dib().StretchDraw(c, sw - o, 0, o, h);
        newPicture.Dib().StretchDraw(c, 0, 0, sw - o, h);
      }
      EXPECT_TRUE(Control.Frames[size_t(i)] == PixelsOf(frame)) << "frame " << i;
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

// ---- splits ----

// The splits' further pictures come from the picture source in turn; each
// gets a letter of its own here: backdrop 'd', then '1', '2', ... .
class SplitTest : public SlideTest {
 protected:
  void SetUp() override {
    SlideTest::SetUp();
    Letters += "d1234";
    const std::vector<TColor> further = {RGBColor(10, 200, 10), RGBColor(10, 10, 200), RGBColor(120, 120, 0),
                                         RGBColor(0, 120, 120), RGBColor(120, 0, 120)};
    LetterColours.insert(LetterColours.end(), further.begin(), further.end());
  }
  // The source hands out the new picture first, then the further ones in this order.
  void Deliver(const std::string& order) {
    Effects.Colours = {kNew};
    for (char c : order) Effects.Colours.push_back(LetterColours[Letters.find(c)]);
  }
};

TEST_F(SplitTest, ColumnsComeInOneByOneAndLeaveOverTheBackdrop) {
  // 98 x 48: columns 32 wide (two pixels at the right stay uncovered while
  // they stand), and P = 36, 24, 12, 0, -1: five frames a move.
  Deliver("d123");
  const int32_t cw = 32, h = 48;
  const char columns[3] = {'1', '2', '3'};
  for (int32_t blacken : {0, 1}) {
    SCOPED_TRACE(blacken == 0 ? "from black" : "from the old picture");
    Use(98, 48);
    const char background = blacken == 0 ? 'b' : 'o';
    Run("TSplitEffect", {{2, blacken}});
    ASSERT_EQ(Control.Frames.size(), 20u);
    for (int f = 0; f < 20; ++f) {
      const int32_t phase = f / 5, p = std::max(-1, h - 12 * (f % 5 + 1));
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        const int32_t c = x / cw;
        if (c >= 3) return phase == 3 ? 'd' : background;
        int32_t top;  // where column c's top row is
        if (phase < 3) {
          if (c > phase) return background;
          const int32_t at = c < phase ? 0 : std::max(p, 0);
          top = c == 1 ? at : -at;
        } else {
          top = c == 1 ? p - h : h - p;
        }
        if (y < top || y >= top + h) return phase == 3 ? 'd' : background;
        x -= c * cw;
        y -= top;
        return columns[c];
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(f)], layout), "") << "frame " << f;
    }
  }
}

TEST_F(SplitTest, QuartersComeInFromTheSidesAndFlyOffDiagonally) {
  // 64 x 40: quarters 32 x 20, D = 12, and P = 24, 16, 8, 0, -1: five frames a move.
  Use(64, 40);
  Deliver("1234d");
  const int32_t hw = 32, hh = 20, d = 12;
  Run("TSplitFourEffect", {{2, 1}});
  ASSERT_EQ(Control.Frames.size(), 26u);  // the old picture shown first
  EXPECT_EQ(Control.Frames[0], Expected([](int32_t&, int32_t&) { return 'o'; }));
  for (int f = 1; f < 26; ++f) {
    const int32_t phase = (f - 1) / 5, p = std::max(-1, hw - 8 * ((f - 1) % 5 + 1));
    const TLayout layout = [&](int32_t& x, int32_t& y) {
      for (int32_t q = 0; q < 4; ++q) {
        const bool right = q % 2 == 1, bottom = q >= 2;
        int32_t left, top;
        if (phase < 4) {
          if (q > phase) continue;
          const int32_t at = q < phase ? 0 : std::max(p, 0);
          left = right ? hw + at : -at;
          top = bottom ? hh : 0;
        } else {
          left = right ? 2 * hw - p : p - hw;
          top = bottom ? 2 * hh - p + d : p - hw;
        }
        if (x < left || x >= left + hw || y < top || y >= top + hh) continue;
        x -= left;
        y -= top;
        if (phase == 4 && right) x = hw - 1 - x;  // the right-hand quarters leave mirrored
        return char('1' + q);
      }
      return phase == 4 ? 'd' : 'o';
    };
    EXPECT_EQ(Mismatch(Control.Frames[size_t(f)], layout), "") << "frame " << f;
  }
}

TEST_F(SplitTest, SplitsLastAtLeastTheirFrameTimes) {
  // 1024 x 768: 65 frames a column of at least 16 ms each, and 65 a quarter of at least 6 ms.
  Control.KeepFrames = false;
  Use(1024, 768);
  for (const auto& [effect, frames, least] : std::vector<std::tuple<const char*, int, int64_t>>{
           {"TSplitEffect", 4 * 65, 4 * 65 * 16 + 300}, {"TSplitFourEffect", 1 + 5 * 65, 5 * 65 * 6 + 300}}) {
    SCOPED_TRACE(effect);
    Control.Repaints = 0;
    const int64_t start = Loop.NowMs();
    Run(effect, {{2, 0}});
    EXPECT_EQ(Control.Repaints, frames);
    EXPECT_GE(Loop.NowMs() - start, least);
  }
}

}  // namespace
}  // namespace nocturne::test
