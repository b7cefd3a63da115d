/*
 * Asks the X server once per process for its default depth and green width; without a display, the
 * struct's defaults (32 bits, 8 green) stand. The deleter closes the display on every return.
 */
#include "platform/screen.h"

#include <bit>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {

namespace {

TScreenFormat AskServer() {
  TScreenFormat format;
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return format;
  const int screen = DefaultScreen(display.get());
  format.Depth = uint16_t(DefaultDepth(display.get(), screen));
  const Visual* visual = DefaultVisual(display.get(), screen);
  // The green width is the count of set bits in the mask: a 5-6-5 mask of 0x07E0 gives 6.
  format.GreenBits = uint8_t(visual ? std::popcount(uint64_t(visual->green_mask)) : 8);
  return format;
}

}  // namespace

const TScreenFormat& ScreenFormat() {
  static const TScreenFormat format = AskServer();
  return format;
}

}  // namespace nocturne
