#pragma once
// Run mode's wiring: the game runs on the X11 keyboard, the process launcher
// and the termination signals, carried by the hidden main window.
#include <memory>
#include <string>

#include "platform/desktop/termination.h"
#include "platform/desktop/x11_hotkeys.h"
#include "platform/desktop/x11_key_synth.h"
#include "platform/process.h"
#include "app/command_line.h"
#include "runs/game_runs.h"
#include "settings/window/run_screen.h"

namespace nocturne {

class TMameForm;
class TSplashForm;

// Keys and hotkeys that do nothing, for hack mode.
class TNoKeys final : public IKeySynth, public IHotkeys {
 public:
  void KeyEvent(int, bool) override {}
  void Register(int) override {}
  void Unregister(int) override {}
};

class TRunMode final : public IRunModeParts {
 public:
  // overrides stand in for the settings file's values in this run only.
  TRunMode(TMameForm& form, const TRunScreen& screen, const TRunOverrides& overrides);
  TGameRuns& Runs() override { return *GameRuns; }

 private:
  TX11KeySynth Keys;
  TX11Hotkeys Hotkeys;
  TNoKeys NoKeys;
  TProcessLauncher Launcher;
  std::unique_ptr<IProcessLauncher> GameLauncher;  // games inside the screen's window, when it has one
  std::unique_ptr<TGameRuns> GameRuns;
  std::unique_ptr<TTerminationSignals> Signals;
};

// Run mode on our own loading screen, which also takes the run keys.
void StartRunMode(TMameForm& form, TSplashForm& splash, const std::string& commandLineGame,
                  const TRunOverrides& overrides = {});
// The same on another screen (hack mode: the screensaver daemon's window).
void StartRunMode(TMameForm& form, const TRunScreen& screen, const std::string& commandLineGame,
                  const TRunOverrides& overrides = {});

}  // namespace nocturne
