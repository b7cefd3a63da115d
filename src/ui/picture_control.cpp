#include "ui/picture_control.h"

#include <cstring>

#include <QImage>
#include <QPainter>

namespace nocturne {

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted each time; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

TBitmap& TPictureControl::Picture() {
  if (Bitmap.Empty()) Bitmap.SetSize(width(), height());
  return Bitmap;
}

void TPictureControl::Repaint() { repaint(); }

void TPictureControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  if (w > 0 && h > 0 && Bitmap.PixelFormat() == 24) {
    const ptrdiff_t step = h > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : Bitmap.RowStep();
    if (step > 0) {
      // Shown straight from our rows, no copy.
      const QImage view(Bitmap.ScanLine(0), w, h, qsizetype(step), QImage::Format_BGR888);
      painter.drawImage(0, 0, view);
    } else {
      QImage copy(w, h, QImage::Format_BGR888);
      for (int32_t y = 0; y < h; ++y) std::memcpy(copy.scanLine(y), Bitmap.ScanLine(y), size_t(w) * 3);
      painter.drawImage(0, 0, copy);
    }
  } else {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // Black where the picture does not reach.
  if (w < width()) painter.fillRect(w, 0, width() - w, height(), Qt::black);
  if (h < height()) painter.fillRect(0, h, qMin(w, width()), height() - h, Qt::black);
}

}  // namespace nocturne
