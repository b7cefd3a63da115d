#include "platform/desktop/screen.h"

#include <bit>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {

std::optional<TDisplayFormat> AskDisplayFormat() {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return std::nullopt;
  TDisplayFormat format;
  const int screen = DefaultScreen(display.get());
  format.Depth = uint16_t(DefaultDepth(display.get(), screen));
  const Visual* visual = DefaultVisual(display.get(), screen);
  format.GreenBits = uint8_t(visual ? std::popcount(uint64_t(visual->green_mask)) : 8);
  return format;
}

}  // namespace nocturne
