// Run mode: the hidden main window carries the game runs, the hotkeys and the
// slideshow on the loading screen.
#include <QTimer>

#include "art/art_slideshow.h"
#include "platform/desktop/qt_event_loop.h"
#include "settings/window/mame_form.h"
#include "settings/window/run_mode_parts.h"
#include "ui/splash_form.h"

namespace nocturne {

TRunMode::TRunMode(TMameForm& form, const TRunScreen& screen, IUserMessages& messages)
    : Hotkeys([this](int key) {
        if (Runs) Runs->WMHotkey(key);
      }) {
  IKeySynth& keys = screen.OwnsKeyboard ? static_cast<IKeySynth&>(Keys) : NoKeys;
  IHotkeys& hotkeys = screen.OwnsKeyboard ? static_cast<IHotkeys&>(Hotkeys) : NoKeys;
  TRunPorts ports{ApplicationEventLoop(), keys, hotkeys, screen.Loading, messages, form.Slideshow(),
                  Launcher, {}, {}, {}, {}};
  ports.SetKeyTimer = [&form](bool on) { on ? form.KeyTimer->start() : form.KeyTimer->stop(); };
  ports.CloseMameForm = [&form] { form.close(); };
  ports.CloseMainWindow = screen.CloseMainWindow;
  Runs = std::make_unique<TGameRuns>(ports, form.Options(), form.PasswordOff);
  // Ended from outside (the daemon, Ctrl+C): the same orderly end as ESC.
  Signals = std::make_unique<TTerminationSignals>([this] { Runs->EndSaver(); });
}

TGameRuns* TMameForm::Runs() const { return RunModeParts ? RunModeParts->Runs.get() : nullptr; }

bool TMameForm::IsEnding() const { return Ending || (Runs() && Runs()->Ending()); }

void TMameForm::StartRunMode(TSplashForm& splash, const std::string& commandLineGame) {
  PrepareRunMode(TRunScreen{splash, splash.Image(), [&splash] { splash.close(); }}, commandLineGame);
  TGameRuns& runs = *Runs();
  splash.SetKeyHandler([&runs](int key) { runs.SplashFormKeyDown(key); });
  BeginRunMode();
}

void TMameForm::StartRunMode(const TRunScreen& screen, const std::string& commandLineGame) {
  PrepareRunMode(screen, commandLineGame);
  BeginRunMode();
}

void TMameForm::PrepareRunMode(const TRunScreen& screen, const std::string& commandLineGame) {
  RunModeParts = std::make_unique<TRunMode>(*this, screen, *Ports.Messages);
  TGameRuns& runs = *RunModeParts->Runs;
  runs.Catalogue = Catalogue;
  runs.CommandLineGame = commandLineGame;
  runs.PauseOnLoadingScreen = !screen.StartAtOnce;
  runs.EscapeReachesEmulator = screen.OwnsKeyboard;
  Art->Effects().Control = &screen.Picture;
  ArtAtOnce = screen.StartAtOnce;
}

void TMameForm::BeginRunMode() {
  TGameRuns& runs = *RunModeParts->Runs;
  if (runs.Options.FunctionRadio == mode::Art) {
    ArtTimer->start();
    // The tick runs the transition and restarts the timer when it is done.
    if (ArtAtOnce) QTimer::singleShot(0, this, [this] { ArtTimerTimer(); });
    return;
  }
  runs.RegisterHotkeys();
  runs.LaunchGame(runs.ChooseGame());
  if (!runs.Ending()) KeyTimer->start();
}

}  // namespace nocturne
