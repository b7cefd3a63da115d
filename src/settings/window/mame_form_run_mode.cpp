// Run mode: the hidden main window carries the game runs, the hotkeys and the
// slideshow on the loading screen.
#include <QTimer>

#include "art/art_slideshow.h"
#include "runs/game_runs.h"
#include "settings/window/mame_form.h"

namespace nocturne {

TGameRuns* TMameForm::Runs() const { return RunModeParts ? &RunModeParts->Runs() : nullptr; }

bool TMameForm::IsEnding() const { return Ending || (Runs() && Runs()->Ending()); }

void TMameForm::StartRunMode(std::unique_ptr<IRunModeParts> parts, const TRunScreen& screen,
                             const std::string& commandLineGame) {
  RunModeParts = std::move(parts);
  TGameRuns& runs = RunModeParts->Runs();
  runs.Catalogue = Catalogue;
  runs.UseGameFolders(Folders);
  runs.CommandLineGame = commandLineGame;
  runs.PauseOnLoadingScreen = !screen.StartAtOnce;
  runs.EscapeReachesEmulator = screen.OwnsKeyboard;
  Art->Effects().Control = &screen.Picture;
  ArtAtOnce = screen.StartAtOnce;

  if (runs.Options.FunctionRadio == mode::Art) {
    // Nothing but the slideshow draws random numbers here.
    Art->PrepareAhead = true;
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
