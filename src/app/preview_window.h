/*
 * Adapts an X11 window given by id to the slideshow's drawing target: size and visibility come
 * from the window, and frames reach it through its own TWindowFrame or by copying another bitmap's
 * rows.
 */
#pragma once
// The preview window named on the command line as the slideshow's drawing
// target.
#include "art/picture_target.h"
#include "gfx/bitmap.h"
#include "platform/desktop/x11_foreign_window.h"
#include "ui/window_frame.h"

namespace nocturne {

class TPreviewWindow final : public IForeignWindow {
 public:
  explicit TPreviewWindow(unsigned long windowId) : Window(windowId) {}
  int32_t Width() const override { return Window.ClientRect().Width(); }
  int32_t Height() const override { return Window.ClientRect().Height(); }
  bool IsVisible() const override { return Window.IsVisible(); }
  void Present(const TBitmap& frame) override {
    // A frame drawn in the bitmap OwnFrame handed out is put by the window frame itself.
    if (&frame == &Frame.Picture()) {
      Frame.Put();
      return;
    }
    if (frame.Empty()) return;
    // The row step is measured between two scan lines, so rows laid out backwards give a negative
    // step.
    const ptrdiff_t step = frame.Height() > 1 ? frame.ScanLine(1) - frame.ScanLine(0) : frame.RowStep();
    Window.PutPicture(frame.ScanLine(0), step, frame.Width(), frame.Height());
  }
  TBitmap* OwnFrame(int32_t width, int32_t height) override { return &Frame.Sized(width, height); }

 private:
  TX11ForeignWindow Window;
  TWindowFrame Frame{Window};
};

}  // namespace nocturne
