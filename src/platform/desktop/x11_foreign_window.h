#pragma once
// A window of another client, named by its X11 window id: the preview
// window that the screensaver daemon hands over on the command line. The
// window may disappear at any moment; every call then simply fails.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/color.h"
#include "platform/desktop/x11_display.h"
#include "platform/desktop/x11_presenter.h"

namespace nocturne {

class TX11ForeignWindow {
 public:
  // allowShm false keeps pictures off shared memory (see TX11Presenter).
  explicit TX11ForeignWindow(unsigned long windowId, bool allowShm = true);  // its own connection to DISPLAY
  TX11ForeignWindow(Display* display, unsigned long windowId, bool allowShm = true);  // borrowed connection
  ~TX11ForeignWindow();
  TX11ForeignWindow(TX11ForeignWindow&&) = default;

  unsigned long Id() const { return WindowId; }
  // Mapped, and all its ancestors too (map state IsViewable). False once it is gone.
  bool IsVisible() const;
  // 0, 0, width, height of the window; an empty rectangle once it is gone.
  TRect ClientRect() const;

  // Puts a 24-bit top-down picture (blue, green, red bytes; rows stride bytes
  // apart) into the window at x, y, converted to the window's visual. Returns
  // false when the window is gone or its visual is not TrueColor. Frame after
  // frame, this is the preview's and hack mode's present (TX11Presenter).
  bool PutPicture(const uint8_t* firstRow, ptrdiff_t stride, int32_t width, int32_t height,
                  int32_t x = 0, int32_t y = 0);
  // The window's own frame memory and its put (TX11Presenter::FrameMemory):
  // null where frames must go through PutPicture.
  uint8_t* FrameMemory(int32_t width, int32_t height);
  bool PutFrame();
  // Whether the last picture went through MIT-SHM.
  bool PresentsThroughShm() const;

 private:
  TX11Presenter& OwnPresenter();  // made at the first picture or frame

  TX11Display Connection;
  unsigned long WindowId;
  bool AllowShm;
  std::unique_ptr<TX11Presenter> Presenter;  // made at the first picture; goes before the connection
};

// The root window of the default screen of DISPLAY; 0 without a display.
unsigned long DefaultRootWindowId();

}  // namespace nocturne
