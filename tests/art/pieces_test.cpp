// The moving, melting, zooming, puzzle, snake and scatter transitions, judged
// by the frames they show. Random draws are fixed by choosing the seed that
// gives them, in the order each effect makes them.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>

#include "art/art_rig.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne::test {
namespace {

constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kThird = RGBColor(10, 10, 200);   // and the one after
constexpr TColor kOld = RGBColor(90, 60, 30);      // on the screen before

using TFrame = std::vector<uint8_t>;

// A variant of an effect that builds a picture piece by piece: its random
// draw, what the screen starts from and the picture the pieces bring.
struct TVariant {
  int32_t Variant;
  const TFrame* Start;
  const TFrame* Incoming;
};

class PiecesTest : public EffectRunTest {
 protected:
  // The picture drawn with its top left corner at (dx, dy) on black.
  TFrame Shifted(const TFrame& picture, int32_t dx, int32_t dy) const {
    const int32_t w = Control.W, h = Control.H;
    TFrame out(picture.size(), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h)
          std::memcpy(&out[size_t(y * w + x) * 3], &picture[size_t((y - dy) * w + x - dx) * 3], 3);
    return out;
  }

  void SetUp() override {
    EffectRunTest::SetUp();
    Effects.Colours = {kNew, kSecond, kThird};
    Effects.Patterns = true;
    Old = kOld;
  }
};

// An area of no width or height (a collapsed preview window) has nothing to
// show, but no effect may hang on it or read or write outside a surface.
TEST_F(PiecesTest, EveryEffectEndsOnAnAreaOfNoWidthOrHeight) {
  const char* kEffects[] = {"TMoveEffect",   "TMoveSmallEffect", "TMeltEffect",     "TFlipZoomEffect",
                            "TZoomInEffect", "TPuzzleEffect",    "TSnakeEffect",    "TDisplaceEffect",
                            "TFragmentateEffect"};
  Control.KeepFrames = false;
  for (const char* effect : kEffects)
    for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {4, 0}, {0, 0}})
      for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << effect << " on " << w << " x " << h << ", seed " << seed);
        Use(w, h);
        Control.Visible = true;
        const int64_t start = Loop.NowMs();
        Loop.At(start + 120'000, [this] { Control.Visible = false; });  // stops a run that would not end
        ProgramRandom().SetSeed(seed);
        Effects.RunEffect(Effects.DrawList().Find(effect));
        EXPECT_LT(Loop.NowMs() - start, 120'000);
        EXPECT_EQ(Control.Bitmap.Width(), w);
      }
}

// ---- The move ----

// Draws: the direction (0 left, 1 right, 2 up, 3 down).
TEST_F(PiecesTest, MoveCrossesTheScreenByAWidthThirtiethAFrameAndEndsBlack) {
  struct TCase {
    int32_t W, H, DirectionDraw;
    int32_t StartX, StartY, StepX, StepY;
    size_t Frames;
  };
  // 64 wide: 2 pixels a frame on both axes; narrower than 30: 1 pixel.
  const std::vector<TCase> cases = {
      {64, 48, 0, 64, 0, -2, 0, 64},   {64, 48, 1, -64, 0, 2, 0, 64},  {64, 48, 2, 0, 48, 0, -2, 48},
      {64, 48, 3, 0, -48, 0, 2, 48},   {20, 12, 1, -20, 0, 1, 0, 40},  {20, 12, 2, 0, 12, 0, -1, 24},
      {640, 8, 0, 640, 0, -21, 0, 61},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << ", direction draw " << c.DirectionDraw);
    Use(c.W, c.H);
    Run("TMoveEffect", {{4, c.DirectionDraw}});
    ASSERT_EQ(Control.Frames.size(), c.Frames);
    const TFrame picture = Pattern(kNew);
    for (size_t i : {size_t(0), size_t(5), c.Frames / 2, c.Frames - 1}) {
      const auto k = int32_t(i + 1);
      EXPECT_EQ(Control.Frames[i], Shifted(picture, c.StartX + k * c.StepX, c.StartY + k * c.StepY)) << "frame " << i;
    }
    EXPECT_EQ(Shown(), Solid(clBlack));
  }
}

// ---- The small moving pictures ----

// Draws the patterned w x h picture of the given colour with its top left
// corner at (x, y) into a frame of the control's size.
void Paint(TFrame& frame, int32_t frameW, int32_t frameH, TColor base, int32_t w, int32_t h, int32_t x, int32_t y) {
  TBitmap b;
  FillPattern(b, w, h, base);
  // A picture larger than the area comes reduced to it, as it is loaded.
  ReduceToArea(b, frameW, frameH);
  w = b.Width(), h = b.Height();
  for (int32_t sy = 0; sy < h; ++sy)
    for (int32_t sx = 0; sx < w; ++sx)
      if (x + sx >= 0 && x + sx < frameW && y + sy >= 0 && y + sy < frameH)
        std::memcpy(&frame[size_t((y + sy) * frameW + x + sx) * 3], b.ScanLine(sy) + 3 * sx, 3);
}

// Draws per picture: speed (+3), direction (0 left, 1 right, 2 up, 3 down),
// place across the path; after the first picture, how many more (+1).
TEST_F(PiecesTest, SmallPicturesFlyAtTheirOwnSpeedUntilTheLastHasLeft) {
  struct TSprite {
    TColor Colour;
    int32_t X, Y, Dx, Dy;  // place after the first frame, and move per frame
  };
  struct TCase {
    const char* Name;
    int32_t W, H, PictureW, PictureH;
    std::vector<std::pair<int32_t, int32_t>> Draws;
    std::vector<TSprite> Sprites;
    size_t Frames;
  };
  const std::vector<TCase> cases = {
      // Right at 3 from -10 leaves after 25 frames; up at 6 from 48 after 10.
      {"two pictures", 64, 48, 10, 8, {{4, 0}, {4, 1}, {40, 5}, {10, 0}, {4, 3}, {4, 2}, {54, 20}},
       {{kSecond, -7, 5, 3, 0}, {kThird, 20, 42, 0, -6}}, 25},
      // Wider and taller than the area: reduced to it when loaded, so each
      // flies at the area's size with no room across its path; the second
      // leaves last, after (17 + 20) / 3 + 1 frames.
      {"larger than the area", 20, 12, 30, 20, {{4, 1}, {4, 3}, {0, 0}, {10, 0}, {4, 0}, {4, 0}, {0, 0}},
       {{kSecond, 0, -8, 0, 4}, {kThird, 17, 0, -3, 0}}, 14},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Use(c.W, c.H);
    Effects.PictureW = c.PictureW;
    Effects.PictureH = c.PictureH;
    Run("TMoveSmallEffect", c.Draws);
    ASSERT_EQ(Control.Frames.size(), c.Frames);
    for (size_t i = 0; i < c.Frames; ++i) {  // crossing, covering and leaving one another
      TFrame expected = Solid(clBlack);
      const auto k = int32_t(i);
      for (const TSprite& s : c.Sprites)
        Paint(expected, c.W, c.H, s.Colour, c.PictureW, c.PictureH, s.X + k * s.Dx, s.Y + k * s.Dy);
      EXPECT_EQ(Control.Frames[i], expected) << "frame " << i;
    }
    EXPECT_EQ(Shown(), Solid(clBlack));
  }
}

// ---- The melt ----

// Row or column i of a frame of the control's size.
TFrame LineOf(const TFrame& frame, int32_t w, int32_t h, bool row, int32_t i) {
  if (row) return TFrame(frame.begin() + 3 * i * w, frame.begin() + 3 * (i + 1) * w);
  TFrame out;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* p = &frame[size_t(y * w + i) * 3];
    out.insert(out.end(), p, p + 3);
  }
  return out;
}

// Draw: the direction (0 left, 1 right, 2 up, 3 down).
TEST_F(PiecesTest, MeltLeavesBandsEachACopyOfTheLineAtItsEdge) {
  struct TCase {
    const char* Name;
    int32_t W, H, DirectionDraw;
    size_t Frames;
    std::vector<std::pair<int32_t, int32_t>> Lines;  // line of the last frame, line of the new picture it shows
  };
  // 130 wide: step 2. The first frame's line lies outside the picture when
  // it moves up or left, and smears nothing: the lines nearest the start
  // stay as they are.
  const std::vector<TCase> cases = {
      {"up", 130, 45, 2, 23, {{0, 1}, {1, 3}, {2, 3}, {41, 43}, {42, 43}, {43, 43}, {44, 44}}},
      {"down", 130, 45, 3, 23, {{0, 0}, {1, 0}, {2, 2}, {43, 42}, {44, 44}}},
      {"left", 130, 45, 0, 66, {{0, 2}, {1, 2}, {2, 4}, {127, 128}, {128, 128}, {129, 129}}},
      {"right", 130, 45, 1, 66, {{0, 0}, {1, 0}, {128, 128}, {129, 128}}},
      // Step 15 from 768: bands 15 rows high, each filled with the row just below it.
      {"up on 1024 x 768", 1024, 768, 2, 52,
       {{0, 3}, {2, 3}, {3, 18}, {17, 18}, {18, 33}, {737, 738}, {752, 753}, {753, 753}}},
      // Narrower than 65: a step of 1 instead of none.
      {"right on 20 x 4", 20, 4, 1, 21, {{0, 0}, {7, 7}, {19, 19}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Use(c.W, c.H);
    Control.KeepFrames = false;
    Control.Repaints = 0;
    Run("TMeltEffect", {{4, c.DirectionDraw}});
    EXPECT_EQ(size_t(Control.Repaints), c.Frames);
    const bool rows = c.DirectionDraw >= 2;
    const TFrame shown = Shown(), picture = Pattern(kNew);
    for (const auto& [line, source] : c.Lines)
      EXPECT_EQ(LineOf(shown, c.W, c.H, rows, line), LineOf(picture, c.W, c.H, rows, source)) << "line " << line;
  }
}

// ---- The zoom in ----

// Draws: bitmaps (1: a window onto the picture; 0: a true zoom), background
// (0 black, 1 the old picture, 2 the old picture shrinks over the new one).
TEST_F(PiecesTest, ZoomInGrowsTheNewPictureOrShrinksTheOldOne) {
  // 1000 wide: a zoom step of 0.02, so the 25th frame is at half size: the
  // rectangle (250, 2) - (750, 7) on 1000 x 10.
  Use(1000, 10);
  const TFrame neu = Pattern(kNew), old = Pattern(kOld);
  const TRect half = Rect(250, 2, 750, 7);
  enum TInside { kNewWindow, kOldWindow, kNewHalved, kOldHalved };
  struct TCase {
    const char* Name;
    int32_t Bitmaps, Background;
    TInside Inside;
    const TFrame* Outside;  // null: black
  };
  const std::vector<TCase> cases = {
      {"window over black", 1, 0, kNewWindow, nullptr}, {"window over the old picture", 1, 1, kNewWindow, &old},
      {"shrinking window", 1, 2, kOldWindow, &neu},     {"zoom over black", 0, 0, kNewHalved, nullptr},
      {"shrinking zoom", 0, 2, kOldHalved, &neu},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FillPattern(Control.Picture(), 1000, 10, kOld);
    Run("TZoomInEffect", {{2, c.Bitmaps}, {3, c.Background}});
    ASSERT_EQ(Control.Frames.size(), 50u);
    const TFrame& frame = Control.Frames[24];
    TFrame expected = c.Outside ? *c.Outside : Solid(clBlack);
    for (int32_t y = half.Top; y < half.Bottom; ++y)
      for (int32_t x = half.Left; x < half.Right; ++x) {
        const bool halved = c.Inside == kNewHalved || c.Inside == kOldHalved;
        const int32_t sx = halved ? 2 * (x - half.Left) : x, sy = halved ? 2 * (y - half.Top) : y;
        const TFrame& source = c.Inside == kNewWindow || c.Inside == kNewHalved ? neu : old;
        std::memcpy(&expected[size_t(y * 1000 + x) * 3], &source[size_t(sy * 1000 + sx) * 3], 3);
      }
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(Shown(), neu);
  }
  // About 49 frames on a 1024-pixel-wide area; one on an area of no width,
  // where the step would be 0.
  Use(1024, 4);
  Run("TZoomInEffect", {{2, 0}, {3, 0}});
  EXPECT_EQ(Control.Frames.size(), 49u);
  Use(0, 4);
  Run("TZoomInEffect", {{2, 0}, {3, 0}});
  EXPECT_EQ(Control.Frames.size(), 1u);
}

// ---- The flip zoom ----

TEST_F(PiecesTest, FlipZoomTurnsThePictureOverWhileItGrows) {
  // A pattern whose red grows to the right and green downward, without black.
  Use(200, 80);
  Effects.Colours = {RGBColor(10, 10, 10)};
  struct TCase {
    size_t Frame;  // counted from 1
    TRect Drawn;
    bool Mirrored, UpsideDown;
  };
  // 200 x 80: the zoom grows by 2 x 0.8 pixels a frame; the scales turn in
  // halves of 20 frames, first the horizontal one: at frame 15 it is -0.5,
  // at 36 it is -1 and the vertical one -0.6, at 55 they are 0.5 and -1.
  // From 0.84 on (frame 85) the picture is unturned.
  const std::vector<TCase> cases = {
      {15, Rect(92, 34, 107, 46), true, false},
      {36, Rect(64, 31, 136, 48), true, true},
      {55, Rect(72, 18, 127, 62), false, true},
      {90, Rect(10, 4, 190, 76), false, false},
  };
  Run("TFlipZoomEffect", {});
  ASSERT_EQ(Control.Frames.size(), 101u);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.Frame);
    const TFrame& f = Control.Frames[c.Frame - 1];
    const auto at = [&](int32_t x, int32_t y) {
      const uint8_t* p = &f[size_t(y * 200 + x) * 3];
      return PixelTriple{p[0], p[1], p[2]};
    };
    TRect box = Rect(200, 80, 0, 0);
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 200; ++x)
        if (!(at(x, y) == PixelTriple{0, 0, 0}))
          box = Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                     std::max(box.Bottom, y + 1));
    EXPECT_EQ(box, c.Drawn);
    const int32_t midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
    EXPECT_EQ(at(box.Left, midY).Red > at(box.Right - 1, midY).Red, c.Mirrored);
    EXPECT_EQ(at(midX, box.Top).Green > at(midX, box.Bottom - 1).Green, c.UpsideDown);
  }
  EXPECT_EQ(Shown(), Pattern(RGBColor(10, 10, 10)));
}

// ---- The fragmentation ----

// Indexes (y * width + x) of the pixels in which two frames differ.
std::vector<uint32_t> Changed(const TFrame& before, const TFrame& after) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < after.size(); i += 3)
    if (std::memcmp(&before[i], &after[i], 3) != 0) out.push_back(uint32_t(i / 3));
  return out;
}

TEST_F(PiecesTest, FragmentationShowsAFiftiethOfThePixelsAFrameInShuffledOrder) {
  struct TCase {
    int32_t W, H;
    size_t Frames, PerFrame;
  };
  // Fewer than 50 pixels: one a frame. A remainder takes one more frame.
  const std::vector<TCase> cases = {{20, 10, 50, 4}, {21, 10, 53, 4}, {7, 5, 35, 1}, {1, 1, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    Use(c.W, c.H);
    const uint32_t seed = 77;
    ProgramRandom().SetSeed(seed);
    Effects.Requests.clear();
    Control.Frames.clear();
    Effects.RunEffect(Effects.DrawList().Find("TFragmentateEffect"));
    ASSERT_EQ(Control.Frames.size(), c.Frames);
    // The order is the shuffle of the pixels in reading order, with the same seed.
    std::vector<uint32_t> order(size_t(c.W * c.H));
    std::iota(order.begin(), order.end(), 0u);
    ProgramRandom().SetSeed(seed);
    Shuffle(std::span<uint32_t>(order));
    TFrame before = Solid(clBlack);
    const TFrame picture = Pattern(kNew);
    for (size_t f = 0; f < c.Frames; ++f) {
      const size_t from = f * c.PerFrame, to = std::min(order.size(), from + c.PerFrame);
      std::vector<uint32_t> expected(order.begin() + long(from), order.begin() + long(to));
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(Changed(before, Control.Frames[f]), expected) << "frame " << f;
      for (uint32_t p : expected) EXPECT_EQ(0, std::memcmp(&Control.Frames[f][p * 3], &picture[p * 3], 3));
      before = Control.Frames[f];
    }
    EXPECT_EQ(Shown(), picture);
  }
}

// ---- The snake ----

// Draw: the variant (0 on black, 1 over the old picture, 2 eaten away to black).
TEST_F(PiecesTest, SnakeSpiralsOutFromAGridUntilTheCellsAreFull) {
  Use(64, 48);
  const TFrame neu = Pattern(kNew), old = Pattern(kOld), black = Solid(clBlack);
  // The 3 x 3 blocks of the incoming picture at the grid points (12 + 27i,
  // 27j), moved by 3 times the spiral's offset, copied onto a frame.
  const auto withBlocks = [&](TFrame frame, const TFrame& incoming, const std::vector<TPoint>& offsets) {
    for (const TPoint o : offsets)
      for (int32_t gy = 0; gy < 48 + 27; gy += 27)
        for (int32_t gx = 12; gx < 64 + 27; gx += 27)
          for (int32_t y = gy + 3 * o.Y; y < gy + 3 * o.Y + 3; ++y)
            for (int32_t x = gx + 3 * o.X; x < gx + 3 * o.X + 3; ++x)
              if (x >= 0 && x < 64 && y >= 0 && y < 48)
                std::memcpy(&frame[size_t(y * 64 + x) * 3], &incoming[size_t(y * 64 + x) * 3], 3);
    return frame;
  };
  for (const TVariant& c : std::vector<TVariant>{{0, &black, &neu}, {1, &old, &neu}, {2, &neu, &black}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.Variant);
    FillPattern(Control.Picture(), 64, 48, kOld);
    Run("TSnakeEffect", {{3, c.Variant}});
    // Rings 1 to 4 take 8, 16, 24 and 32 steps after the centre: the cells
    // are full after 81 frames, and the effect stops one step into ring 5.
    ASSERT_EQ(Control.Frames.size(), 82u);
    EXPECT_EQ(Control.Frames[0], withBlocks(*c.Start, *c.Incoming, {{0, 0}}));
    // The spiral goes right, down, left, left, up, up, right ...
    EXPECT_EQ(Control.Frames[6], withBlocks(*c.Start, *c.Incoming,
                                            {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
    EXPECT_NE(Control.Frames[79], *c.Incoming);
    EXPECT_EQ(Control.Frames[80], *c.Incoming);
    EXPECT_EQ(Shown(), *c.Incoming);
  }
}

// ---- The displacement ----

TEST_F(PiecesTest, DisplacedPixelsFlyInDiagonallyAndSettle) {
  // 1020 wide: step 102. The first pass places the pixels 200 away without
  // drawing, the second draws them 98 away, the third at their own places,
  // in five batches each.
  Use(1020, 250);
  Control.KeepFrames = false;
  std::vector<TFrame> frames;
  Control.OnRepaint = [&] {
    if (frames.size() == 4 || frames.size() == 5) frames.push_back(Shown());
    else frames.emplace_back();
  };
  Run("TDisplaceEffect", {});
  ASSERT_EQ(frames.size(), 10u);
  const TFrame picture = Pattern(kNew);
  // The end of the second pass: pixels of the new picture from 98 or 200
  // away along a diagonal, and black where none landed.
  const TFrame& pass = frames[4];
  int from98 = 0, from200 = 0, black = 0, other = 0;
  for (int32_t y = 0; y < 250; ++y)
    for (int32_t x = 0; x < 1020; ++x) {
      const uint8_t* p = &pass[size_t(y * 1020 + x) * 3];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
        ++black;
        continue;
      }
      const auto cameFrom = [&](int32_t d) {
        for (int32_t sx : {-d, d})
          for (int32_t sy : {-d, d})
            if (x + sx >= 0 && x + sx < 1020 && y + sy >= 0 && y + sy < 250 &&
                std::memcmp(p, &picture[size_t((y + sy) * 1020 + x + sx) * 3], 3) == 0)
              return true;
        return false;
      };
      if (cameFrom(98)) ++from98;
      else if (cameFrom(200)) ++from200;
      else ++other;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(from98, 0);
  EXPECT_GT(from200, 0);
  EXPECT_GT(black, 0);
  // The first batch of the last pass: a fifth of the pixels are home.
  int home = 0;
  for (size_t i = 0; i < picture.size(); i += 3) home += std::memcmp(&frames[5][i], &picture[i], 3) == 0;
  EXPECT_NEAR(home, 1020 * 250 / 5, 1020 * 250 / 50);
  EXPECT_EQ(Shown(), picture);

  // Narrower than 10 pixels: a step of 1 instead of none, which would place
  // the pixels 200 away, never show them and leave the old picture.
  Use(5, 4);
  Control.Repaints = 0;
  Control.OnRepaint = nullptr;
  Run("TDisplaceEffect", {});
  EXPECT_EQ(Control.Repaints, 200 * 5);  // at 199 down to 0, five batches of 4 each
  EXPECT_EQ(Shown(), Pattern(kNew));
}

// ---- The puzzle ----

TEST_F(PiecesTest, PuzzlePiecesArriveOneAFrameWithTabsAndSockets) {
  // 300 x 200: cells of 20 x 20, tabs of radius 2. Draws: the variant (0 on
  // black, 1 black pieces over the old picture, 2 to 4 over the old
  // picture), then the shuffle of the cells.
  Use(300, 200);
  const TFrame neu = Pattern(kNew), old = Pattern(kOld), black = Solid(clBlack);
  for (const TVariant& c : std::vector<TVariant>{{0, &black, &neu}, {1, &old, &black}, {3, &old, &neu}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.Variant);
    FillPattern(Control.Picture(), 300, 200, kOld);
    const uint32_t seed = SeedGiving({{5, c.Variant}});
    // The order of the pieces: the cells row by row, shuffled after the variant's draw.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t r = 0; r < 10; ++r)
      for (int32_t col = 0; col < 15; ++col) cells.emplace_back(col, r);
    ProgramRandom().SetSeed(seed);
    Random(5);
    Shuffle(std::span(cells));
    ProgramRandom().SetSeed(seed);
    Effects.Requests.clear();
    Control.Frames.clear();
    Effects.RunEffect(Effects.DrawList().Find("TPuzzleEffect"));
    ASSERT_EQ(Control.Frames.size(), 150u);

    const auto shows = [&](const TFrame& frame, const TFrame& picture, int32_t x, int32_t y) {
      return std::memcmp(&frame[size_t(y * 300 + x) * 3], &picture[size_t(y * 300 + x) * 3], 3) == 0;
    };
    std::vector<std::vector<bool>> placed(15, std::vector<bool>(10, false));
    TFrame before = *c.Start;
    for (size_t f = 0; f < 150; ++f) {
      const auto [col, r] = cells[f];
      SCOPED_TRACE(testing::Message() << "piece " << f << " at " << col << ", " << r);
      const TFrame& frame = Control.Frames[f];
      const int32_t x0 = 20 * col, y0 = 20 * r, midX = x0 + 10, midY = y0 + 10;
      // Nothing changes beyond the cell and the reach of its tabs.
      for (uint32_t p : Changed(before, frame)) {
        const int32_t x = int32_t(p % 300), y = int32_t(p / 300);
        ASSERT_TRUE(x >= x0 - 4 && x < x0 + 24 && y >= y0 - 4 && y < y0 + 24) << x << ", " << y;
      }
      EXPECT_TRUE(shows(frame, *c.Incoming, x0 + 5, y0 + 5));
      const bool odd = (col + r) % 2 == 1;
      // Tabs up and down (odd) or left and right (even), except at the border.
      struct TSide {
        bool Tabbed, Inside;   // a tab on this side, and a neighbour there
        int32_t TabX, TabY;    // a pixel of the tab's neck, just outside the edge
        int32_t HoleX, HoleY;  // a pixel of the socket, just inside the edge
        bool NeighbourPlaced;
      };
      const std::vector<TSide> sides = {
          {odd, r > 0, midX, y0 - 1, midX, y0, r > 0 && placed[size_t(col)][size_t(r - 1)]},
          {odd, r < 9, midX, y0 + 20, midX, y0 + 19, r < 9 && placed[size_t(col)][size_t(r + 1)]},
          {!odd, col > 0, x0 - 1, midY, x0, midY, col > 0 && placed[size_t(col - 1)][size_t(r)]},
          {!odd, col < 14, x0 + 20, midY, x0 + 19, midY, col < 14 && placed[size_t(col + 1)][size_t(r)]},
      };
      for (const TSide& s : sides) {
        if (!s.Inside) continue;
        if (s.Tabbed) {
          EXPECT_TRUE(shows(frame, *c.Incoming, s.TabX, s.TabY)) << "tab";
        } else {  // a socket only toward a neighbour not yet placed
          EXPECT_EQ(shows(frame, *c.Incoming, s.HoleX, s.HoleY), s.NeighbourPlaced) << "socket";
        }
      }
      placed[size_t(col)][size_t(r)] = true;
      before = frame;
    }
    EXPECT_EQ(Shown(), *c.Incoming);
  }
  // 1024 x 768: cells of 69 x 77, the last column and row reaching past the edge.
  Use(1024, 768);
  Control.KeepFrames = false;
  Control.Repaints = 0;
  Run("TPuzzleEffect", {{5, 0}});
  EXPECT_EQ(Control.Repaints, 150);
  EXPECT_EQ(Shown(), Pattern(kNew));
}

}  // namespace
}  // namespace nocturne::test
