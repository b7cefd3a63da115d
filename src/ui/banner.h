#pragma once
// The loading screen's banners: one line of large capitals across the
// screen, filled with a vertical colour gradient, with a white copy offset
// down and right and black scan lines through the text band. Everything is
// drawn on a TBitmap, so the geometry is testable without a display; only
// the font is asked for text sizes and glyph shapes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/color.h"
#include "gfx/bitmap.h"

namespace nocturne {

struct TTextExtent {
  int32_t Width = 0, Height = 0;
};

// Which pixels of a text cell a glyph covers: Width x Height bytes, top row
// first, nonzero inside a glyph. Monochrome, like the mask bitmap it replaces.
struct TGlyphMask {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Bits;
  const uint8_t* Row(int32_t y) const { return Bits.data() + size_t(y) * size_t(Width); }
};

// The banner font ("Arial", bold) at a size in points. Render gives a mask of
// exactly the measured size, the text's cell drawn at 0, 0.
class IBannerFont {
 public:
  virtual ~IBannerFont() = default;
  virtual TTextExtent Measure(const std::string& text, int32_t points) = 0;
  virtual TGlyphMask Render(const std::string& text, int32_t points) = 0;
};

// The font through Qt: Liberation Sans Bold stands in for Arial. Points are
// turned into pixels at 96 dpi so a banner looks the same on every screen.
class TQtBannerFont final : public IBannerFont {
 public:
  TTextExtent Measure(const std::string& text, int32_t points) override;
  TGlyphMask Render(const std::string& text, int32_t points) override;
};

constexpr int32_t BannerPoints = 50;
// Points to pixels at 96 dpi, rounded to nearest: 50 -> 67, 25 -> 33.
constexpr int32_t PointsToPixels(int32_t points) { return (points * 96 + 36) / 72; }

// Trimmed of blanks and control characters at both ends, ASCII letters upper-cased.
std::string BannerText(std::string_view text);

struct TBannerLayout {
  int32_t X = 0, Y = 0;
  int32_t Points = BannerPoints;
  TTextExtent Extent;
};

// Where a banner goes on a screen: the size that makes it fit, its centred X,
// and its Y (y = -1: the upper of two lines of its height centred together).
TBannerLayout LayoutBanner(const std::string& text, int32_t screenWidth, int32_t screenHeight,
                           int32_t y, IBannerFont& font);

// Sizes picture to the screen, blanks it when clear is set, and draws text
// (trimmed, upper-cased) as a banner. Returns the Y it was drawn at; an
// empty text draws nothing and returns y as given. lastPoints, when given,
// receives the font size used.
int32_t DrawBanner(TBitmap& picture, int32_t screenWidth, int32_t screenHeight,
                   std::string_view text, TColor topColour, TColor bottomColour, bool clear,
                   int32_t y, IBannerFont& font, int32_t* lastPoints = nullptr);

// Fills the glyphs of mask, placed at x, y on picture, with a gradient from
// topColour (first row) to bottomColour (last row) in 256 bands; every other
// pixel keeps what it held.
void GradientText(TBitmap& picture, int32_t x, int32_t y, const TGlyphMask& mask,
                  TColor topColour, TColor bottomColour);
void GradientText(TBitmap& picture, int32_t x, int32_t y, const std::string& text, int32_t points,
                  IBannerFont& font, TColor topColour, TColor bottomColour);

// The row colours of the gradient for a text of the given height (top row first).
std::vector<PixelTriple> GradientRows(int32_t height, TColor topColour, TColor bottomColour);

}  // namespace nocturne
