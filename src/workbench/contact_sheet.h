#pragma once
// A contact sheet: a title line over a grid of frame tiles, each labelled with
// its frame number and virtual time.
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace nocturne::workbench {

struct TSheetTile {
  QImage Image;
  int Number = 0;  // 1-based, as the frame files are numbered
  int64_t VirtualMs = 0;
};

// Tiles are laid out in rows of at most columns, in the given order.
QImage ComposeSheet(const QString& title, const std::vector<TSheetTile>& tiles, int columns = 4);

// Writes the sheet as a PNG; false on failure.
bool SaveSheet(const QImage& sheet, const QString& path);

}  // namespace nocturne::workbench
