#include "workbench/contact_sheet.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace nocturne::workbench {
namespace {

constexpr int kMargin = 8, kGap = 6, kTitleHeight = 24, kLabelHeight = 18;
const QColor kBackground(34, 34, 38), kText(225, 225, 225), kFaint(150, 150, 160);

QFont LabelFont(int pixels, bool bold) {
  QFont font("Liberation Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

QImage ComposeSheet(const QString& title, const std::vector<TSheetTile>& tiles, int columns) {
  int tileW = 1, tileH = 1;
  for (const TSheetTile& t : tiles) {
    tileW = std::max(tileW, t.Image.width());
    tileH = std::max(tileH, t.Image.height());
  }
  // Labels need some width even when the area is tiny.
  const int cellW = std::max(tileW, 90), cellH = tileH + kLabelHeight;
  const int cols = std::max(1, std::min(columns, int(tiles.size())));
  const int rows = (int(tiles.size()) + cols - 1) / cols;
  const int width = std::max(2 * kMargin + cols * cellW + (cols - 1) * kGap, 360);
  const int height = kMargin + kTitleHeight + rows * (cellH + kGap) + kMargin;
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(kBackground);
  QPainter p(&sheet);
  p.setPen(kText);
  p.setFont(LabelFont(15, true));
  p.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, kTitleHeight - 4), Qt::AlignLeft | Qt::AlignVCenter, title);
  p.setFont(LabelFont(12, false));
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TSheetTile& t = tiles[i];
    const int x = kMargin + int(i % size_t(cols)) * (cellW + kGap);
    const int y = kMargin + kTitleHeight + int(i / size_t(cols)) * (cellH + kGap);
    p.drawImage(x, y, t.Image);
    p.setPen(kFaint);
    p.drawText(QRect(x, y + t.Image.height(), cellW, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString("#%1  %2 ms").arg(t.Number).arg(t.VirtualMs));
  }
  return sheet;
}

bool SaveSheet(const QImage& sheet, const QString& path) { return sheet.save(path, "PNG"); }

}  // namespace nocturne::workbench
