#pragma once
// A contact sheet: a title line over a grid of labelled frame tiles.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace nocturne::workbench {

struct TSheetTile {
  QImage Image;
  QString Label;
};

// The sheet's background, around and between the tiles.
inline const QColor kSheetBackground(34, 34, 38);

// Where everything lies on a sheet of count tiles of tileWidth x tileHeight,
// at least titleWidth wide inside its margins.
struct TSheetLayout {
  QSize Size;
  QRect Title;
  int Columns = 1;
  int TileWidth = 1, TileHeight = 1;
  QRect Tile(int index) const;   // the picture of tile index
  QRect Label(int index) const;  // its label, under it
};
TSheetLayout LayoutSheet(int count, int tileWidth, int tileHeight, int columns = 4, int titleWidth = 0);

// Tiles are laid out in rows of at most columns, in the given order.
QImage ComposeSheet(const QString& title, const std::vector<TSheetTile>& tiles, int columns = 4);

// Writes the sheet as a PNG; false on failure.
bool SaveSheet(const QImage& sheet, const QString& path);

}  // namespace nocturne::workbench
