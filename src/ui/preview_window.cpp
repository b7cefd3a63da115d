#include "ui/preview_window.h"

#include "gfx/bitmap.h"

namespace nocturne {

void TPreviewWindow::Present(const TBitmap& frame) {
  if (frame.Empty() || frame.PixelFormat() != 24) return;
  // A window that went away meanwhile is not an error here: the slideshow
  // notices through IsVisible and stops.
  Window.PutPicture(frame.ScanLine(0), frame.RowStep(), frame.Width(), frame.Height());
}

}  // namespace nocturne
