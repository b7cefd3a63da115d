// Saves the root window of the X display as a PNG, so a run on a headless
// machine leaves pictures of what it showed. Usage: screenshot <file.png>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};

// Counts the zero bits below a channel mask, which is how far that channel must shift down:
// 0x00ff0000 gives 16, and a zero mask gives 0.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display.get());
  XWindowAttributes attrs{};
  // The root window's size is the whole screen, so the picture covers all of it.
  XGetWindowAttributes(display.get(), root, &attrs);
  std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display.get(), root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap));
  if (!image) return 1;

  std::unique_ptr<FILE, FileCloser> file(std::fopen(argv[1], "wb"));
  if (!file) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here and exits with 1; the return still runs the unique_ptr deleters
  // for the display, image and file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 1;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, attrs.width, attrs.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Below, each pixel is read as one 32-bit word, so other pixel sizes stop here.
  if (image->bits_per_pixel != 32) {
    std::fprintf(stderr, "only 32-bit visuals are supported\n");
    return 1;
  }
  const int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
  std::vector<png_byte> row(size_t(attrs.width) * 3);
  for (int y = 0; y < attrs.height; ++y) {
    // Rows start bytes_per_line apart, which can be more than width * 4.
    const auto* src = reinterpret_cast<const uint32_t*>(image->data + ptrdiff_t(y) * image->bytes_per_line);
    png_byte* dst = row.data();
    for (int x = 0; x < attrs.width; ++x, dst += 3) {
      const uint32_t p = src[x];
      // Each channel is masked, then shifted down: with red mask 0x00ff0000, pixel 0x00336699
      // gives red 0x33.
      dst[0] = png_byte((p & image->red_mask) >> rs);
      dst[1] = png_byte((p & image->green_mask) >> gs);
      dst[2] = png_byte((p & image->blue_mask) >> bs);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}
