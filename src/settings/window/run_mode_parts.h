#pragma once
// The parts of run mode that the hidden main window owns.
#include <memory>

#include "platform/process.h"
#include "platform/termination.h"
#include "platform/x11_hotkeys.h"
#include "platform/x11_key_synth.h"
#include "runs/game_runs.h"

namespace nocturne {

class TMameForm;
class TSplashForm;

// Everything the game runs talk to, owned together so that each outlives
// the runs that hold references to it.
class TRunMode {
 public:
  TRunMode(TMameForm& form, TSplashForm& splash, IUserMessages& messages);

  TX11KeySynth Keys;
  TX11Hotkeys Hotkeys;
  TProcessLauncher Launcher;
  std::unique_ptr<TGameRuns> Runs;
  std::unique_ptr<TTerminationSignals> Signals;
};

}  // namespace nocturne
