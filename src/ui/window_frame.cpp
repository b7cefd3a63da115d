#include "ui/window_frame.h"

namespace nocturne {

TBitmap& TWindowFrame::Sized(int32_t width, int32_t height) {
  if (Asked && Bitmap.Width() == width && Bitmap.Height() == height) return Bitmap;
  Asked = true;
  // The old picture first: asking for memory of another size lets the old image go.
  TBitmap old;
  if (!Bitmap.Empty()) {
    old.SetSize(Bitmap.Width(), Bitmap.Height());
    old.Canvas().Draw(0, 0, Bitmap);
  }
  if (uint8_t* memory = Window.FrameMemory(width, height)) {
    Bitmap.Dib().ViewPixels(width, height, memory);
    Memory = memory;
    IsDirect = true;
  } else {
    if (IsDirect) Bitmap.Dib().SetSize(0, 0, 24);  // off the image, onto our own memory
    IsDirect = false;
    Bitmap.SetSize(width, height);
  }
  Bitmap.Dib().Clear(clBlack);
  if (!old.Empty()) Bitmap.Canvas().Draw(0, 0, old);
  return Bitmap;
}

void TWindowFrame::Put() {
  if (Bitmap.Empty()) return;
  if (IsDirect && Bitmap.Dib().PixelData() != Memory) {
    // Resized by someone else, and no longer the image: made the image again.
    Asked = false;
    Sized(Bitmap.Width(), Bitmap.Height());
  }
  if (IsDirect) {
    Window.PutFrame();
    return;
  }
  const ptrdiff_t step = Bitmap.Height() > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : Bitmap.RowStep();
  Window.PutPicture(Bitmap.ScanLine(0), step, Bitmap.Width(), Bitmap.Height());
}

}  // namespace nocturne
