#include "platform/desktop/x11_foreign_window.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {

namespace {

// Per channel value, its bits in the server's pixel value.
struct TChannelTables {
  std::array<uint32_t, 256> Red{}, Green{}, Blue{};
};

uint32_t PlaceChannel(uint32_t value8, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return uint32_t((uint64_t(scaled) << shift) & mask);
}

TChannelTables MakeTables(const Visual* visual) {
  TChannelTables tables;
  for (uint32_t v = 0; v < 256; ++v) {
    tables.Red[v] = PlaceChannel(v, visual->red_mask);
    tables.Green[v] = PlaceChannel(v, visual->green_mask);
    tables.Blue[v] = PlaceChannel(v, visual->blue_mask);
  }
  return tables;
}

// One row loop per pixel size and byte order, chosen once per picture.
template <int Bytes, bool MsbFirst>
void ConvertRows(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height,
                 uint8_t* target, ptrdiff_t targetStride, const TChannelTables& tables) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + y * sourceStride;
    uint8_t* out = target + y * targetStride;
    for (int32_t x = 0; x < width; ++x, in += 3, out += Bytes) {
      const uint32_t pixel = tables.Blue[in[0]] | tables.Green[in[1]] | tables.Red[in[2]];
      for (int b = 0; b < Bytes; ++b)
        out[b] = uint8_t(pixel >> (8 * (MsbFirst ? Bytes - 1 - b : b)));
    }
  }
}

// The common case: 32 bits, blue in the low byte, little-endian.
void ConvertRowsBgrx(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height,
                     uint8_t* target, ptrdiff_t targetStride) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + y * sourceStride;
    uint8_t* out = target + y * targetStride;
    for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 0;
    }
  }
}

bool Convert(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height,
             XImage& image, const Visual* visual) {
  uint8_t* target = reinterpret_cast<uint8_t*>(image.data);
  const ptrdiff_t targetStride = image.bytes_per_line;
  const bool msb = image.byte_order == MSBFirst;
  if (image.bits_per_pixel == 32 && !msb && visual->red_mask == 0xff0000 &&
      visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
    ConvertRowsBgrx(source, sourceStride, width, height, target, targetStride);
    return true;
  }
  const TChannelTables tables = MakeTables(visual);
  switch (image.bits_per_pixel * (msb ? -1 : 1)) {
    case 32: ConvertRows<4, false>(source, sourceStride, width, height, target, targetStride, tables); return true;
    case -32: ConvertRows<4, true>(source, sourceStride, width, height, target, targetStride, tables); return true;
    case 24: ConvertRows<3, false>(source, sourceStride, width, height, target, targetStride, tables); return true;
    case -24: ConvertRows<3, true>(source, sourceStride, width, height, target, targetStride, tables); return true;
    case 16: ConvertRows<2, false>(source, sourceStride, width, height, target, targetStride, tables); return true;
    case -16: ConvertRows<2, true>(source, sourceStride, width, height, target, targetStride, tables); return true;
    default: return false;
  }
}

}  // namespace

TX11ForeignWindow::TX11ForeignWindow(unsigned long windowId) : Connection(), WindowId(windowId) {}

TX11ForeignWindow::TX11ForeignWindow(Display* display, unsigned long windowId)
    : Connection(TX11Display::Borrow(display)), WindowId(windowId) {}

bool TX11ForeignWindow::IsVisible() const {
  if (!Connection.IsOpen() || WindowId == 0) return false;
  TX11ErrorTrap trap(Connection.Get());
  XWindowAttributes attributes;
  const bool ok = XGetWindowAttributes(Connection.Get(), WindowId, &attributes) != 0;
  return ok && trap.Check() == 0 && attributes.map_state == IsViewable;
}

TRect TX11ForeignWindow::ClientRect() const {
  if (!Connection.IsOpen() || WindowId == 0) return {};
  TX11ErrorTrap trap(Connection.Get());
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Connection.Get(), WindowId, &attributes) || trap.Check() != 0) return {};
  return Rect(0, 0, attributes.width, attributes.height);
}

bool TX11ForeignWindow::PutPicture(const uint8_t* firstRow, ptrdiff_t stride, int32_t width,
                                   int32_t height, int32_t x, int32_t y) const {
  if (!Connection.IsOpen() || WindowId == 0) return false;
  Display* display = Connection.Get();
  TX11ErrorTrap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, WindowId, &attributes) || trap.Check() != 0) return false;
  if (width <= 0 || height <= 0 || !firstRow) return true;
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return false;

  TX11Image image(XCreateImage(display, visual, unsigned(attributes.depth), ZPixmap, 0, nullptr,
                               unsigned(width), unsigned(height), 32, 0));
  if (!image) return false;
  image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(height)));
  if (!image->data) return false;
  if (!Convert(firstRow, stride, width, height, *image, visual)) return false;

  TX11GC gc(XCreateGC(display, WindowId, 0, nullptr), TX11GCDeleter{display});
  if (trap.Check() != 0 || !gc) return false;
  XPutImage(display, WindowId, gc.get(), image.get(), 0, 0, x, y, unsigned(width), unsigned(height));
  return trap.Check() == 0;
}

unsigned long DefaultRootWindowId() {
  const TX11Display display;
  return display.IsOpen() ? DefaultRootWindow(display.Get()) : 0;
}

}  // namespace nocturne
