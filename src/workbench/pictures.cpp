/*
 * Draws the workbench's built-in pictures with QPainter and moves pixels between Qt images and
 * TBitmap. Each Draw function paints a fresh black Canvas, closes its painter at the end of an
 * inner block, and then hands the image to CopyImageToBitmap. CopyImageToBitmap converts any image
 * to three-byte blue-green-red rows and copies them one row at a time. ImageOf goes the other way:
 * it drops the fourth byte of 32-bit bitmaps and copies all other bitmaps as three bytes per
 * pixel.
 */
#include "workbench/pictures.h"

#include "gfx/bgrx_rows.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace nocturne::workbench {
namespace {

// A black RGB32 image for a painter to draw on; every picture first fills all of it with its own
// background.
QImage Canvas(int32_t width, int32_t height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

void DrawWord(QPainter& painter, const QRectF& box, const QString& word, const QColor& colour) {
  QFont font("Liberation Sans");
  font.setBold(true);
  // The text is as tall as its box, and at least 1 pixel so a tiny box still gives a valid size; a
  // box 0.34 of 480 pixels tall gives 163.2, cut to 163.
  font.setPixelSize(std::max(1, int(box.height())));
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, word);
}

}  // namespace

QImage ImageOf(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    // A 32-bit bitmap has a fourth byte per pixel that has to go; any other format is copied as 3
    // * Width bytes per row.
    if (bitmap.PixelFormat() == 32)  // a real screen's own image
      BgrxRowToBgr(bitmap.ScanLine(y), image.scanLine(y), bitmap.Width());
    else
      std::memcpy(image.scanLine(y), bitmap.ScanLine(y), size_t(3 * bitmap.Width()));
  }
  return image;
}

void CopyImageToBitmap(const QImage& image, TBitmap& bitmap) {
  // The conversion gives the bitmap's byte order whatever the source format; QImage rows may be
  // padded, so only 3 * width bytes of each row are copied.
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  bitmap.SetSize(bgr.width(), bgr.height());
  for (int32_t y = 0; y < bgr.height(); ++y) std::memcpy(bitmap.ScanLine(y), bgr.constScanLine(y), size_t(3 * bgr.width()));
}

void DrawOldPicture(TBitmap& bitmap, int32_t width, int32_t height) {
  QImage image = Canvas(width, height);
  {
    // The painter lives in this block so that painting has ended when the image is copied below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width, h = height;
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setColorAt(0, QColor(20, 40, 150));
    gradient.setColorAt(1, QColor(0, 190, 170));
    p.fillRect(image.rect(), gradient);
    DrawWord(p, QRectF(0.06 * w, 0.06 * h, 0.9 * w, 0.34 * h), "OLD", Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 40));
    // The radius comes from the shorter side so the disc stays round: at 640 x 480 it is 57.6
    // pixels, centred at (512, 297.6).
    p.drawEllipse(QPointF(0.8 * w, 0.62 * h), 0.12 * std::min(w, h), 0.12 * std::min(w, h));
    // An arrow pointing right: a shaft and a head.
    p.setBrush(QColor(220, 30, 40));
    p.drawRect(QRectF(0.06 * w, 0.8 * h, 0.5 * w, 0.08 * h));
    // The head starts where the shaft ends (0.06 + 0.5 = 0.56 of the width), and its tip at 0.84
    // of the height lines up with the shaft's middle (0.8 + 0.08 / 2).
    p.drawPolygon(QPolygonF({QPointF(0.56 * w, 0.72 * h), QPointF(0.72 * w, 0.84 * h), QPointF(0.56 * w, 0.96 * h)}));
  }
  CopyImageToBitmap(image, bitmap);
}

void DrawNewPicture(TBitmap& bitmap, int32_t width, int32_t height) {
  QImage image = Canvas(width, height);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width, h = height;
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(255, 160, 30));
    gradient.setColorAt(1, QColor(120, 20, 130));
    p.fillRect(image.rect(), gradient);
    DrawWord(p, QRectF(0.06 * w, 0.06 * h, 0.9 * w, 0.34 * h), "NEW", QColor(30, 10, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 70));
    p.drawPolygon(QPolygonF({QPointF(0.78 * w, 0.48 * h), QPointF(0.94 * w, 0.9 * h), QPointF(0.62 * w, 0.9 * h)}));
    p.setBrush(Qt::white);
    // The side is 0.24 of the shorter side, so at 640 x 480 the square is 115.2 pixels wide from
    // (51.2, 288).
    p.drawRect(QRectF(0.08 * w, 0.6 * h, 0.24 * std::min(w, h), 0.24 * std::min(w, h)));
  }
  CopyImageToBitmap(image, bitmap);
}

void DrawFurtherPicture(TBitmap& bitmap, int32_t width, int32_t height, int number) {
  QImage image = Canvas(width, height);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Hues a good way apart, none close to the old or the new picture's.
    constexpr int kHues[] = {120, 330, 55, 270, 180};
    // A negative number takes the first hue; the others cycle through the five, so 3 takes 270 and
    // 7 takes 7 % 5 = 2, hue 55.
    p.fillRect(image.rect(), QColor::fromHsv(kHues[size_t(std::max(0, number)) % std::size(kHues)], 170, 190));
    QFont font("Liberation Sans");
    font.setBold(true);
    // The digits are 0.6 of the shorter side tall, so 288 pixels in a 640 x 480 picture.
    font.setPixelSize(std::max(1, int(0.6 * std::min(width, height))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
  }
  CopyImageToBitmap(image, bitmap);
}

}  // namespace nocturne::workbench
