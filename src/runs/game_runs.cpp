#include "runs/game_runs.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/log/run_log.h"
#include "gfx/color.h"
#include "runs/catalogue.h"
#include "runs/file_names.h"
#include "settings/text_rules.h"

namespace nocturne {

namespace {

constexpr TColor kRed = RGBColor(0xFF, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 0xFF);
constexpr TColor kYellow = RGBColor(0xFF, 0xFF, 0);
constexpr int kHotkeys[] = {vk::Escape, vk::N, vk::Key1, vk::Key2, vk::Key3, vk::Key4, vk::Key5};

// Clears a flag on every way out of a scope.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagGuard() { Flag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& Flag;
};

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TGameRuns::TGameRuns(TRunPorts ports, TRunOptions options)
    : Options(std::move(options)), Ports(std::move(ports)), Probe(Ports.Launcher) {}

TGameRuns::~TGameRuns() = default;

void TGameRuns::Log(const std::string& message) {
  if (Ports.Log)
    Ports.Log(message);
  else
    AppendLogLine(kRunLogName, LogStamp() + message, true);
}

void TGameRuns::SetKeyTimer(bool enabled) {
  if (Ports.SetKeyTimer) Ports.SetKeyTimer(enabled);
}

void TGameRuns::Wait(int64_t ms, const std::function<bool()>& stop) { WaitMs(Ports.Loop, ms, stop); }

std::string TGameRuns::ChooseGame() {
  if (!CommandLineGame.empty()) return CommandLineGame;
  return nocturne::ChooseGame(Catalogue);
}

void TGameRuns::LaunchGame(const std::string& game) {
  if (Launching) return;
  TFlagGuard launching(Launching);
  if (Ending) return;

  if (EmulatorProcess) Wait(5000, [this] { return !EmulatorProcess; });
  PlayerActive = false;
  PlaybackActive = false;
  GameStart = Ports.Loop.NowMs();

  if (!FindGame(Catalogue, RemoveExtension(game))) {
    Ports.Loading.DrawBanner("GAME NOT FOUND (" + DisplayName(game) + ")", kRed, kBlue, true, -1);
    Wait(3000);
    EndSaver();
    return;
  }
  if (game.empty()) return;

  const std::string& executable = Options.PathEdit;
  const std::string folder = EmulatorFolder(executable);
  TLaunchParts parts;
  parts.Game = game;
  parts.Sound = Options.SoundCheck;
  parts.ExtraParameters = Options.ParameterEdit;
  parts.RomFolder = FindCaseBlind(RomFolder(executable)).value_or(RomFolder(executable));
  if (Options.FunctionRadio == mode::Playback)
    parts.InputFile = FindCaseBlind(folder + "INP/" + ChangeExtension(game, "INP"));
  const TEmulatorCommand command = ComposeEmulatorCommand(parts, Probe.For(executable, folder));
  PlaybackActive = command.Playback;
  Log(" " + command.LogText);

  if (!FileExists(executable)) {
    SetKeyTimer(false);
    Ports.Messages.ShowMessage("Mame executable " + executable + " not found.");
    return;
  }
  if (Options.FunctionRadio == mode::ArtAttract) RunArtShow(game);
  if (Ending) return;
  if (Options.LoadingCheck) ShowLoadingScreen(game);
  // Ending is tested here too: nothing may start once the saver is ending.
  if (!Ending && Ports.Art.CanContinue()) EmulatorProcess = StartEmulator(executable, command);
}

void TGameRuns::RunArtShow(const std::string& game) {
  SetKeyTimer(false);
  const bool switching = Switching;
  Switching = false;  // ESC, N and 1 to 5 work during the art show
  Ports.Art.ShowGameArt(game);
  Switching = switching;
  if (!Ending) SetKeyTimer(true);
}

void TGameRuns::ShowLoadingScreen(const std::string& game) {
  Ports.Loading.BringToFront();
  const int y = Ports.Loading.DrawBanner("LOADING", clWhite, kBlue, true, -1);
  const int height = Ports.Loading.LastTextHeight();
  Ports.Loading.DrawBanner(DisplayName(game), kRed, kYellow, false, y + height);
  if (PasswordOff && PauseOnLoadingScreen) Wait(2000, [this] { return Ending; });
}

std::unique_ptr<IChildProcess> TGameRuns::StartEmulator(const std::string& executable,
                                                        const TEmulatorCommand& command) {
  std::string failure;
  auto process = Ports.Launcher.Start({executable, command.Arguments, EmulatorFolder(executable)}, &failure);
  // The next tick logs the failed start as an ended emulator; the reason goes with it.
  StartFailure.clear();
  if (!process && !failure.empty()) {
    StartFailure = (command.Arguments.empty() ? std::string() : command.Arguments[0] + ": ") + failure;
    std::cerr << "nocturnesaver: " << StartFailure << '\n';
  }
  return process;
}

std::string TGameRuns::WithStartFailure(const std::string& message) {
  if (StartFailure.empty()) return message;
  std::string line = message + " (" + StartFailure + ")";
  StartFailure.clear();
  return line;
}

void TGameRuns::KeyTimerTimer() {
  if (Ending || Supervising || Switching) return;
  Supervising = true;

  if (!EmulatorProcess || EmulatorProcess->WaitForExit(100)) EmulatorProcess.reset();

  if (!EmulatorProcess) {
    if (PasswordOff) {
      Log(WithStartFailure(logtext::Restart));
      NextGame();
    } else {
      Log(WithStartFailure(logtext::EndCrash));
      EndSaver();
    }
  } else if (!PlayerActive) {
    const int minutes = ReadWholeNumber(Options.SwitchEdit);
    if (minutes >= 1 && (Ports.Loop.NowMs() - GameStart) / 60000 >= minutes) {
      if (CommandLineGame.empty()) {
        NextGame();
      } else {
        Log(logtext::EndCommandLine);
        EndSaver();
      }
    } else {
      if (PlaybackActive) SendKeyToEmulator(vk::Return);
      SendKeyToEmulator(vk::O);
      SendKeyToEmulator(vk::K);
    }
  }
  Supervising = false;
}

void TGameRuns::NextGame() {
  Switching = true;
  KillEmulator();
  LaunchGame(ChooseGame());
  Switching = false;
}

void TGameRuns::KillEmulator() {
  UnregisterHotkeys();
  // Every wait on the process is re-checked: a nested kill (through SendKey's
  // message processing) may have ended and dropped it already.
  while (EmulatorProcess) {
    if (EmulatorProcess->WaitForExit(10)) break;
    if (EscapeReachesEmulator) {
      SendKey(vk::Escape);  // let the emulator quit by itself first
      if (!EmulatorProcess || EmulatorProcess->WaitForExit(500)) break;
    }
    EmulatorProcess->Terminate();
    if (EmulatorProcess->WaitForExit(500)) break;
  }
  EmulatorProcess.reset();
  RegisterHotkeys();
}

void TGameRuns::SendKeyToEmulator(int key) {
  if (!Ending) SendKey(key);
}

void TGameRuns::SendKey(int key) {
  Ports.Keys.KeyEvent(key, true);
  Wait(30);
  Ports.Keys.KeyEvent(key, false);
  Wait(30);
}

void TGameRuns::RegisterHotkeys() {
  // Once the saver ends its grabs stay released, also when a nested kill finishes later.
  if (Ending) return;
  for (int key : kHotkeys) Ports.Hotkeys.Register(key);
}

void TGameRuns::UnregisterHotkeys() {
  for (int key : kHotkeys) Ports.Hotkeys.Unregister(key);
}

void TGameRuns::WMHotkey(int key) {
  if (Switching) return;  // swallowed: neither passed on nor acted on
  Switching = true;
  Ports.Hotkeys.Unregister(key);
  SendKey(key);

  if (key == vk::Escape) {
    Log(logtext::EndEscape);
    EndSaver();
  } else if (key >= vk::Key1 && key <= vk::Key5) {
    Log(std::string(" ") + char(key) + " was pressed.");
    PlayerActive = true;
  } else if (key == vk::N && CommandLineGame.empty()) {
    Log(logtext::SkipN);
    KillEmulator();
    LaunchGame(ChooseGame());
    Supervising = false;
  }

  SendKey(key);
  if (!Ending) Ports.Hotkeys.Register(key);
  Switching = false;
}

void TGameRuns::EndSaver() {
  Ending = true;
  SetKeyTimer(false);
  KillEmulator();
  UnregisterHotkeys();
  if (Ports.CloseMameForm) Ports.CloseMameForm();
  if (Ports.CloseMainWindow) Ports.CloseMainWindow();
}

void TGameRuns::SplashFormKeyDown(int key) {
  if (Switching || key != vk::Escape) return;
  Ports.Loading.DrawBanner("", clBlack, clBlack, true, -1);
  EndSaver();
}

bool TGameRuns::MameFormCloseQuery() {
  if (Ending) {
    Catalogue.clear();
    return true;
  }
  SendKey(vk::Escape);
  return false;
}

}  // namespace nocturne
