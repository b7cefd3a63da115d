#pragma once
// What run mode hands the hidden main window: where it shows itself, and the
// game runs with everything they talk to. The program's start-up builds both
// (app/run_mode.h); the window only carries them.
#include <functional>

#include "runs/run_ports.h"

namespace nocturne {

class IPictureControl;
class TGameRuns;

// Where run mode shows itself: the loading screen (ours, or the screensaver
// daemon's window in hack mode), the slideshow's picture on it, and how the
// main window closes.
struct TRunScreen {
  ILoadingScreen& Loading;
  IPictureControl& Picture;
  std::function<void()> CloseMainWindow;
  // False under the screensaver daemon, which holds the keyboard and ends us
  // with a signal: no hotkeys are grabbed and no keys typed (a typed key
  // would count as the user coming back).
  bool OwnsKeyboard = true;
  // The first picture at once and no pause on "LOADING", so the daemon's
  // blanked screen shows something as soon as it can.
  bool StartAtOnce = false;
  // Nonzero: the window games are shown in, on a nested X server of their
  // own (a daemon's or a preview's window); zero: the emulator opens its own
  // full-screen window.
  unsigned long GameWindow = 0;
  int GameWidth = 0, GameHeight = 0;
};

// The game runs and the ports they hold references to, owned together so
// that each outlives the runs.
class IRunModeParts {
 public:
  virtual ~IRunModeParts() = default;
  virtual TGameRuns& Runs() = 0;
};

}  // namespace nocturne
