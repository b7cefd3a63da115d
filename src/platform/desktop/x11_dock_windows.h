#pragma once
// The "taskbar" of an X11 desktop: its dock windows (panels, the windows of
// type _NET_WM_WINDOW_TYPE_DOCK). Hiding unmaps the ones that are showing;
// showing maps again only those this object hid, so panels that were hidden
// before the saver started stay hidden. Without a display or without docks
// nothing happens.
#include <vector>

#include "platform/desktop/x11_display.h"

namespace nocturne {

class TDockWindows {
 public:
  TDockWindows();                          // its own connection to DISPLAY
  explicit TDockWindows(Display* display);  // borrowed
  void Hide();
  void Show();
  const std::vector<unsigned long>& HiddenWindows() const { return Hidden; }

 private:
  std::vector<unsigned long> FindVisibleDocks();
  TX11Display Connection;
  std::vector<unsigned long> Hidden;  // Window ids
};

// The process-wide pair the loading screen and the start-up use: the loading
// screen hides, start-up shows after every mode.
void HideTaskbar();
void ShowTaskbar();

}  // namespace nocturne
