#pragma once
// The loading screen of hack mode: the window the screensaver daemon gave us
// (or the root window). Banners and the art slideshow are drawn into our own
// picture of the window's size and put into the window; nothing of ours is
// mapped, no cursor or panel is touched, and the keyboard stays the daemon's.
#include <functional>
#include <memory>
#include <string>

#include "art/picture_target.h"
#include "gfx/bitmap.h"
#include "platform/desktop/x11_foreign_window.h"
#include "runs/run_ports.h"
#include "ui/banner.h"
#include "ui/window_frame.h"

namespace nocturne {

class THackScreen final : public ILoadingScreen, public IPictureControl {
 public:
  // onClose runs when the saver ends (Close), to leave the event loop.
  THackScreen(unsigned long windowId, std::function<void()> onClose,
              std::unique_ptr<IBannerFont> font = nullptr);

  // ILoadingScreen
  void BringToFront() override {}  // the daemon keeps its window on top
  int DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) override;
  int LastTextHeight() override;
  void Close() override;

  // IPictureControl: the slideshow's drawing area.
  TBitmap& Picture() override;
  int32_t Width() const override { return Size.Width(); }
  int32_t Height() const override { return Size.Height(); }
  bool IsVisible() const override { return Window.IsVisible(); }
  // False once the window has been destroyed.
  bool WindowExists() const { return Window.ClientRect().Width() > 0; }
  void Repaint() override;

 private:
  // Follows the window's size, at each banner.
  void FollowWindowSize();

  TX11ForeignWindow Window;
  std::function<void()> OnClose;
  std::unique_ptr<IBannerFont> Font;
  TRect Size;
  TWindowFrame Frame{Window};
  int32_t LastPoints = BannerPoints;
  bool Closed = false;
};

}  // namespace nocturne
