#pragma once
// The picture of a window of another client (the preview's, hack mode's)
// that is shown by putting it into the window. Where the display allows, it
// is the window's shared-memory image itself, in the server's 32-bit pixels,
// so a frame drawn into it reaches the screen with no conversion and no copy
// on our side; elsewhere it is a 24-bit bitmap converted at each put.
#include <cstdint>

#include "gfx/bitmap.h"
#include "platform/desktop/x11_foreign_window.h"

namespace nocturne {

class TWindowFrame {
 public:
  // The window is borrowed and must outlive the frame.
  explicit TWindowFrame(TX11ForeignWindow& window) : Window(window) {}

  // The picture at width x height; one of another size keeps the pixels that
  // still fit, as TBitmap::SetSize does.
  TBitmap& Sized(int32_t width, int32_t height);
  TBitmap& Picture() { return Bitmap; }
  // Shows the picture in the window's top-left corner.
  void Put();
  // Whether the picture is the window's own image.
  bool Direct() const { return IsDirect; }

 private:
  TX11ForeignWindow& Window;
  TBitmap Bitmap;
  bool IsDirect = false;
  const uint8_t* Memory = nullptr;  // the image's, while direct
  bool Asked = false;  // whether the window was asked for its memory at this size
};

}  // namespace nocturne
