#include "platform/desktop/x11_presenter.h"

#include "gfx/bgrx_rows.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace nocturne {

// The window's pixel format, and per channel value its bits in a server pixel.
struct TPresentFormat {
  Visual* Vis = nullptr;
  int Depth = 0;
  bool Bgrx = false;  // 32 bits, blue in the low byte: the common case, copied without tables
  std::array<uint32_t, 256> Red{}, Green{}, Blue{};
};

namespace {

uint32_t PlaceChannel(uint32_t value8, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return uint32_t((uint64_t(scaled) << shift) & mask);
}

// One row loop per pixel size and byte order, chosen once per frame.
template <int Bytes, bool MsbFirst>
void ConvertRows(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, uint8_t* target,
                 ptrdiff_t targetStride, const TPresentFormat& f) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + y * sourceStride;
    uint8_t* out = target + y * targetStride;
    for (int32_t x = 0; x < width; ++x, in += 3, out += Bytes) {
      const uint32_t pixel = f.Blue[in[0]] | f.Green[in[1]] | f.Red[in[2]];
      for (int b = 0; b < Bytes; ++b) out[b] = uint8_t(pixel >> (8 * (MsbFirst ? Bytes - 1 - b : b)));
    }
  }
}

bool Convert(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, XImage& image,
             const TPresentFormat& f) {
  uint8_t* target = reinterpret_cast<uint8_t*>(image.data);
  const ptrdiff_t targetStride = image.bytes_per_line;
  const bool msb = image.byte_order == MSBFirst;
  if (f.Bgrx && image.bits_per_pixel == 32 && !msb) {
    ConvertBgrToBgrx(source, sourceStride, width, height, target, targetStride);
    return true;
  }
  switch (image.bits_per_pixel * (msb ? -1 : 1)) {
    case 32: ConvertRows<4, false>(source, sourceStride, width, height, target, targetStride, f); return true;
    case -32: ConvertRows<4, true>(source, sourceStride, width, height, target, targetStride, f); return true;
    case 24: ConvertRows<3, false>(source, sourceStride, width, height, target, targetStride, f); return true;
    case -24: ConvertRows<3, true>(source, sourceStride, width, height, target, targetStride, f); return true;
    case 16: ConvertRows<2, false>(source, sourceStride, width, height, target, targetStride, f); return true;
    case -16: ConvertRows<2, true>(source, sourceStride, width, height, target, targetStride, f); return true;
    default: return false;
  }
}

}  // namespace

// The client-side image and, when shared, its segment: attached to the server
// for the image's life and detached before the memory goes.
struct TX11Presenter::TImage {
  Display* Dpy = nullptr;
  XImage* Ximage = nullptr;
  XShmSegmentInfo Segment{};
  bool Attached = false;
  int32_t Width = 0, Height = 0;

  ~TImage() {
    if (Attached) {
      XShmDetach(Dpy, &Segment);
      XSync(Dpy, False);  // the server lets go of the segment before it disappears
    }
    if (Ximage) {
      if (Segment.shmaddr) Ximage->data = nullptr;  // the segment is not malloc's
      XDestroyImage(Ximage);
    }
    if (Segment.shmaddr) shmdt(Segment.shmaddr);
  }
};

TX11Presenter::TX11Presenter(Display* display, unsigned long window, bool allowShm)
    : Dpy(display), Window(window), AllowShm(allowShm), Gc(nullptr, TX11GCDeleter{display}) {}

TX11Presenter::~TX11Presenter() {
  if (!Dpy) return;
  TX11ErrorTrap trap(Dpy);  // the window may be gone; freeing the GC must not end the process
  Image.reset();
  Gc.reset();
}

bool TX11Presenter::Prepare() {
  if (Prepared) return Usable;
  Prepared = true;
  if (!Dpy || Window == 0) return false;
  TX11ErrorTrap trap(Dpy);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Dpy, Window, &attributes) || trap.Check() != 0) return false;
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return false;
  Format = std::make_unique<TPresentFormat>();
  Format->Vis = visual;
  Format->Depth = attributes.depth;
  Format->Bgrx = visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
  for (uint32_t v = 0; v < 256; ++v) {
    Format->Red[v] = PlaceChannel(v, visual->red_mask);
    Format->Green[v] = PlaceChannel(v, visual->green_mask);
    Format->Blue[v] = PlaceChannel(v, visual->blue_mask);
  }
  Gc.reset(XCreateGC(Dpy, Window, 0, nullptr));
  if (trap.Check() != 0 || !Gc) return false;
  AllowShm = AllowShm && XShmQueryExtension(Dpy);
  Usable = true;
  return true;
}

bool TX11Presenter::MakeImage(int32_t width, int32_t height) {
  Image.reset();
  auto image = std::make_unique<TImage>();
  image->Dpy = Dpy;
  image->Width = width;
  image->Height = height;
  if (AllowShm) {
    image->Ximage = XShmCreateImage(Dpy, Format->Vis, unsigned(Format->Depth), ZPixmap, nullptr, &image->Segment,
                                    unsigned(width), unsigned(height));
    const size_t bytes = image->Ximage ? size_t(image->Ximage->bytes_per_line) * size_t(height) : 0;
    image->Segment.shmid = bytes ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
    if (image->Segment.shmid >= 0) {
      void* memory = shmat(image->Segment.shmid, nullptr, 0);
      if (memory != reinterpret_cast<void*>(-1)) {
        image->Segment.shmaddr = image->Ximage->data = static_cast<char*>(memory);
        image->Segment.readOnly = False;
        TX11ErrorTrap trap(Dpy);
        image->Attached = XShmAttach(Dpy, &image->Segment) && trap.Check() == 0;
      }
      // Marked for removal now: it goes with the last detach, even if we crash.
      shmctl(image->Segment.shmid, IPC_RMID, nullptr);
    }
    if (image->Attached) {
      Image = std::move(image);
      Shm = true;
      return true;
    }
    // A server on another machine cannot attach our memory: from now on the ordinary way.
    AllowShm = false;
    image = std::make_unique<TImage>();
    image->Dpy = Dpy;
    image->Width = width;
    image->Height = height;
  }
  Shm = false;
  image->Ximage = XCreateImage(Dpy, Format->Vis, unsigned(Format->Depth), ZPixmap, 0, nullptr, unsigned(width),
                               unsigned(height), 32, 0);
  if (!image->Ximage) return false;
  image->Ximage->data = static_cast<char*>(std::malloc(size_t(image->Ximage->bytes_per_line) * size_t(height)));
  if (!image->Ximage->data) return false;
  Image = std::move(image);
  return true;
}

bool TX11Presenter::Put(const uint8_t* firstRow, ptrdiff_t stride, int32_t width, int32_t height, int32_t x,
                        int32_t y) {
  if (!Prepare()) return false;
  if (width <= 0 || height <= 0 || !firstRow) return true;
  if ((!Image || Image->Width != width || Image->Height != height) && !MakeImage(width, height)) return false;
  if (!Convert(firstRow, stride, width, height, *Image->Ximage, *Format)) return false;
  return PutImage(width, height, x, y);
}

uint8_t* TX11Presenter::FrameMemory(int32_t width, int32_t height) {
  if (!Prepare() || !AllowShm || width <= 0 || height <= 0) return nullptr;
  // Only where our own 32-bit pixels are the server's: a depth-32 window
  // would read their zero top byte as transparent.
  if (!Format->Bgrx || Format->Depth != 24) return nullptr;
  if ((!Image || Image->Width != width || Image->Height != height) && !MakeImage(width, height)) return nullptr;
  const XImage& image = *Image->Ximage;
  if (!Shm || image.bits_per_pixel != 32 || image.byte_order != LSBFirst || image.bytes_per_line != 4 * width)
    return nullptr;
  return reinterpret_cast<uint8_t*>(image.data);
}

bool TX11Presenter::PutFrame(int32_t x, int32_t y) {
  if (!Image || !Usable) return false;
  return PutImage(Image->Width, Image->Height, x, y);
}

bool TX11Presenter::PutImage(int32_t width, int32_t height, int32_t x, int32_t y) {
  XImage& image = *Image->Ximage;
  TX11ErrorTrap trap(Dpy);
  if (Shm)
    XShmPutImage(Dpy, Window, Gc.get(), &image, 0, 0, x, y, unsigned(width), unsigned(height), False);
  else
    XPutImage(Dpy, Window, Gc.get(), &image, 0, 0, x, y, unsigned(width), unsigned(height));
  // The one round trip of a frame: the server has read the pixels (so the
  // next frame may overwrite them), and a vanished window's error is caught.
  return trap.Check() == 0;
}

}  // namespace nocturne
