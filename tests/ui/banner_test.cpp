// Banner geometry and colours on a bitmap, with a font whose sizes the test
// chooses, and the real font through Qt's offscreen platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/qt_app_suite.h"
#include "ui/banner.h"

namespace nocturne {
namespace {

const PixelTriple Black{0, 0, 0};
const PixelTriple White{255, 255, 255};
const PixelTriple Paper = MakeTriple(10, 20, 30);  // what the picture held before

// Every character is a solid cell CharWidth(points) wide, Height tall, so the
// text band's rows are easy to read back.
class TBlockFont final : public IBannerFont {
 public:
  explicit TBlockFont(int32_t height, int32_t widthAt50 = 10) : Height(height), WidthAt50(widthAt50) {}
  TTextExtent Measure(const std::string& text, int32_t points) override {
    Measured.push_back(points);
    return {int32_t(text.size()) * WidthAt50 * points / 50, Height};
  }
  TGlyphMask Render(const std::string& text, int32_t points) override {
    const TTextExtent extent = Measure(text, points);
    Rendered = text;
    return {extent.Width, extent.Height, std::vector<uint8_t>(size_t(extent.Width * extent.Height), 1)};
  }
  int32_t Height, WidthAt50;
  std::vector<int32_t> Measured;
  std::string Rendered;
};

void Fill(TBitmap& b, int32_t w, int32_t h, PixelTriple colour) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<PixelTriple*>(b.ScanLine(y));
    std::fill(row, row + w, colour);
  }
}

PixelTriple At(const TBitmap& b, int32_t x, int32_t y) {
  return reinterpret_cast<const PixelTriple*>(b.ScanLine(y))[x];
}

bool RowIs(const TBitmap& b, int32_t y, PixelTriple colour) {
  for (int32_t x = 0; x < b.Width(); ++x)
    if (!(At(b, x, y) == colour)) return false;
  return true;
}

TEST(Banner, TextHeightTenBlackensTwoRowsOfEveryFourAcrossTheWholeWidth) {
  TBitmap picture;
  Fill(picture, 60, 30, Paper);
  TBlockFont font(10);
  // "ab" -> "AB", 20 wide: X = 20, Y given as 5.
  const int32_t y = DrawBanner(picture, 60, 30, "ab", clWhite, clWhite, false, 5, font);
  ASSERT_EQ(y, 5);
  for (int32_t row : {7, 8, 11, 12}) EXPECT_TRUE(RowIs(picture, row, Black)) << "row " << row;
  // The other rows of the band keep the text where it is and the picture beside it.
  for (int32_t row : {5, 6, 9, 10, 13, 14}) {
    EXPECT_EQ(At(picture, 0, row), Paper) << "row " << row;
    EXPECT_EQ(At(picture, 20, row), White) << "row " << row;
    EXPECT_EQ(At(picture, 39, row), White) << "row " << row;
    EXPECT_EQ(At(picture, 40, row), (row >= 8 ? White : Paper)) << "row " << row;  // offset copy
  }
  EXPECT_TRUE(RowIs(picture, 4, Paper));
}

TEST(Banner, CentresTwoLinesOnTheScreenAndPlacesTheSecondBelow) {
  TBitmap picture;
  TBlockFont font(80);
  const int32_t top = DrawBanner(picture, 640, 480, "Loading", clWhite, RGBColor(0, 0, 255), true, -1, font);
  EXPECT_EQ(top, 160);
  EXPECT_EQ(picture.Width(), 640);
  EXPECT_EQ(picture.Height(), 480);
  const int32_t second =
      DrawBanner(picture, 640, 480, "pacman", RGBColor(255, 0, 0), RGBColor(255, 255, 0), false, top + 80, font);
  EXPECT_EQ(second, 240);
  EXPECT_EQ(font.Rendered, "PACMAN");
  // "LOADING" is 70 wide: X = 285; "PACMAN" 60 wide: X = 290. Each starts with its own gradient.
  EXPECT_EQ(At(picture, 285, 160), GradientRows(80, clWhite, RGBColor(0, 0, 255))[0]);
  EXPECT_EQ(At(picture, 284, 160), Black);
  EXPECT_EQ(At(picture, 290, 240), GradientRows(80, RGBColor(255, 0, 0), RGBColor(255, 255, 0))[0]);
  EXPECT_EQ(At(picture, 289, 244), Black) << "below the first line's white copy";
  EXPECT_EQ(At(picture, 290, 244), GradientRows(80, RGBColor(255, 0, 0), RGBColor(255, 255, 0))[4]);
}

TEST(Banner, TooWideTextShrinksInProportionToTheScreen) {
  struct Case {
    int32_t screenWidth, widthAt50, expectedPoints;
  };
  const Case cases[] = {
      {100, 10, 50},   // 10 characters fit exactly: unchanged
      {100, 20, 25},   // twice the screen: half the size
      {200, 30, 33},   // 300 on 200: the remainder is dropped
      {10, 5000, 1},   // far too wide: the smallest font, not a font of size 0
  };
  for (const Case& c : cases) {
    TBlockFont font(10, c.widthAt50);
    const TBannerLayout layout = LayoutBanner("ABCDEFGHIJ", c.screenWidth, 100, -1, font);
    EXPECT_EQ(layout.Points, c.expectedPoints) << c.screenWidth << " " << c.widthAt50;
    EXPECT_EQ(font.Measured.back(), c.expectedPoints) << "measured again at the new size";
    EXPECT_EQ(layout.X, (c.screenWidth - layout.Extent.Width) / 2);
  }
}

TEST(Banner, TextIsTrimmedAndUpperCased) {
  EXPECT_EQ(BannerText("  pacman \t"), "PACMAN");
  EXPECT_EQ(BannerText("Sf2-ce"), "SF2-CE");
  EXPECT_EQ(BannerText(" \r\n"), "");
  EXPECT_EQ(BannerText("caf\xC3\xA9"), "CAF\xC3\xA9");  // bytes beyond ASCII pass through
}

TEST(Banner, EmptyTextOnlyResizesAndClears) {
  TBitmap picture;
  Fill(picture, 4, 4, Paper);
  TBlockFont font(10);
  int32_t points = -7;
  EXPECT_EQ(DrawBanner(picture, 8, 6, "   ", clWhite, clWhite, false, -1, font, &points), -1);
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Height(), 6);
  EXPECT_EQ(At(picture, 0, 0), Paper) << "without Clear the old picture stays";
  EXPECT_TRUE(font.Measured.empty());
  EXPECT_EQ(points, -7);
  DrawBanner(picture, 8, 6, "", clWhite, clWhite, true, -1, font);
  for (int32_t y = 0; y < 6; ++y) EXPECT_TRUE(RowIs(picture, y, Black));
}

TEST(Banner, GradientRunsFromTopToBottomColourInBands) {
  const auto tall = GradientRows(256, RGBColor(255, 0, 0), RGBColor(255, 255, 0));
  for (int32_t row : {0, 1, 100, 255}) EXPECT_EQ(tall[size_t(row)], MakeTriple(255, uint8_t(row), 0));
  // Falling channels round the same way: white to blue.
  const auto falling = GradientRows(256, clWhite, RGBColor(0, 0, 255));
  EXPECT_EQ(falling[0], White);
  EXPECT_EQ(falling[128], MakeTriple(127, 127, 255));
  EXPECT_EQ(falling[255], MakeTriple(0, 0, 255));
  // Two rows share 256 bands: each shows the last band that starts on it.
  const auto two = GradientRows(2, clBlack, clWhite);
  EXPECT_EQ(two[0], MakeTriple(63, 63, 63));
  EXPECT_EQ(two[1], MakeTriple(191, 191, 191));
  EXPECT_TRUE(GradientRows(0, clBlack, clWhite).empty());
}

TEST(Banner, GradientFillsOnlyTheGlyphsAndClipsAtTheEdges) {
  TGlyphMask mask{3, 2, {1, 0, 1, 0, 1, 0}};
  const TColor red = RGBColor(255, 0, 0);
  struct Case {
    int32_t x, y;
  };
  for (const Case c : {Case{0, 0}, Case{-2, -1}, Case{3, 3}, Case{-10, 0}, Case{0, 10}}) {
    TBitmap picture;
    Fill(picture, 4, 4, Paper);
    GradientText(picture, c.x, c.y, mask, red, red);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const int32_t mx = x - c.x, my = y - c.y;
        const bool glyph = mx >= 0 && mx < 3 && my >= 0 && my < 2 && mask.Row(my)[mx];
        EXPECT_EQ(At(picture, x, y), glyph ? MakeTriple(255, 0, 0) : Paper)
            << "at " << x << "," << y << " mask placed at " << c.x << "," << c.y;
      }
  }
}

TEST(Banner, PointsBecomePixelsAtNinetySixDpi) {
  EXPECT_EQ(PointsToPixels(50), 67);
  EXPECT_EQ(PointsToPixels(25), 33);
  EXPECT_EQ(PointsToPixels(1), 1);
}

class QtBannerFont : public test::TQtAppSuite {};

TEST_F(QtBannerFont, MaskMatchesTheMeasuredCellAndHoldsTheGlyphs) {
  TQtBannerFont font;
  const TTextExtent extent = font.Measure("LOADING", 50);
  // A 67-pixel bold sans: about 77 pixels from ascent to descent.
  EXPECT_GT(extent.Height, 67);
  EXPECT_LT(extent.Height, 90);
  EXPECT_GT(extent.Width, 250);
  const TGlyphMask mask = font.Render("LOADING", 50);
  ASSERT_EQ(mask.Width, extent.Width);
  ASSERT_EQ(mask.Height, extent.Height);
  const auto inked = std::count_if(mask.Bits.begin(), mask.Bits.end(), [](uint8_t b) { return b != 0; });
  EXPECT_GT(inked, mask.Bits.size() / 10);
  EXPECT_LT(inked, mask.Bits.size() * 9 / 10);
  EXPECT_LT(font.Measure("LOADING", 25).Width, extent.Width * 2 / 3);
  EXPECT_EQ(font.Render("", 50).Bits.size(), 0u);
}

}  // namespace
}  // namespace nocturne
