#include "ui/picture_control.h"

#include <algorithm>
#include <cstring>

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include "gfx/bgrx_rows.h"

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

bool TPictureControl::WriteIntoBackingStore(QPainter& painter, ptrdiff_t step) {
  // Qt's backing store is an RGB32 image (in shared memory with the X server
  // when it can be): converting our rows straight into it is the frame's one
  // copy on our side, where drawing a 24-bit image would convert and copy.
  QBackingStore* store = backingStore();
  auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
  // Rendering elsewhere (grab, render) paints on its own device.
  const QPaintEngine* engine = painter.paintEngine();
  if (!image || !engine || engine->paintDevice() != image || step <= 0 || image->devicePixelRatio() != 1.0 ||
      (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied))
    return false;
  const QPoint at = mapTo(window(), QPoint(0, 0));
  const int32_t w = std::min({Bitmap.Width(), width(), image->width() - at.x()});
  const int32_t h = std::min({Bitmap.Height(), height(), image->height() - at.y()});
  if (at.x() < 0 || at.y() < 0) return false;
  if (w > 0 && h > 0)
    ConvertBgrToBgrx(Bitmap.ScanLine(0), step, w, h, image->scanLine(at.y()) + 4 * at.x(), image->bytesPerLine());
  return true;
}

void TPictureControl::paintEvent(QPaintEvent*) {
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  const ptrdiff_t step = h > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : Bitmap.RowStep();
  QPainter painter(this);
  const bool written = w > 0 && h > 0 && Bitmap.PixelFormat() == 24 && WriteIntoBackingStore(painter, step);
  if (written) {
    // Only the margins are left.
  } else if (w > 0 && h > 0 && Bitmap.PixelFormat() == 24) {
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
