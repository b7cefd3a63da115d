// Copies between surfaces and the canvas shapes, on tiny surfaces compared pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/fast_dib.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

using test::Paint;
using test::Picture;
using Rows = test::TRows;

// The 2x2 source lands with its top-left corner at (2, -1): its first row falls above the target
// and its second column past the right edge, so only 'c' reaches pixel (2, 0).
TEST(Blit, DrawCopiesOneToOneAndClips) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"...", "...", "..."});
  source.Draw(target.DC(), 2, -1);
  EXPECT_EQ(Picture(target), (Rows{"..c", "...", "..."}));
}

// Enlarging from 2 to 4 columns doubles each column, and going from 2 to 3 rows repeats the first
// source row twice; reducing the 4x3 target into 2x1 keeps columns 0 and 2 of row 0, which gives
// "ab".
TEST(Blit, StretchRepeatsWhenEnlargingAndDropsWhenReducing) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"....", "....", "...."});
  source.StretchDraw(target.DC(), 0, 0, 4, 3);
  EXPECT_EQ(Picture(target), (Rows{"aabb", "aabb", "ccdd"}));
  TFastDIB small;
  Paint(small, {".."});
  target.StretchDraw(small.DC(), 0, 0, 2, 1);
  EXPECT_EQ(Picture(small), (Rows{"ab"}));
}

// A negative width starts at x = 3 and runs left, so source column 0 lands in target column 2; a
// negative height starting from y = 2 runs upward and swaps the rows in the same way.
TEST(Blit, NegativeExtentsMirror) {
  TFastDIB source, target;
  Paint(source, {"abc", "def"});
  Paint(target, {"...", "..."});
  source.StretchRect(target.DC(), 3, 0, -3, 2, 0, 0, 3, 2);
  EXPECT_EQ(Picture(target), (Rows{"cba", "fed"}));
  source.StretchRect(target.DC(), 0, 2, 3, -2, 0, 0, 3, 2);
  EXPECT_EQ(Picture(target), (Rows{"def", "abc"}));
}

// The pen colour shows as 'a' and the brush colour as 'b'; the box is 5x5 and its four corner
// pixels stay untouched.
TEST(Canvas, FillRectAndEllipseStayInsideTheirBox) {
  TFastDIB dib;
  Paint(dib, {".....", ".....", ".....", ".....", "....."});
  dib.SetPen(TPenStyle::Solid, 1, RGBColor(10, 10, 10));
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(20, 20, 20));
  dib.Ellipse(0, 0, 5, 5);
  EXPECT_EQ(Picture(dib), (Rows{".aaa.", "abbba", "abbba", "abbba", ".aaa."}));
}

TEST(Blit, RasterOperationsCombineBytes) {
  struct TCase {
    TRop Rop;
    uint8_t Expected;
  };
  // With 1100 and 1010, copy gives 1100, and gives 1000, or gives 1110 and xor gives 0110, the
  // same in red, green and blue.
  const uint8_t source = 0b1100, target = 0b1010;
  for (const TCase& c : {TCase{TRop::SrcCopy, 0b1100}, TCase{TRop::SrcAnd, 0b1000}, TCase{TRop::SrcPaint, 0b1110},
                         TCase{TRop::SrcInvert, 0b0110}}) {
    // Both the one-to-one and the stretched path.
    for (int32_t w : {1, 2}) {
      TFastDIB s, t;
      s.SetSize(1, 1, 24);
      s.Clear(RGBColor(source, source, source));
      t.SetSize(2, 1, 24);
      t.Clear(RGBColor(target, target, target));
      t.DC().CopyMode = c.Rop;
      TBitmap bitmap;
      bitmap.SetSize(1, 1);
      bitmap.Dib().Clear(RGBColor(source, source, source));
      // Width 1 stays one-to-one and leaves the second target pixel at its cleared value; width 2
      // stretches the single source pixel over both pixels.
      t.DC().StretchDraw(Bounds(0, 0, w, 1), bitmap);
      EXPECT_EQ(t.Row24(0)[0].Red, c.Expected) << int(c.Rop) << " width " << w;
      EXPECT_EQ(t.Row24(0)[1].Red, w == 2 ? c.Expected : target);
    }
  }
}

TEST(Blit, AHugeRectangleFarOutsideMapsOnlyWhatShows) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"....", "....", "....", "...."});
  // The 20004-pixel destination maps each source column onto 10002 pixels; visible columns 0 to 3
  // are offsets 10000 to 10003, so the boundary at offset 10002 falls between columns 1 and 2,
  // which gives "aabb".
  source.StretchRect(target.DC(), -10000, -10000, 20004, 20004, 0, 0, 2, 2);
  EXPECT_EQ(Picture(target), (Rows{"aabb", "aabb", "ccdd", "ccdd"}));
  // Entirely outside: nothing changes.
  source.StretchRect(target.DC(), -10000, 5, 20004, 20004, 0, 0, 2, 2);
  // The first call starts at y = 5, below the 4-row target, and this one starts at x = 4, its
  // right edge, so neither call draws anything.
  source.StretchRect(target.DC(), 4, 0, 100, 100, 0, 0, 2, 2);
  EXPECT_EQ(Picture(target), (Rows{"aabb", "aabb", "ccdd", "ccdd"}));
}

TEST(Blit, SourceRectangleOutsideTheSourceIsSkipped) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"...", "...", "..."});
  // With the source origin at (-1, -1), the first target row and column read outside the source
  // and keep their dots, which shifts "ab" and "cd" one pixel down and one pixel right.
  source.DrawRect(target.DC(), 0, 0, 3, 3, -1, -1);
  EXPECT_EQ(Picture(target), (Rows{"...", ".ab", ".cd"}));
}

TEST(Blit, OrientationOfEitherSurfaceKeepsThePictureUpright) {
  for (int32_t sourceSign : {-1, 1})
    for (int32_t targetSign : {-1, 1}) {
      TFastDIB source, target;
      // The sign passed to Paint selects the row order of each surface; all four pairings must
      // give the same upright picture.
      Paint(source, {"ab", "cd", "ef"}, sourceSign);
      Paint(target, {"..", "..", ".."}, targetSign);
      source.Draw(target.DC(), 0, 0);
      EXPECT_EQ(Picture(target), (Rows{"ab", "cd", "ef"})) << sourceSign << " onto " << targetSign;
    }
}

TEST(Blit, CopyWithinOneSurfaceReadsThePictureAsItWas) {
  TFastDIB dib;
  Paint(dib, {"abcd"});
  // Source columns 0 to 2 go to columns 1 to 3; if already written pixels were read back, 'a'
  // would smear over the whole row, so "aabc" shows the source is read before it is overwritten.
  dib.DrawRect(dib.DC(), 1, 0, 3, 1, 0, 0);
  EXPECT_EQ(Picture(dib), (Rows{"aabc"}));
}

TEST(Blit, ConvertsBetweenFormats) {
  TFastDIB source;
  source.SetSize(2, 1, 24);
  source.Row24(0)[0] = MakeTriple(255, 128, 0);
  source.Row24(0)[1] = MakeTriple(0, 0, 255);

  TFastDIB wide;
  wide.SetSize(2, 1, 32);
  source.Draw(wide.DC(), 0, 0);
  // MakeTriple(255, 128, 0) lands as 0xFF8000, so its first argument becomes the top colour byte
  // of the 32-bit value.
  EXPECT_EQ(reinterpret_cast<uint32_t*>(wide.Rows()[0])[0], 0xFF8000u);

  TFastDIB high;
  high.SetSizeEx(2, 1, 16, 5, 6, 5);
  source.Draw(high.DC(), 0, 0);
  // In 5-6-5, red 255 becomes 31 << 11 = 0xF800 and green 128 becomes 128 >> 2 = 32 in the middle
  // six bits; the second pixel's blue 255 alone becomes 0x001F.
  EXPECT_EQ(reinterpret_cast<uint16_t*>(high.Rows()[0])[0], uint16_t(0xF800 | (128 >> 2) << 5));
  EXPECT_EQ(reinterpret_cast<uint16_t*>(high.Rows()[0])[1], uint16_t(0x001F));

  // And back: 16-bit channels widen by repeating their bits.
  TFastDIB back;
  back.SetSize(2, 1, 24);
  high.Draw(back.DC(), 0, 0);
  // Green 32 (100000 in six bits) widens to 32 << 2 | 32 >> 4 = 130, and red 31 widens to 255.
  EXPECT_EQ(back.Row24(0)[0], MakeTriple(255, 130, 0));

  TFastDIB indexed;
  indexed.SetSize(2, 1, 1);
  indexed.Colors()[1] = {255, 0, 0, 0};  // blue
  source.Draw(indexed.DC(), 0, 0);
  // At one bit per pixel the leftmost pixel takes the top bit: the blue second pixel takes entry 1
  // (bit 6), and the first pixel takes entry 0.
  EXPECT_EQ(indexed.Rows()[0][0], 0b01000000);
}

TEST(Canvas, FillRectClipsAndUsesTheBrush) {
  TFastDIB dib;
  Paint(dib, {"....", "....", "...."});
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(30, 30, 30));
  // The rectangle from (-5, 1) to (2, 100) clips to columns 0 and 1 of rows 1 and 2.
  dib.FillRect(Rect(-5, 1, 2, 100));
  EXPECT_EQ(Picture(dib), (Rows{"....", "cc..", "cc.."}));
  // A clear brush fills nothing, and a rectangle whose right edge lies left of its left edge is
  // empty.
  dib.SetBrush(TBrushStyle::Clear, 0, clBlack);
  dib.FillRect(Rect(0, 0, 4, 3));
  EXPECT_EQ(Picture(dib), (Rows{"....", "cc..", "cc.."}));
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(30, 30, 30));
  dib.FillRect(Rect(3, 0, 2, 3));  // right before left: empty
  EXPECT_EQ(Picture(dib), (Rows{"....", "cc..", "cc.."}));
}

TEST(Canvas, EllipseWithoutPenOrBrush) {
  TFastDIB dib;
  Paint(dib, {".....", ".....", ".....", ".....", "....."});
  // With no pen, the brush also covers the outline ring; with no brush, only the outline is drawn.
  dib.SetPen(TPenStyle::Clear, 1, clBlack);
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(20, 20, 20));
  dib.Ellipse(0, 0, 5, 5);
  EXPECT_EQ(Picture(dib), (Rows{".bbb.", "bbbbb", "bbbbb", "bbbbb", ".bbb."}));
  Paint(dib, {".....", ".....", ".....", ".....", "....."});
  dib.SetPen(TPenStyle::Solid, 1, RGBColor(10, 10, 10));
  dib.SetBrush(TBrushStyle::Clear, 0, clBlack);
  dib.Ellipse(5, 5, 0, 0);  // corners in either order
  EXPECT_EQ(Picture(dib), (Rows{".aaa.", "a...a", "a...a", "a...a", ".aaa."}));
}

TEST(Canvas, WidePenGrowsTheOutlineBothWays) {
  TFastDIB dib;
  Paint(dib, {".......", ".......", ".......", ".......", ".......", ".......", "......."});
  dib.SetPen(TPenStyle::Solid, 3, RGBColor(10, 10, 10));
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(20, 20, 20));
  // The box runs from 1 to 6, so the 3-pixel pen reaches row 0 above the box and leaves a single
  // brush pixel at the middle of row 3.
  dib.Ellipse(1, 1, 6, 6);
  const Rows picture = Picture(dib);
  EXPECT_EQ(picture[3], "aaabaaa");  // one pixel outside the box, two inside
  EXPECT_EQ(picture[3 - 3], "..aaa..");
}

TEST(Canvas, PieFillsTheWedgeCounterClockwise) {
  TFastDIB dib;
  Paint(dib, {"........", "........", "........", "........", "........", "........", "........", "........"});
  dib.DC().Pen.Style = TPenStyle::Clear;
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(20, 20, 20));
  // From three o'clock counter-clockwise to twelve: the upper right quarter.
  dib.DC().Pie(0, 0, 8, 8, 8, 4, 4, 0);
  // The wedge spreads from the centre (4, 4) of the 8x8 box; the clear pen leaves only brush
  // pixels, so only 'b' appears.
  EXPECT_EQ(Picture(dib), (Rows{"....bb..", "....bbb.", "....bbbb", "....bbbb", "........", "........",
                                "........", "........"}));
  // The other way round it is the remaining three quarters.
  Paint(dib, {"........", "........", "........", "........", "........", "........", "........", "........"});
  // Swapping the two radial points covers the other three quarters.
  dib.DC().Pie(0, 0, 8, 8, 4, 0, 8, 4);
  EXPECT_EQ(Picture(dib), (Rows{"..bb....", ".bbb....", "bbbb....", "bbbb....", "bbbbbbbb", "bbbbbbbb",
                                ".bbbbbb.", "..bbbb.."}));
}

TEST(Canvas, LineToLeavesOutTheEndPointAndClips) {
  TFastDIB dib;
  Paint(dib, {"....", "....", "....", "...."});
  dib.SetPen(TPenStyle::Solid, 1, RGBColor(10, 10, 10));
  dib.MoveTo(0, 0);
  dib.LineTo(3, 3);
  // The line from (0, 0) to (3, 3) sets three pixels; the end point stays blank but becomes
  // PenPos, where the next LineTo starts.
  EXPECT_EQ(Picture(dib), (Rows{"a...", ".a..", "..a.", "...."}));
  EXPECT_EQ(dib.DC().PenPos, (TPoint{3, 3}));
  // A line a million pixels past both edges is clipped to the four visible pixels of row 1.
  dib.MoveTo(-1000000, 1);
  dib.LineTo(1000000, 1);
  EXPECT_EQ(Picture(dib)[1], "aaaa");
  // With a clear pen, LineTo draws nothing but still moves PenPos.
  dib.SetPen(TPenStyle::Clear, 1, clBlack);
  dib.LineTo(0, 3);
  EXPECT_EQ(Picture(dib)[3], "....");
  EXPECT_EQ(dib.DC().PenPos, (TPoint{0, 3}));
}

TEST(Canvas, CopyRectStretchesBetweenBitmapsWithTheCopyMode) {
  TBitmap source, target;
  Paint(source.Dib(), {"ab", "cd"});
  target.SetSize(4, 2);
  target.Canvas().CopyRect(Rect(0, 0, 4, 2), source.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(Picture(target.Dib()), (Rows{"aabb", "ccdd"}));
  // SrcInvert combines only the 2x2 area that the unstretched source covers; columns 2 and 3 keep
  // "bb" and "dd".
  target.Canvas().CopyMode = TRop::SrcInvert;
  target.Canvas().Draw(0, 0, source);
  EXPECT_EQ(Picture(target.Dib()), (Rows{".cbb", ".?dd"}));
}

}  // namespace
}  // namespace nocturne
