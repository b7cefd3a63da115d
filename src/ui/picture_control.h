#pragma once
// A picture control: a widget that shows a TBitmap at its top-left corner,
// black where the picture does not reach. The art slideshow draws into the
// bitmap and calls Repaint to present each frame at once.
#include <QPainter>
#include <QWidget>

#include "art/picture_target.h"
#include "gfx/bitmap.h"

namespace nocturne {

class TPictureControl : public QWidget, public IPictureControl {
 public:
  explicit TPictureControl(QWidget* parent = nullptr);

  // The picture; an empty one is first given the control's own size.
  TBitmap& Picture() override;
  int32_t Width() const override { return width(); }
  int32_t Height() const override { return height(); }
  bool IsVisible() const override { return isVisible(); }
  // Paints synchronously (not just scheduled), so every frame of a transition is seen.
  void Repaint() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Writes the bitmap straight into Qt's backing store; false where it cannot
  // (another image format, a scaled screen), and the painter draws it instead.
  bool WriteIntoBackingStore(QPainter& painter, ptrdiff_t step);

  TBitmap Bitmap;
};

}  // namespace nocturne
