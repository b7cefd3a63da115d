/*
 * Draws loading-screen banners into a picture held by Frame, then puts that picture into a foreign
 * X11 window. Before each banner, the picture is resized to the window's current client size.
 */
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
  // A zero width or height keeps the last size. An existing picture is resized at once; a missing
  // one is created later by Picture.
  if (now.Width() > 0 && now.Height() > 0 && (now.Width() != Size.Width() || now.Height() != Size.Height())) {
    Size = now;
    if (!Frame.Picture().Empty()) Frame.Sized(Size.Width(), Size.Height());
  }
}

TBitmap& THackScreen::Picture() {
  if (Frame.Picture().Empty() && Size.Width() > 0 && Size.Height() > 0) Frame.Sized(Size.Width(), Size.Height());
  return Frame.Picture();
}

int THackScreen::DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) {
  FollowWindowSize();
  const int result = nocturne::DrawBanner(Picture(), Size.Width(), Size.Height(), text, top, bottom,
                                          clear, y, *Font, &LastPoints);
  Repaint();
  return result;
}

int THackScreen::LastTextHeight() { return Font->Measure("X", LastPoints).Height; }

void THackScreen::Repaint() { Frame.Put(); }

void THackScreen::Close() {
  // Repeated calls run OnClose at most once.
  if (Closed) return;
  Closed = true;
  if (OnClose) OnClose();
}

}  // namespace nocturne
