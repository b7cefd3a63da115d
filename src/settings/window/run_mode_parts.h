#pragma once
// The parts of run mode that the hidden main window owns.
#include <functional>
#include <memory>

#include "platform/process.h"
#include "platform/desktop/termination.h"
#include "platform/desktop/x11_hotkeys.h"
#include "platform/desktop/x11_key_synth.h"
#include "runs/game_runs.h"

namespace nocturne {

class IPictureControl;
class TMameForm;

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
};

// Keys and hotkeys that do nothing, for hack mode.
class TNoKeys final : public IKeySynth, public IHotkeys {
 public:
  void KeyEvent(int, bool) override {}
  void Register(int) override {}
  void Unregister(int) override {}
};

// Everything the game runs talk to, owned together so that each outlives
// the runs that hold references to it.
class TRunMode {
 public:
  TRunMode(TMameForm& form, const TRunScreen& screen, IUserMessages& messages);

  TX11KeySynth Keys;
  TX11Hotkeys Hotkeys;
  TNoKeys NoKeys;
  TProcessLauncher Launcher;
  std::unique_ptr<TGameRuns> Runs;
  std::unique_ptr<TTerminationSignals> Signals;
};

}  // namespace nocturne
