#include "ui/picture_control.h"

#include <algorithm>
#include <cstring>

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include "gfx/bgrx_rows.h"

namespace nocturne {
namespace {

// The shared image's 32-bit pixels into Qt's RGB32, which differs only in
// wanting the top byte opaque. Only on exposes: frames go past Qt.
void CopyOpaque(const TBitmap& shown, int32_t w, int32_t h, uint8_t* target, ptrdiff_t targetStride) {
  for (int32_t y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(shown.ScanLine(y));
    auto* out = reinterpret_cast<uint32_t*>(target + y * targetStride);
    for (int32_t x = 0; x < w; ++x) out[x] = in[x] | kOpaqueTop;
  }
}

}  // namespace

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted each time; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

TBitmap& TPictureControl::Picture() {
  if (Frame) {
    if (Frame->Picture().Empty()) Frame->Sized(width(), height());
    return Frame->Picture();
  }
  if (Bitmap.Empty()) Bitmap.SetSize(width(), height());
  return Bitmap;
}

void TPictureControl::Repaint() {
  if (Frame)
    Frame->Put();
  else
    repaint();
}

bool TPictureControl::PresentDirectly() {
  if (Frame) return true;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !isVisible() || width() <= 0 || height() <= 0)
    return false;
  const auto id = static_cast<unsigned long>(winId());  // the control gets an X window of its own
  auto native = std::make_unique<TX11ForeignWindow>(id);
  // Our connection sees the window only once Qt's has sent its creation.
  for (int i = 0; i < 100 && native->ClientRect().Width() <= 0; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (native->ClientRect().Width() <= 0) return false;
  auto frame = std::make_unique<TWindowFrame>(*native);
  const TBitmap& before = Bitmap;
  TBitmap& shown = frame->Sized(before.Empty() ? width() : before.Width(), before.Empty() ? height() : before.Height());
  if (!frame->Direct()) return false;
  if (!before.Empty()) shown.Canvas().Draw(0, 0, before);
  Native = std::move(native);
  Frame = std::move(frame);
  Bitmap.SetSize(0, 0);
  return true;
}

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
  const TBitmap& shown = Shown();
  const int32_t w = std::min({shown.Width(), width(), image->width() - at.x()});
  const int32_t h = std::min({shown.Height(), height(), image->height() - at.y()});
  if (at.x() < 0 || at.y() < 0) return false;
  if (w <= 0 || h <= 0) return true;
  uint8_t* target = image->scanLine(at.y()) + 4 * at.x();
  if (shown.PixelFormat() == 32) {
    CopyOpaque(shown, w, h, target, image->bytesPerLine());
  } else {
    ConvertBgrToBgrx(shown.ScanLine(0), step, w, h, target, image->bytesPerLine());
  }
  return true;
}

void TPictureControl::paintEvent(QPaintEvent*) {
  const TBitmap& shown = Shown();
  const int32_t w = shown.Width(), h = shown.Height();
  const ptrdiff_t step = h > 1 ? shown.ScanLine(1) - shown.ScanLine(0) : shown.RowStep();
  QPainter painter(this);
  const bool known = shown.PixelFormat() == 24 || shown.PixelFormat() == 32;
  const bool written = w > 0 && h > 0 && known && WriteIntoBackingStore(painter, step);
  if (written) {
    // Only the margins are left.
  } else if (w > 0 && h > 0 && shown.PixelFormat() == 32) {
    QImage copy(w, h, QImage::Format_RGB32);
    CopyOpaque(shown, w, h, copy.bits(), copy.bytesPerLine());
    painter.drawImage(0, 0, copy);
  } else if (w > 0 && h > 0 && shown.PixelFormat() == 24) {
    if (step > 0) {
      // Shown straight from our rows, no copy.
      const QImage view(shown.ScanLine(0), w, h, qsizetype(step), QImage::Format_BGR888);
      painter.drawImage(0, 0, view);
    } else {
      QImage copy(w, h, QImage::Format_BGR888);
      for (int32_t y = 0; y < h; ++y) std::memcpy(copy.scanLine(y), shown.ScanLine(y), size_t(w) * 3);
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
