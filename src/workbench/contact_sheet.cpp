/*
 * Lays out and paints a contact sheet. LayoutSheet fixes the sheet's size, title box, column count
 * and tile size from the tile count and the largest tile. TSheetLayout's Tile and Label turn an
 * index into rectangles on that grid. ComposeSheet measures the tiles and the title, gets the
 * layout, fills the background, then draws the title and each tile with its label in order.
 */
#include "workbench/contact_sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace nocturne::workbench {
namespace {

// The title band sits above the first row, and each row takes tile height plus label height plus
// gap.
constexpr int kMargin = 8, kGap = 6, kTitleHeight = 24, kLabelHeight = 18;
const QColor kText(225, 225, 225), kFaint(150, 150, 160);

QFont LabelFont(int pixels, bool bold) {
  QFont font("Liberation Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Labels need some width even when the area is tiny.
constexpr int kNarrowestCell = 90, kNarrowestSheet = 360;

}  // namespace

// Columns step by the cell width, which is at least kNarrowestCell so labels fit, while the
// rectangle keeps the tile's own width. Example: TileWidth 64, 4 columns, index 5 gives cellW 90,
// x = 8 + 1*96 = 104, row 1.
QRect TSheetLayout::Tile(int index) const {
  const int cellW = std::max(TileWidth, kNarrowestCell);
  const int x = kMargin + (index % Columns) * (cellW + kGap);
  const int y = kMargin + kTitleHeight + (index / Columns) * (TileHeight + kLabelHeight + kGap);
  return QRect(x, y, TileWidth, TileHeight);
}

QRect TSheetLayout::Label(int index) const {
  const QRect tile = Tile(index);
  // QRect's bottom() is top + height - 1, so bottom() + 1 is the first row under the picture.
  return QRect(tile.left(), tile.bottom() + 1, std::max(TileWidth, kNarrowestCell), kLabelHeight);
}

TSheetLayout LayoutSheet(int count, int tileWidth, int tileHeight, int columns, int titleWidth) {
  TSheetLayout layout;
  layout.TileWidth = std::max(1, tileWidth);
  layout.TileHeight = std::max(1, tileHeight);
  // Columns are capped by the count, so a short sheet is no wider than its tiles; a count of 0
  // still gives one column.
  layout.Columns = std::max(1, std::min(columns, count));
  // Ceiling division with at least one row: 10 tiles in 4 columns give 3 rows.
  const int rows = (std::max(count, 1) + layout.Columns - 1) / layout.Columns;
  const int cellW = std::max(layout.TileWidth, kNarrowestCell);
  const int width = std::max({2 * kMargin + layout.Columns * cellW + (layout.Columns - 1) * kGap, kNarrowestSheet,
                              2 * kMargin + titleWidth});
  layout.Size = QSize(width, kMargin + kTitleHeight + rows * (layout.TileHeight + kLabelHeight + kGap) + kMargin);
  layout.Title = QRect(kMargin, kMargin, width - 2 * kMargin, kTitleHeight - 4);
  return layout;
}

QImage ComposeSheet(const QString& title, const std::vector<TSheetTile>& tiles, int columns) {
  // Starting at 1x1 keeps the layout valid with no tiles; every cell gets the largest width and
  // height, and smaller images sit at their cell's top-left.
  int tileW = 1, tileH = 1;
  for (const TSheetTile& t : tiles) {
    tileW = std::max(tileW, t.Image.width());
    tileH = std::max(tileH, t.Image.height());
  }
  const QFont titleFont = LabelFont(15, true);
  // Measured with the font it is drawn in, so the sheet widens to fit the title.
  const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);
  const TSheetLayout layout = LayoutSheet(int(tiles.size()), tileW, tileH, columns, titleWidth);
  QImage sheet(layout.Size, QImage::Format_RGB32);
  sheet.fill(kSheetBackground);
  QPainter p(&sheet);
  p.setPen(kText);
  p.setFont(titleFont);
  p.drawText(layout.Title, Qt::AlignLeft | Qt::AlignVCenter, title);
  p.setFont(LabelFont(12, false));
  p.setPen(kFaint);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TSheetTile& t = tiles[i];
    p.drawImage(layout.Tile(int(i)).topLeft(), t.Image);
    p.drawText(layout.Label(int(i)), Qt::AlignLeft | Qt::AlignVCenter, t.Label);
  }
  return sheet;
}

// Full colour, so subtle filters stay visible; the strongest compression
// (quality 0 for PNG) keeps the committed sheets small.
bool SaveSheet(const QImage& sheet, const QString& path) { return sheet.save(path, "PNG", 0); }

}  // namespace nocturne::workbench
