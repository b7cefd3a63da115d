/*
 * Draws the loading screen's banners on a TBitmap. BannerText trims and upper-cases the text, and
 * LayoutBanner asks the font for a size that fits the screen width and centres the result.
 * DrawBanner then paints a white copy of the glyph mask three pixels down and right, the
 * gradient-filled mask over it, and finally blacks out two rows of every four across the text
 * band. TQtBannerFont renders monochrome masks with Qt, and Measure and Render build the same
 * font, so a mask has exactly the measured size. PaintMask writes either 32-bit or three-byte
 * pixel rows.
 */
#include "ui/banner.h"

#include "gfx/bgrx_rows.h"

#include <algorithm>
#include <cstring>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace nocturne {

namespace {

QFont BannerQFont(int32_t points) {
  QFont font;
  // fontconfig serves Liberation Sans, Arial's metric twin, for "Arial".
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setBold(true);
  // The max keeps the size at least one pixel, because small point sizes round to zero: 0 points
  // gives (0 + 36) / 72 = 0.
  font.setPixelSize(std::max(1, PointsToPixels(points)));
  // The glyph mask is monochrome; smoothed edges would not survive the combine.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Clipped to the picture once; the loops then run without bounds checks.
struct TClip {
  int32_t X0, X1, Y0, Y1;  // mask columns and rows that land on the picture
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
};

// Example: a mask 100 wide at x = -30 on a 640-wide picture gives X0 = 30 and X1 = 100, so mask
// columns 30..99 land on picture columns 0..69. At x = 600 it gives X0 = 0 and X1 = 40.
TClip ClipMask(const TBitmap& picture, int32_t x, int32_t y, int32_t width, int32_t height) {
  return {std::max(0, -x), std::min(width, picture.Width() - x), std::max(0, -y),
          std::min(height, picture.Height() - y)};
}

void PaintMask(TBitmap& picture, int32_t x, int32_t y, const TGlyphMask& mask,
               const PixelTriple* rowColours, bool oneColour) {
  const TClip clip = ClipMask(picture, x, y, mask.Width, mask.Height);
  if (clip.Empty()) return;
  for (int32_t r = clip.Y0; r < clip.Y1; ++r) {
    // With oneColour, rowColours holds a single entry used for every row (the white copy);
    // otherwise it holds one entry per mask row.
    const PixelTriple colour = rowColours[oneColour ? 0 : r];
    const uint8_t* bits = mask.Row(r);
    if (picture.PixelFormat() == 32) {  // a window's own image
      const uint32_t word = BgrxOf(colour);
      // Offsetting the row by x makes out[c] the picture column x + c; starting c at X0 keeps that
      // column from going negative.
      auto* out = reinterpret_cast<uint32_t*>(picture.ScanLine(y + r)) + x;
      for (int32_t c = clip.X0; c < clip.X1; ++c)
        if (bits[c]) out[c] = word;
      continue;
    }
    auto* out = reinterpret_cast<PixelTriple*>(picture.ScanLine(y + r)) + x;
    for (int32_t c = clip.X0; c < clip.X1; ++c)
      if (bits[c]) out[c] = colour;
  }
}

// Clamping lets callers pass bands that run past the picture. Example: for a 640-wide 32-bit
// picture each row clears 640 × 4 = 2560 bytes, and all-zero bytes are black in both pixel
// layouts.
void FillRows(TBitmap& picture, int32_t top, int32_t bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, picture.Height());
  const size_t bytes = size_t(picture.Width()) * (picture.PixelFormat() / 8u);
  for (int32_t y = top; y < bottom; ++y) std::memset(picture.ScanLine(y), 0, bytes);
}

}  // namespace

TTextExtent TQtBannerFont::Measure(const std::string& text, int32_t points) {
  const QFontMetrics metrics(BannerQFont(points));
  return {int32_t(metrics.horizontalAdvance(QString::fromUtf8(text))), int32_t(metrics.height())};
}

TGlyphMask TQtBannerFont::Render(const std::string& text, int32_t points) {
  const QFont font = BannerQFont(points);
  const QFontMetrics metrics(font);
  const QString qtext = QString::fromUtf8(text);
  TGlyphMask mask;
  mask.Width = metrics.horizontalAdvance(qtext);
  mask.Height = metrics.height();
  // Empty or zero-sized text gives a mask of 0 × 0 with no bits; GradientText returns early on it,
  // and ClipMask finds it empty.
  if (mask.Width <= 0 || mask.Height <= 0) return {};
  QImage image(mask.Width, mask.Height, QImage::Format_Grayscale8);
  image.fill(0);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The baseline is placed at the ascent, so the top of the text cell is row 0 of the image.
    painter.drawText(0, metrics.ascent(), qtext);
  }
  mask.Bits.resize(size_t(mask.Width) * size_t(mask.Height));
  for (int32_t y = 0; y < mask.Height; ++y) {
    const uchar* in = image.constScanLine(y);
    uint8_t* out = mask.Bits.data() + size_t(y) * size_t(mask.Width);
    // The grey image is cut to 0 or 1 at the midpoint; with antialiasing off its pixels are 0 or
    // 255 anyway.
    for (int32_t x = 0; x < mask.Width; ++x) out[x] = in[x] >= 128 ? 1 : 0;
  }
  return mask;
}

std::string BannerText(std::string_view text) {
  // The unsigned cast keeps bytes of 128 and above, such as UTF-8 multi-byte characters, from
  // counting as blanks; a signed char would be negative and so ≤ ' '.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper;
}

TBannerLayout LayoutBanner(const std::string& text, int32_t screenWidth, int32_t screenHeight,
                           int32_t y, IBannerFont& font) {
  TBannerLayout layout;
  layout.Extent = font.Measure(text, layout.Points);
  // Example: text 800 wide at 50 points on a 640-wide screen gives 50 × 640 / 800 = 40 points. The
  // text is then measured again, because width does not scale exactly with size. The int64 product
  // cannot overflow.
  if (layout.Extent.Width > screenWidth) {
    // Shrink in proportion; a size of 0 would not be a font at all.
    layout.Points = std::max<int32_t>(
        1, int32_t(int64_t(layout.Points) * std::max(screenWidth, 0) / layout.Extent.Width));
    layout.Extent = font.Measure(text, layout.Points);
  }
  // X is negative when even the shrunken text is wider than the screen; PaintMask clips it.
  layout.X = (screenWidth - layout.Extent.Width) / 2;
  // Example: screenHeight 480 and a text height of 77 give (480 − 154) / 2 = 163.
  layout.Y = y == -1 ? (screenHeight - 2 * layout.Extent.Height) / 2 : y;
  return layout;
}

std::vector<PixelTriple> GradientRows(int32_t height, TColor topColour, TColor bottomColour) {
  std::vector<PixelTriple> rows(size_t(std::max(height, 0)));
  const PixelTriple top = ColorToTriple(topColour), bottom = ColorToTriple(bottomColour);
  auto channel = [](int32_t from, int32_t to, int32_t band) {
    // scaled is 255 × (from + band × (to − from) / 255), and (2s + 255) / 510 rounds it to
    // nearest. It can't go negative, because band ≤ 255 gives band × (to − from) ≥ −255 × from.
    const int32_t scaled = from * 255 + band * (to - from);  // 255 x the exact value, never negative
    return uint8_t((2 * scaled + 255) / 510);
  };
  const int64_t h = height;
  for (int32_t band = 0; band < 256; ++band) {
    // Band b covers rows round(h·b/256) up to round(h·(b+1)/256). One band's end is the next
    // band's first, so every row is filled exactly once. Example with h = 67: band 0 is empty and
    // skipped, band 1 fills row 0, and band 255 ends at row 67.
    const auto first = int32_t((2 * h * band + 256) / 512);
    const auto end = int32_t((2 * h * (band + 1) + 256) / 512);
    if (first >= end) continue;
    const PixelTriple colour{channel(top.Blue, bottom.Blue, band),
                             channel(top.Green, bottom.Green, band),
                             channel(top.Red, bottom.Red, band)};
    std::fill(rows.begin() + first, rows.begin() + end, colour);
  }
  return rows;
}

void GradientText(TBitmap& picture, int32_t x, int32_t y, const TGlyphMask& mask,
                  TColor topColour, TColor bottomColour) {
  if (mask.Width <= 0 || mask.Height <= 0) return;
  // Inside the glyphs the gradient, outside them the picture as it was: what
  // XOR with the gradient, AND with the mask and XOR again leave behind.
  const std::vector<PixelTriple> rows = GradientRows(mask.Height, topColour, bottomColour);
  // false: one colour per mask row, taken from the gradient rows.
  PaintMask(picture, x, y, mask, rows.data(), false);
}

void GradientText(TBitmap& picture, int32_t x, int32_t y, const std::string& text, int32_t points,
                  IBannerFont& font, TColor topColour, TColor bottomColour) {
  GradientText(picture, x, y, font.Render(text, points), topColour, bottomColour);
}

int32_t DrawBanner(TBitmap& picture, int32_t screenWidth, int32_t screenHeight,
                   std::string_view text, TColor topColour, TColor bottomColour, bool clear,
                   int32_t y, IBannerFont& font, int32_t* lastPoints) {
  picture.SetSize(screenWidth, screenHeight);
  const std::string banner = BannerText(text);
  // The screen is cleared before the empty check, so an empty text still blanks a cleared screen.
  if (clear) FillRows(picture, 0, picture.Height());
  if (banner.empty()) return y;

  const TBannerLayout layout = LayoutBanner(banner, screenWidth, screenHeight, y, font);
  if (lastPoints) *lastPoints = layout.Points;
  const TGlyphMask mask = font.Render(banner, layout.Points);
  const PixelTriple white = ColorToTriple(clWhite);
  // The white copy goes first and the gradient text over it, so the white shows only where the
  // 3-pixel offset sticks out.
  PaintMask(picture, layout.X + 3, layout.Y + 3, mask, &white, true);
  GradientText(picture, layout.X, layout.Y, mask, topColour, bottomColour);
  // Two black rows out of every four through the text band, across the screen.
  for (int32_t i = 2; i <= layout.Extent.Height - 2; i += 4)
    FillRows(picture, layout.Y + i, layout.Y + i + 2);
  return layout.Y;
}

}  // namespace nocturne
