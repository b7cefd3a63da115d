#pragma once
// The game runs of run mode: launching the emulator, supervising it on the
// KeyTimer tick, switching games, the hotkeys and the one orderly end of the
// saver. Qt-free: everything outside goes through the ports below, so tests
// run it on a virtual clock with fake processes.
//
// Run mode wires it (app/run_mode.cpp, settings/window/mame_form_run_mode.cpp):
// KeyTimer's tick calls KeyTimerTimer, a hotkey WMHotkey, a key on the
// loading screen SplashFormKeyDown, SIGTERM, SIGINT and SIGHUP EndSaver, and
// TMameForm's close query MameFormCloseQuery; start-up registers the hotkeys
// and launches the first game unless the mode is 'Art'.
//
// In 'Art + Attract' LaunchGame stops KeyTimer and clears Switching around
// IArtShow::ShowGameArt itself, so the art show only has to show pictures.
// Every wait processes messages, so all of these may run nested inside each
// other; the run-state flags keep that orderly. Each is private and changed
// only by the operations named at its accessor; the ones that mark something
// as going on are held by a scope, so no early return or failure leaves them set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "runs/emulator_command.h"
#include "runs/run_options.h"
#include "runs/run_ports.h"

namespace nocturne {

struct TRunPorts {
  IEventLoop& Loop;
  IKeySynth& Keys;
  IHotkeys& Hotkeys;
  ILoadingScreen& Loading;
  IUserMessages& Messages;
  IArtShow& Art;
  IProcessLauncher& Launcher;
  // One run-log message, the text that follows the date and time (it begins
  // with a blank). Empty: appended to mamelog.txt with the time stamp.
  std::function<void(const std::string& message)> Log;
  std::function<void(bool enabled)> SetKeyTimer;
  std::function<void()> CloseMameForm;
  std::function<void()> CloseMainWindow;
  // The probe the window already asked at its creation; null: the runs ask their own.
  TEmulatorProbe* Probe = nullptr;
};

// The exact run-log messages.
namespace logtext {
inline constexpr const char* Restart = " RESTART GAME AFTER MAMECRASH";
inline constexpr const char* EndCrash = " END GAME BECAUSE OF MAMECRASH OR ESC";
inline constexpr const char* EndCommandLine = " END SCREENSAVER BECAUSE COMMANDLINE GAME ENDED";
inline constexpr const char* EndEscape = " END BECAUSE OF ESCAPE KEY";
inline constexpr const char* SkipN = " SKIP GAME BECAUSE OF N KEY";
}  // namespace logtext

class TGameRuns {
 public:
  TGameRuns(TRunPorts ports, TRunOptions options, bool passwordOff);
  ~TGameRuns();
  TGameRuns(const TGameRuns&) = delete;
  TGameRuns& operator=(const TGameRuns&) = delete;

  // Where the catalogue's games and the recorded inputs are (the window found
  // them at its creation); logs where they were looked for when that is not
  // the emulator's own folder. Until then the runs use the classic layout.
  void UseGameFolders(TGameFolders folders);

  // Launch and supervision.
  void LaunchGame(const std::string& game);
  std::unique_ptr<IChildProcess> StartEmulator(const std::string& executable,
                                               const TEmulatorCommand& command);
  void KeyTimerTimer();
  void NextGame();
  void KillEmulator();
  void SendKeyToEmulator(int key);
  std::string ChooseGame();

  // Hotkeys and ending.
  void SendKey(int key);
  void WMHotkey(int key);
  void RegisterHotkeys();
  void UnregisterHotkeys();
  void EndSaver();
  // The loading screen's own key handler ('Art' mode has no hotkeys).
  void SplashFormKeyDown(int key);
  // TMameForm's close query: true when it may close; otherwise ESC is sent.
  bool MameFormCloseQuery();

  // Run state, read by the window (Ending by the art show's CanContinue).
  // Set by EndSaver, never cleared.
  bool Ending() const { return IsEnding; }
  // A game switch or a hotkey action is going on (NextGame, WMHotkey); the
  // art show of a launch clears it for its length.
  bool Switching() const { return IsSwitching; }
  // A KeyTimer tick is going on; the N key clears it after its launch.
  bool Supervising() const { return IsSupervising; }
  // A launch is going on.
  bool Launching() const { return IsLaunching; }
  // A player pressed 1 to 5 during the current game; each launch clears it.
  bool PlayerActive() const { return PlayerIsActive; }
  // The current game replays a recorded input file; set by each launch.
  bool PlaybackActive() const { return PlaybackIsActive; }
  // The screen lock is off, fixed at creation: an ended emulator is restarted
  // instead of ending the saver.
  bool PasswordOff() const { return PasswordIsOff; }

  // The 2000 ms on "LOADING" before the emulator starts; off under the
  // screensaver daemon, where the emulator's own start-up shows it long enough.
  bool PauseOnLoadingScreen = true;
  // Killing the emulator first types ESC and gives it 500 ms to quit; under
  // the daemon no key is typed, so it is terminated at once.
  bool EscapeReachesEmulator = true;
  std::string CommandLineGame;
  std::unique_ptr<IChildProcess> EmulatorProcess;  // null: no emulator recorded
  int64_t GameStart = 0;
  std::vector<std::string> Catalogue;
  TRunOptions Options;

 private:
  void Log(const std::string& message);
  void SetKeyTimer(bool enabled);
  void Wait(int64_t ms, const std::function<bool()>& stop = {});
  void RunArtShow(const std::string& game);
  // The crash line, with the reason of a failed start when there was one.
  std::string WithStartFailure(const std::string& message);
  void ShowLoadingScreen(const std::string& game);
  // An emulator that ended within moments of its start saying an option is
  // unknown: logs its line, leaves the option out from now on and starts the
  // same game again without it. The new process, or null when it was no such end.
  std::unique_ptr<IChildProcess> RelaunchWithoutRefusedOptions();

  TEmulatorProbe& Probe() { return Ports.Probe ? *Ports.Probe : OwnProbe; }

  TRunPorts Ports;
  TEmulatorProbe OwnProbe;
  TGameFolders Folders;
  std::string StartFailure;  // "game: reason" of the last start that failed
  struct TLastStart {
    std::string Executable;
    TEmulatorCommand Command;
    int64_t At = 0;
  };
  TLastStart LastStart;  // of the emulator recorded now
  bool IsEnding = false;
  bool IsSwitching = false;
  bool IsSupervising = false;
  bool IsLaunching = false;
  bool PlayerIsActive = false;
  bool PlaybackIsActive = false;
  const bool PasswordIsOff;
};

}  // namespace nocturne
