/*
 * Wires one saver run for the settings window: TRunMode chooses the keyboard and hotkey objects
 * and the launcher, builds the ports to the form and hands them to a TGameRuns; the StartRunMode
 * overloads pass it on to the form's StartRunMode. Hotkeys and termination signals both go to
 * GameRuns, so they rely on it existing.
 */
#include "app/run_mode.h"

#include <iostream>

#include "art/art_slideshow.h"
#include "platform/desktop/qt_event_loop.h"
#include "platform/nested_launcher.h"
#include "runs/run_log.h"
#include "settings/window/mame_form.h"
#include "ui/splash_form.h"

namespace nocturne {

namespace {

// Games inside the screen's window need a nested X server; without one the
// emulator opens its own full-screen window, as it always could.
std::unique_ptr<IProcessLauncher> GamesInWindow(IProcessLauncher& launcher, const TRunScreen& screen) {
  // Zero means no window to nest games into, so the plain launcher serves without any note.
  if (screen.GameWindow == 0) return nullptr;
  if (const auto server = FindNestedServerProgram())
    return std::make_unique<TNestedGameLauncher>(launcher, *server, screen.GameWindow, screen.GameWidth,
                                                 screen.GameHeight);
  const std::string why =
      " NO NESTED X SERVER (Xephyr, package xserver-xephyr): GAMES SHOW IN THEIR OWN FULL-SCREEN WINDOW";
  std::cerr << "nocturnesaver:" << why << std::endl;
  AppendLogLine(kRunLogName, LogStamp() + why, true);
  return nullptr;
}

}  // namespace

TRunMode::TRunMode(TMameForm& form, const TRunScreen& screen, const TRunOverrides& overrides)
    : Hotkeys([this](int key) {
        // A hotkey that comes before GameRuns is made is dropped.
        if (GameRuns) GameRuns->WMHotkey(key);
      }) {
  // Without the keyboard, the inert TNoKeys stands in for both the key synthesizer and the
  // hotkeys.
  IKeySynth& keys = screen.OwnsKeyboard ? static_cast<IKeySynth&>(Keys) : NoKeys;
  IHotkeys& hotkeys = screen.OwnsKeyboard ? static_cast<IHotkeys&>(Hotkeys) : NoKeys;
  GameLauncher = GamesInWindow(Launcher, screen);
  TRunPorts ports{ApplicationEventLoop(), keys, hotkeys, screen.Loading, form.Messages(), form.Slideshow(),
                  GameLauncher ? *GameLauncher : Launcher, {}, {}, {}, {}};
  ports.SetKeyTimer = [&form](bool on) { on ? form.KeyTimer->start() : form.KeyTimer->stop(); };
  ports.CloseMameForm = [&form] { form.close(); };
  ports.CloseMainWindow = screen.CloseMainWindow;
  ports.Probe = &form.EmulatorProbe();  // asked once at the window's creation
  // The overrides change a copy, so the form's own options keep their values.
  TRunOptions options = form.Options();
  overrides.ApplyTo(options);
  // Declared after the keyboard and launcher members, GameRuns is destroyed before them.
  GameRuns = std::make_unique<TGameRuns>(ports, options, form.PasswordOff);
  // Ended from outside (the daemon, Ctrl+C): the same orderly end as ESC.
  Signals = std::make_unique<TTerminationSignals>([this] { GameRuns->EndSaver(); });
}

void StartRunMode(TMameForm& form, TSplashForm& splash, const std::string& commandLineGame,
                  const TRunOverrides& overrides) {
  const TRunScreen screen{splash, splash.Image(), [&splash] { splash.close(); }};
  auto parts = std::make_unique<TRunMode>(form, screen, overrides);
  TGameRuns& runs = parts->Runs();
  // runs stays valid after parts is moved, as moving the pointer leaves the TRunMode in place.
  splash.SetKeyHandler([&runs](int key) { runs.SplashFormKeyDown(key); });
  form.StartRunMode(std::move(parts), screen, commandLineGame);
}

void StartRunMode(TMameForm& form, const TRunScreen& screen, const std::string& commandLineGame,
                  const TRunOverrides& overrides) {
  form.StartRunMode(std::make_unique<TRunMode>(form, screen, overrides), screen, commandLineGame);
}

}  // namespace nocturne
