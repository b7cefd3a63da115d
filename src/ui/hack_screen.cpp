#include "ui/hack_screen.h"

namespace nocturne {

THackScreen::THackScreen(unsigned long windowId, std::function<void()> onClose,
                         std::unique_ptr<IBannerFont> font)
    : Window(windowId),
      OnClose(std::move(onClose)),
      Font(font ? std::move(font) : std::make_unique<TQtBannerFont>()),
      Size(Window.ClientRect()) {}

void THackScreen::FollowWindowSize() {
  const TRect now = Window.ClientRect();
  if (now.Width() > 0 && now.Height() > 0 && (now.Width() != Size.Width() || now.Height() != Size.Height())) {
    Size = now;
    if (!Bitmap.Empty()) Bitmap.SetSize(Size.Width(), Size.Height());
  }
}

TBitmap& THackScreen::Picture() {
  if (Bitmap.Empty() && Size.Width() > 0 && Size.Height() > 0) Bitmap.SetSize(Size.Width(), Size.Height());
  return Bitmap;
}

int THackScreen::DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) {
  FollowWindowSize();
  const int result = nocturne::DrawBanner(Picture(), Size.Width(), Size.Height(), text, top, bottom,
                                          clear, y, *Font, &LastPoints);
  Repaint();
  return result;
}

int THackScreen::LastTextHeight() { return Font->Measure("X", LastPoints).Height; }

void THackScreen::Repaint() {
  if (Bitmap.Empty()) return;
  const ptrdiff_t step = Bitmap.Height() > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : Bitmap.RowStep();
  Window.PutPicture(Bitmap.ScanLine(0), step, Bitmap.Width(), Bitmap.Height());
}

void THackScreen::Close() {
  if (Closed) return;
  Closed = true;
  if (OnClose) OnClose();
}

}  // namespace nocturne
