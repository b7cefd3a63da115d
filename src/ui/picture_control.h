#pragma once
// A picture control: a widget that shows a TBitmap at its top-left corner,
// black where the picture does not reach. The art slideshow draws into the
// bitmap and calls Repaint to present each frame at once.
#include <QPainter>
#include <QWidget>
#include <memory>

#include "art/picture_target.h"
#include "gfx/bitmap.h"
#include "platform/desktop/x11_foreign_window.h"
#include "ui/window_frame.h"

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

  // From now on frames go straight into the control's own X window from an
  // image in shared memory that the effects draw in (TWindowFrame), in the
  // server's 32-bit pixels, instead of through Qt's backing store: no
  // conversion and no copy on our side. Qt still paints the control when it
  // is exposed. Only on X11 with MIT-SHM, and once the control is shown;
  // false, and nothing changes, elsewhere. Call it before anything draws.
  bool PresentDirectly();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Writes the bitmap straight into Qt's backing store; false where it cannot
  // (another image format, a scaled screen), and the painter draws it instead.
  bool WriteIntoBackingStore(QPainter& painter, ptrdiff_t step);

  TBitmap& Shown() { return Frame ? Frame->Picture() : Bitmap; }

  TBitmap Bitmap;
  std::unique_ptr<TX11ForeignWindow> Native;  // our own connection to the control's X window
  std::unique_ptr<TWindowFrame> Frame;        // goes before Native
};

}  // namespace nocturne
