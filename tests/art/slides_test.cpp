// The slide, squeeze and slice transitions, judged by the frames they show.
// Random draws are fixed by choosing the seed that gives them, in the order
// each effect makes them.
#include "art/slides_rig.h"

namespace nocturne::test {
namespace {

// ---- shift line ----

TEST_F(SlideTest, ShiftLineWidensEveryStripeByOnePixelAFrame) {
  // Draws: not blackened (1), Gap 5 + the gap draw, the direction draw.
  struct TCase {
    int32_t DirectionDraw;
    const char* Name;
    bool Columns, FromFarSide;  // stripes grow from i toward i - k
  };
  for (const TCase& c : std::vector<TCase>{{0, "left", true, true},
                                           {1, "right", true, false},
                                           {2, "up", false, true},
                                           {3, "down", false, false}})
    for (int32_t blacken : {0, 1}) {
      SCOPED_TRACE(std::string(c.Name) + (blacken == 0 ? ", over black" : ", over the old picture"));
      Use(64, 48);
      Run("TShiftLineEffect", {{2, blacken}, {50, 2}, {4, c.DirectionDraw}});
      const int32_t gap = 7;
      ASSERT_EQ(int(Control.Frames.size()), gap + 1);
      for (int32_t k = 0; k <= gap; ++k) {
        const TLayout layout = [&](int32_t& x, int32_t& y) {
          const int32_t m = (c.Columns ? x : y) % gap;
          const bool covered = c.FromFarSide ? m >= gap - k : m < k;
          return covered ? 'n' : blacken == 0 ? 'b' : 'o';
        };
        EXPECT_EQ(Mismatch(Control.Frames[size_t(k)], layout), "") << "frame " << k;
      }
    }
}

TEST_F(SlideTest, ShiftLineShowsGapPlusOneFrames) {
  Use(20, 10);
  for (const auto& [draw, frames] : std::vector<std::pair<int32_t, int>>{{0, 6}, {49, 55}}) {
    Run("TShiftLineEffect", {{2, 1}, {50, draw}, {4, 1}});
    EXPECT_EQ(int(Control.Frames.size()), frames);
    EXPECT_EQ(Control.Frames.back(), Expected([](int32_t&, int32_t&) { return 'n'; }));
  }
}

// ---- half ----

TEST_F(SlideTest, HalvesSlideInOrOutFrameByFrame) {
  struct TCase {
    int32_t W, H;
    bool Overlay, Across, Background, Opening;
    int Frames;
  };
  // 160 wide: Speed 2. Narrower than 80 it is 1, so the halves still move.
  for (const TCase& c : std::vector<TCase>{{160, 48, false, true, true, false, 40},
                                           {160, 48, true, true, false, false, 40},
                                           {160, 48, false, false, true, true, 13},
                                           {160, 48, true, false, false, true, 13},
                                           {160, 48, false, true, true, true, 41},
                                           {40, 30, false, true, true, false, 20},
                                           {1, 1, false, true, true, false, 1}}) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << (c.Overlay ? ", openings move" : ", halves move")
                                    << (c.Across ? ", side by side" : ", one above the other")
                                    << (c.Background ? ", over a picture" : ", over black")
                                    << (c.Opening ? ", opening" : ", closing"));
    Use(c.W, c.H);
    Run("THalfEffect", {{2, c.Overlay}, {2, !c.Across}, {2, c.Background}, {2, !c.Opening}});
    ASSERT_EQ(int(Control.Frames.size()), c.Frames);
    const int32_t speed = std::max(1, c.W / 80);
    const int32_t half = c.Across ? c.W / 2 : c.H / 2;
    const char halves = c.Opening ? 'o' : 'n';
    const char background = !c.Background ? 'b' : c.Opening ? 's' : 'o';
    for (int i = 0; i < c.Frames; ++i) {
      const int32_t offset = c.Opening ? speed * (i + 1) : std::max(0, half - speed * (i + 1));
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        int32_t& a = c.Across ? x : y;
        if (a < half - offset) {
          if (!c.Overlay) a += offset;
          return halves;
        }
        if (a >= half + offset) {
          if (!c.Overlay) a -= offset;
          return halves;
        }
        return background;
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
    }
  }
}

// ---- slice ----

TEST_F(SlideTest, SlicesSlideInFromBothSidesOrApart) {
  struct TCase {
    bool Rows, Reverse;
    int32_t Slice;
    int Frames;
  };
  // 78 x 40: Speed 2, so 39 frames across the width and 20 down the height.
  for (const TCase& c : std::vector<TCase>{{true, false, 1, 39},
                                           {false, false, 1, 20},
                                           {true, true, 7, 39},
                                           {false, true, 7, 20},
                                           {true, false, 50, 39},
                                           {false, false, 13, 20}}) {
    SCOPED_TRACE(testing::Message() << (c.Rows ? "slices of rows" : "slices of columns")
                                    << (c.Reverse ? ", apart" : ", together") << ", slice " << c.Slice);
    Use(78, 40);
    std::vector<std::pair<int32_t, int32_t>> draws = {{2, !c.Rows}, {10, c.Reverse ? 0 : 1}};
    if (c.Slice == 1)
      draws.push_back({3, 1});
    else
      draws.insert(draws.end(), {{3, 0}, {50, c.Slice - 1}});
    Run("TSliceEffect", draws);
    ASSERT_EQ(int(Control.Frames.size()), c.Frames);
    const int32_t full = c.Rows ? 78 : 40;
    for (int i = 0; i < c.Frames; ++i) {
      const int32_t offset = c.Reverse ? 2 * (i + 1) : std::max(0, full - 2 * (i + 1));
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        const bool even = ((c.Rows ? y : x) / c.Slice) % 2 == 0;
        int32_t& a = c.Rows ? x : y;
        a += even ? -offset : offset;
        return a >= 0 && a < full ? 'n' : 'b';
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
    }
  }
}

// ---- crunch ----

TEST_F(SlideTest, CrunchSqueezesOnePictureIntoTheCentreLineAndGrowsTheOther) {
  struct TCase {
    const char* Name;
    bool Across;
    int32_t Pictures, Variant;  // Variant 0: a further picture grows; 1: the old one is squeezed away
    int Frames;
    char Squeezed, Grown, Around;  // what R shows before and after the turn, and outside it
  };
  // 100 x 40: Step 4. Across, one picture: Size 96, 92, ... the old picture
  // is gone at Size 48, the 13th frame, and Size -4 ends it after 26 frames.
  for (const TCase& c : std::vector<TCase>{{"one picture across", true, 1, 0, 26, 'o', 'n', 'b'},
                                           {"one picture up and down", false, 1, 0, 11, 'o', 'n', 'b'},
                                           {"a further picture grows", true, 2, 0, 13, '-', 's', 'o'},
                                           {"the old one squeezed away", true, 2, 1, 14, 'o', 'o', 's'},
                                           {"squeezed away up and down", false, 2, 1, 6, 'o', 'o', 's'}}) {
    SCOPED_TRACE(c.Name);
    Use(100, 40);
    Run("TCrunchEffect", {{2, !c.Across}, {2, c.Pictures - 1}, {2, c.Variant}});
    ASSERT_EQ(int(Control.Frames.size()), c.Frames);
    const int32_t full = c.Across ? 100 : 40;
    int32_t size = c.Pictures == 2 && c.Variant == 0 ? full / 2 : full;
    bool grown = false;
    for (int i = 0; i < c.Frames; ++i) {
      size -= 4;
      grown = grown || full - size > size;
      const int32_t lo = std::clamp(grown ? size : full - size, 0, full);
      const int32_t hi = std::clamp(grown ? full - size : size, 0, full);
      const bool last = c.Variant == 1 && i == c.Frames - 1;
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        int32_t& a = c.Across ? x : y;
        if (last) return c.Around;  // the squeeze is complete: the further picture whole
        if (a < lo || a >= hi) return c.Around;
        a = (a - lo) * full / (hi - lo);
        return grown ? c.Grown : c.Squeezed;
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
    }
  }
}

// ---- stairs ----

TEST_F(SlideTest, StairsPartsMeetOrPartAlongAStaircase) {
  struct TCase {
    int32_t Orientation, Steps;
    bool Converge;
    int32_t Background;  // converging: 0 black, 1 the old picture; parting: the draw of 3
    char Cut, Behind;    // the picture cut into steps, and what shows between its parts
  };
  // 100 x 60, Speed 4. An area this low draws the steps from its whole height.
  for (const TCase& c : std::vector<TCase>{{1, 5, true, 1, 's', 'o'},
                                           {2, 7, true, 0, 's', 'b'},
                                           {3, 4, false, 2, 'o', 'n'},
                                           {4, 7, false, 0, 'n', 's'},
                                           {1, 3, false, 1, 'n', 'b'}}) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.Orientation << ", " << c.Steps << " steps, "
                                    << (c.Converge ? "meeting" : "parting"));
    Use(100, 60);
    const bool rows = c.Orientation >= 3;
    std::vector<std::pair<int32_t, int32_t>> draws = {
        {60, c.Steps - 2}, {2, rows ? 0 : 1}, {2, c.Orientation == 4 || c.Orientation == 2 ? 0 : 1}, {2, c.Converge}};
    if (c.Converge)
      draws.push_back({2, c.Background});
    else
      draws.push_back({3, c.Background});
    Run("TStairsEffect", draws);
    const int32_t full = rows ? 100 : 60, cross = rows ? 60 : 100;
    ASSERT_EQ(int(Control.Frames.size()), (full + 3) / 4);
    const int32_t stepWidth = (cross + c.Steps - 1) / c.Steps, stepHeight = (full + c.Steps - 1) / c.Steps;
    for (int i = 0; i < int(Control.Frames.size()); ++i) {
      const int32_t len = std::max(0, full - 4 * (i + 1));
      const int32_t shift = c.Converge ? len : full - len;
      const TLayout layout = [&](int32_t& x, int32_t& y) {
        int32_t& along = rows ? x : y;
        const int32_t across = rows ? y : x;
        // The step's index: counted from 0 at the near side, or from the far side.
        const bool far = c.Orientation == 2 || c.Orientation == 4;
        const int32_t k = far ? (cross - across + stepWidth - 1) / stepWidth : across / stepWidth;
        const int32_t cut = k * stepHeight;
        if (along + shift < std::min(cut, full)) {
          along += shift;
          return c.Cut;
        }
        if (along - shift >= cut) {
          along -= shift;
          return c.Cut;
        }
        return c.Behind;
      };
      EXPECT_EQ(Mismatch(Control.Frames[size_t(i)], layout), "") << "frame " << i;
    }
    // Meeting ends on the whole cut picture, every stripe included; parting on what lay behind.
    const char end = c.Converge ? c.Cut : c.Behind;
    EXPECT_EQ(Control.Frames.back(), Expected([&](int32_t&, int32_t&) { return end; }));
  }
}

}  // namespace
}  // namespace nocturne::test
