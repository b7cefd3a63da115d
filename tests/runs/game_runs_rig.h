#pragma once
// TGameRuns on a virtual clock, with fake ports, a fake emulator and a small
// cabinet folder on disk (the executable file, roms/, INP/).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "runs/game_runs.h"
#include "runs/runs_fakes.h"

namespace nocturne::test {

// What MAME 0.251 answers to -showusage, cut down to the options that matter.
inline const char* kModernUsage =
    "Usage:  mame [machine] [media] [software] [options]\n\n"
    "-rompath             path to ROM sets and hard disk images\n"
    "-input_directory     directory to save input device logs\n"
    "-playback            playback an input file\n"
    "-skip_gameinfo       skip displaying the system information screen at startup\n"
    "-sound               sound output method: sdl, portaudio, pulse or none\n";

class TRunsRig {
 public:
  TRunsRig() {
    Cabinet.File("mame");
    Cabinet.Folder("roms/pong");
    Cabinet.Folder("roms/breakout");
    Options.PathEdit = Cabinet.Path + "/mame";
    Options.LoadingCheck = true;
    ProgramRandom().SetSeed(7);
  }

  // Builds the runs from the options and PasswordOff; the catalogue is pong and breakout unless given.
  TGameRuns& Make(std::vector<std::string> catalogue = {"breakout", "pong"}) {
    TRunPorts ports{Loop, Keys, Hotkeys, Loading, Messages, Art, Launcher, {}, {}, {}, {}};
    ports.Log = [this](const std::string& m) { LogLines.push_back(m); };
    ports.SetKeyTimer = [this](bool on) { TimerOn = on; };
    ports.CloseMameForm = [this] { ++MameFormClosed; };
    ports.CloseMainWindow = [this] { ++MainWindowClosed; };
    Runs = std::make_unique<TGameRuns>(ports, Options, PasswordOff);
    Runs->Catalogue = std::move(catalogue);
    return *Runs;
  }

  // What run-mode start-up does when the mode is not 'Art'.
  void Start(const std::string& game) {
    Runs->RegisterHotkeys();
    Runs->LaunchGame(game);
    TimerOn = true;
    NextTick = Loop.Now + 800;
  }

  // Lets KeyTimer tick every 800 ms until the clock reaches untilMs (or the
  // saver ends); scheduled events run in between.
  void RunUntil(int64_t untilMs) {
    while (NextTick <= untilMs && !Runs->Ending()) {
      if (Loop.Now < NextTick) Loop.Advance(NextTick - Loop.Now);
      if (TimerOn) {
        TickTimes.push_back(Loop.Now);
        Runs->KeyTimerTimer();
      }
      while (NextTick <= Loop.Now) NextTick += 800;  // a long tick skips the ones it covered
    }
  }

  bool HasLog(const std::string& line) const {
    return std::find(LogLines.begin(), LogLines.end(), line) != LogLines.end();
  }

  TTempDir Cabinet;
  TRunOptions Options;
  bool PasswordOff = false;  // the screen lock's setting, read once at creation
  TFakeEventLoop Loop;
  TFakeLauncher Launcher{Loop};
  TFakeKeys Keys{Loop, Launcher};
  TFakeHotkeys Hotkeys;
  TFakeLoadingScreen Loading;
  TFakeMessages Messages;
  TFakeArtShow Art;
  std::unique_ptr<TGameRuns> Runs;
  std::vector<std::string> LogLines;
  std::vector<int64_t> TickTimes;
  bool TimerOn = false;
  int64_t NextTick = 0;
  int MameFormClosed = 0, MainWindowClosed = 0;
};

}  // namespace nocturne::test
