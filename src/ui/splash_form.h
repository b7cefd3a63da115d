#pragma once
// TSplashForm: the loading screen of run mode. A borderless black window
// over the whole screen whose picture `Image` carries the banners and the
// art slideshow. While it lives the dock windows and the mouse cursor are
// hidden; closing it brings the cursor back (start-up shows the docks).
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "runs/run_ports.h"
#include "ui/banner.h"
#include "ui/picture_control.h"

namespace nocturne {

class TSplashForm final : public QWidget, public ILoadingScreen {
 public:
  // Keys pressed on the loading screen, as virtual-key codes. The runs logic
  // decides what they do (ESC ends the saver unless a game switch is under way).
  using TKeyHandler = std::function<void(int virtualKey)>;

  // font: nullptr takes the real banner font; hideTaskbar false leaves the docks alone (tests).
  explicit TSplashForm(std::unique_ptr<IBannerFont> font = nullptr, bool hideTaskbar = true);
  ~TSplashForm() override;

  void SetKeyHandler(TKeyHandler handler) { KeyHandler = std::move(handler); }
  TPictureControl& Image() { return *ImageControl; }

  // ILoadingScreen
  void BringToFront() override;
  int DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) override;
  int LastTextHeight() override;
  void Close() override;

  bool CursorHidden() const { return CursorIsHidden; }

 protected:
  void resizeEvent(QResizeEvent* event) override;  // Image always fills the window
  void keyPressEvent(QKeyEvent* event) override;  // FormKeyDown
  void closeEvent(QCloseEvent* event) override;   // FormClose

 private:
  void FormCreate(bool hideTaskbar);
  void RestoreCursor();

  std::unique_ptr<IBannerFont> Font;
  TPictureControl* ImageControl;
  TKeyHandler KeyHandler;
  int32_t LastPoints = BannerPoints;
  bool CursorIsHidden = false;
};

// The virtual-key code of a Qt key (Escape 27, Return 13, letters and digits
// their capital ASCII code, F4 115); 0 for keys the saver has no use for.
int QtKeyToVirtualKey(int qtKey);

}  // namespace nocturne
