#pragma once
// Puts frame after frame of 24-bit pictures into one X window at memory
// speed. What is asked of the server once (the window's visual, a GC) is
// asked once, and the client-side image is made once per frame size and
// reused. It lives in shared memory (MIT-SHM) when the server has the
// extension and can attach our segment, so the server reads the pixels
// where we wrote them; otherwise (a remote display) it is an ordinary image
// sent through the connection. Pixels are converted to the window's format
// while they are written into that image, the frame's only copy on our side.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/desktop/x11_display.h"

namespace nocturne {

class TX11Presenter {
 public:
  // The display connection is borrowed and must outlive the presenter.
  // allowShm false forces the ordinary path (tests, and measuring it).
  TX11Presenter(Display* display, unsigned long window, bool allowShm = true);
  ~TX11Presenter();
  TX11Presenter(const TX11Presenter&) = delete;
  TX11Presenter& operator=(const TX11Presenter&) = delete;

  // Puts a top-down picture of blue, green, red bytes (rows stride bytes
  // apart) at x, y, and waits until the server has taken it (one round trip,
  // which also catches the errors of a window that has gone). False when the
  // window is gone or its visual is not TrueColor or DirectColor.
  bool Put(const uint8_t* firstRow, ptrdiff_t stride, int32_t width, int32_t height, int32_t x, int32_t y);

  // Memory to draw a whole frame of width x height in, already in the
  // window's pixels: the shared-memory image itself, 32-bit 0x00RRGGBB
  // pixels, 4 * width bytes a row, top row first. PutFrame then shows it
  // with no conversion and no copy on our side. Null where that cannot be
  // (no MIT-SHM, a window of other pixels, a window gone); Put remains. The
  // memory lasts until the next FrameMemory or Put of another size, or the
  // presenter's end.
  uint8_t* FrameMemory(int32_t width, int32_t height);
  // Puts the whole image at x, y, as Put does.
  bool PutFrame(int32_t x, int32_t y);

  // Whether the last Put went through shared memory.
  bool UsesShm() const { return Shm; }

 private:
  struct TImage;
  bool Prepare();
  bool MakeImage(int32_t width, int32_t height);
  bool PutImage(int32_t width, int32_t height, int32_t x, int32_t y);

  Display* Dpy;
  unsigned long Window;
  bool AllowShm;
  bool Prepared = false, Usable = false, Shm = false;
  std::unique_ptr<struct TPresentFormat> Format;
  TX11GC Gc;
  std::unique_ptr<TImage> Image;
};

}  // namespace nocturne
