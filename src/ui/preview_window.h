#pragma once
// The preview window of preview mode as the art slideshow sees it: the
// foreign X11 window named on the command line, drawn into frame by frame.
#include "art/picture_target.h"
#include "platform/x11_foreign_window.h"

namespace nocturne {

class TPreviewWindow final : public IForeignWindow {
 public:
  explicit TPreviewWindow(unsigned long windowId) : Window(windowId) {}

  int32_t Width() const override { return Window.ClientRect().Width(); }
  int32_t Height() const override { return Window.ClientRect().Height(); }
  bool IsVisible() const override { return Window.IsVisible(); }
  void Present(const TBitmap& frame) override;

 private:
  TX11ForeignWindow Window;
};

}  // namespace nocturne
