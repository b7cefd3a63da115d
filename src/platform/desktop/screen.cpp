/*
 * Reads the default screen's depth and counts the set bits of its default visual's green mask,
 * taking 8 when there is no visual; with no X display it returns nothing.
 */
#include "platform/desktop/screen.h"

#include <bit>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/desktop/x11_display.h"

namespace nocturne {

std::optional<TScreenFormat> AskScreenFormat() {
  Display* display = QtX11Display();
  if (!display) return std::nullopt;
  TScreenFormat format;
  const int screen = DefaultScreen(display);
  format.Depth = uint16_t(DefaultDepth(display, screen));
  const Visual* visual = DefaultVisual(display, screen);
  format.GreenBits = uint8_t(visual ? std::popcount(uint64_t(visual->green_mask)) : 8);
  return format;
}

}  // namespace nocturne
