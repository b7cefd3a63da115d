#include "runs/game_runs.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/color.h"
#include "base/file_names.h"
#include "base/text_rules.h"
#include "runs/catalogue.h"
#include "runs/run_log.h"

namespace nocturne {

namespace {

constexpr TColor kRed = RGBColor(0xFF, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 0xFF);
constexpr TColor kYellow = RGBColor(0xFF, 0xFF, 0);
constexpr int kHotkeys[] = {vk::Escape, vk::N, vk::Key1, vk::Key2, vk::Key3, vk::Key4, vk::Key5};

// Gives a run-state flag a value for the length of a scope and puts the old
// one back on every way out, a failure included, so nothing stays marked as
// going on.
class TFlagScope {
 public:
  TFlagScope(bool& flag, bool value) : Flag(flag), Old(flag) { Flag = value; }
  ~TFlagScope() { Flag = Old; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& Flag;
  const bool Old;
};

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TGameRuns::TGameRuns(TRunPorts ports, TRunOptions options, bool passwordOff)
    : Options(std::move(options)),
      Ports(std::move(ports)),
      OwnProbe(Ports.Launcher),
      Folders(ClassicGameFolders(Options.PathEdit)),
      PasswordIsOff(passwordOff) {}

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

void TGameRuns::UseGameFolders(TGameFolders folders) {
  Folders = std::move(folders);
  if (!Folders.LogNote.empty()) Log(Folders.LogNote);
}

std::string TGameRuns::ChooseGame() {
  if (!CommandLineGame.empty()) return CommandLineGame;
  return nocturne::ChooseGame(Catalogue);
}

void TGameRuns::LaunchGame(const std::string& game) {
  if (IsLaunching) return;
  const TFlagScope launching(IsLaunching, true);
  if (IsEnding) return;

  if (EmulatorProcess) Wait(5000, [this] { return !EmulatorProcess; });
  PlayerIsActive = false;
  PlaybackIsActive = false;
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
  parts.PassRomPath = Folders.PassRomPath;
  if (parts.PassRomPath) parts.RomFolder = FindCaseBlind(RomFolder(executable)).value_or(RomFolder(executable));
  if (Options.FunctionRadio == mode::Playback)
    parts.InputFile = FindCaseBlind(Folders.InputFolder + ChangeExtension(game, "INP"));
  const TEmulatorCommand command = ComposeEmulatorCommand(parts, Probe().For(executable, folder));
  PlaybackIsActive = command.Playback;
  Log(" " + command.LogText);

  if (!FileExists(executable)) {
    SetKeyTimer(false);
    Ports.Messages.ShowMessage("Mame executable " + executable + " not found.");
    return;
  }
  if (Options.FunctionRadio == mode::ArtAttract) RunArtShow(game);
  if (IsEnding) return;
  if (Options.LoadingCheck) ShowLoadingScreen(game);
  // Ending is tested here too: nothing may start once the saver is ending.
  if (!IsEnding && Ports.Art.CanContinue()) EmulatorProcess = StartEmulator(executable, command);
}

void TGameRuns::RunArtShow(const std::string& game) {
  SetKeyTimer(false);
  {
    const TFlagScope artShow(IsSwitching, false);  // ESC, N and 1 to 5 work during the art show
    Ports.Art.ShowGameArt(game);
  }
  if (!IsEnding) SetKeyTimer(true);
}

void TGameRuns::ShowLoadingScreen(const std::string& game) {
  Ports.Loading.BringToFront();
  const int y = Ports.Loading.DrawBanner("LOADING", clWhite, kBlue, true, -1);
  const int height = Ports.Loading.LastTextHeight();
  Ports.Loading.DrawBanner(DisplayName(game), kRed, kYellow, false, y + height);
  if (PasswordIsOff && PauseOnLoadingScreen) Wait(2000, [this] { return IsEnding; });
}

std::unique_ptr<IChildProcess> TGameRuns::StartEmulator(const std::string& executable,
                                                        const TEmulatorCommand& command) {
  std::string failure;
  auto process = Ports.Launcher.Start({executable, command.Arguments, EmulatorFolder(executable)}, &failure);
  LastStart = {executable, command, Ports.Loop.NowMs()};
  // The next tick logs the failed start as an ended emulator; the reason goes with it.
  StartFailure.clear();
  if (!process && !failure.empty()) {
    StartFailure = (command.Arguments.empty() ? std::string() : command.Arguments[0] + ": ") + failure;
    std::cerr << "nocturnesaver: " << StartFailure << '\n';
  }
  return process;
}

std::unique_ptr<IChildProcess> TGameRuns::RelaunchWithoutRefusedOptions() {
  // Moments: the first ticks after the start. A game that ran a while and
  // then failed is a crash, whatever it printed.
  constexpr int64_t kAtOnceMs = 5000;
  if (!EmulatorProcess || IsEnding || Ports.Loop.NowMs() - LastStart.At > kAtOnceMs) return nullptr;
  const TRefusal refusal = FindRefusedOptions(EmulatorProcess->OutputStart());
  std::vector<std::string> present;
  for (const std::string& option : refusal.Options)
    if (std::find(LastStart.Command.Arguments.begin(), LastStart.Command.Arguments.end(), option) !=
        LastStart.Command.Arguments.end())
      present.push_back(option);
  // Each relaunch has fewer options than the one before, so this ends.
  if (present.empty()) return nullptr;
  for (const std::string& line : refusal.Lines) Log(" " + line);
  Probe().Refuse(LastStart.Executable, present);
  EmulatorProcess.reset();
  const TEmulatorCommand command = WithoutOptions(LastStart.Command, present);
  Log(" " + command.LogText);
  return StartEmulator(LastStart.Executable, command);
}

std::string TGameRuns::WithStartFailure(const std::string& message) {
  if (StartFailure.empty()) return message;
  std::string line = message + " (" + StartFailure + ")";
  StartFailure.clear();
  return line;
}

void TGameRuns::KeyTimerTimer() {
  if (IsEnding || IsSupervising || IsSwitching) return;
  const TFlagScope supervising(IsSupervising, true);

  if (!EmulatorProcess || EmulatorProcess->WaitForExit(100)) EmulatorProcess = RelaunchWithoutRefusedOptions();

  if (!EmulatorProcess) {
    if (PasswordIsOff) {
      Log(WithStartFailure(logtext::Restart));
      NextGame();
    } else {
      Log(WithStartFailure(logtext::EndCrash));
      EndSaver();
    }
  } else if (!PlayerIsActive) {
    const int minutes = ReadWholeNumber(Options.SwitchEdit);
    if (minutes >= 1 && (Ports.Loop.NowMs() - GameStart) / 60000 >= minutes) {
      if (CommandLineGame.empty()) {
        NextGame();
      } else {
        Log(logtext::EndCommandLine);
        EndSaver();
      }
    } else {
      if (PlaybackIsActive) SendKeyToEmulator(vk::Return);
      SendKeyToEmulator(vk::O);
      SendKeyToEmulator(vk::K);
    }
  }
}

void TGameRuns::NextGame() {
  const TFlagScope switching(IsSwitching, true);
  KillEmulator();
  LaunchGame(ChooseGame());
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
  if (!IsEnding) SendKey(key);
}

void TGameRuns::SendKey(int key) {
  Ports.Keys.KeyEvent(key, true);
  Wait(30);
  Ports.Keys.KeyEvent(key, false);
  Wait(30);
}

void TGameRuns::RegisterHotkeys() {
  // Once the saver ends its grabs stay released, also when a nested kill finishes later.
  if (IsEnding) return;
  for (int key : kHotkeys) Ports.Hotkeys.Register(key);
}

void TGameRuns::UnregisterHotkeys() {
  for (int key : kHotkeys) Ports.Hotkeys.Unregister(key);
}

void TGameRuns::WMHotkey(int key) {
  if (IsSwitching) return;  // swallowed: neither passed on nor acted on
  const TFlagScope switching(IsSwitching, true);
  Ports.Hotkeys.Unregister(key);
  SendKey(key);

  if (key == vk::Escape) {
    Log(logtext::EndEscape);
    EndSaver();
  } else if (key >= vk::Key1 && key <= vk::Key5) {
    Log(std::string(" ") + char(key) + " was pressed.");
    PlayerIsActive = true;
  } else if (key == vk::N && CommandLineGame.empty()) {
    Log(logtext::SkipN);
    KillEmulator();
    LaunchGame(ChooseGame());
    // The one write outside a tick's own scope: N ends the supervision of a
    // tick it interrupted; that tick goes on and leaves it clear at its end.
    IsSupervising = false;
  }

  SendKey(key);
  if (!IsEnding) Ports.Hotkeys.Register(key);
}

void TGameRuns::EndSaver() {
  IsEnding = true;
  SetKeyTimer(false);
  KillEmulator();
  UnregisterHotkeys();
  if (Ports.CloseMameForm) Ports.CloseMameForm();
  if (Ports.CloseMainWindow) Ports.CloseMainWindow();
}

void TGameRuns::SplashFormKeyDown(int key) {
  if (IsSwitching || key != vk::Escape) return;
  Ports.Loading.DrawBanner("", clBlack, clBlack, true, -1);
  EndSaver();
}

bool TGameRuns::MameFormCloseQuery() {
  if (IsEnding) {
    Catalogue.clear();
    return true;
  }
  SendKey(vk::Escape);
  return false;
}

}  // namespace nocturne
