// Closing the settings window (ESC, Alt+F4, the close box through its ESC
// detour), the sprite it starts and stops, and the hidden window of run mode.
#include <QApplication>
#include <QKeyEvent>

#include "app/run_mode.h"
#include "art/art_slideshow.h"
#include "runs/game_runs.h"
#include "ui/splash_form.h"
#include "ui/sprite_form.h"
#include "window_fixture.h"

namespace nocturne::test {
namespace {

using Closing = WindowFixture;

TEST_F(Closing, CloseBoxGoesThroughEscapeAndStoresTheFieldBeingTypedIn) {
  TMameForm& form = OpenShown();
  form.ParameterEdit->setFocus();
  KeyClicks(form.ParameterEdit, "-sound none");
  // The refused close posts an ESC that only the event loop delivers, so nothing has ended yet.
  EXPECT_FALSE(form.close());  // refused; the synthesised ESC closes it
  EXPECT_TRUE(form.isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(form.Ending);
  EXPECT_FALSE(form.isVisible());
  // The parameter edit still had focus when the window ended, yet its typed text reached the
  // store.
  EXPECT_EQ(Stored("ParameterEdit"), "-sound none");
}

TEST_F(Closing, EscapeAndAltF4CloseFromAnyControlOtherKeysDoNot) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  } cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, true},
      {Qt::Key_F4, Qt::AltModifier, true},
      {Qt::Key_F4, Qt::NoModifier, false},
      {Qt::Key_N, Qt::NoModifier, false},
      {Qt::Key_Return, Qt::NoModifier, false},
  };
  // Each case opens a fresh window, reset at the bottom of the loop, so one key's effect cannot
  // carry over to the next.
  for (const auto& c : cases) {
    TMameForm& form = OpenShown();
    form.SwitchEdit->setFocus();
    KeyClick(form.SwitchEdit, c.key, c.modifiers);
    QApplication::processEvents();
    // The failure message names the key, for example "Alt+F4".
    EXPECT_EQ(!form.isVisible(), c.closes) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    EXPECT_EQ(form.Ending, c.closes);
    Form.reset();
  }
}

TEST_F(Closing, SpriteFollowsTheCheckboxAndGoesWithTheWindow) {
  TMameForm& form = OpenShown();
  form.StartSettingsMode();
  ASSERT_NE(form.Sprite(), nullptr);
  EXPECT_TRUE(form.Sprite()->Running());
  EXPECT_TRUE(form.ArtTimer->isActive());

  form.RizavirCheckbox->click();  // off
  EXPECT_FALSE(form.Sprite()->Running());
  EXPECT_EQ(Stored("RizavirCheckbox"), "N");
  // GoalIndex 0 shows that the walk restarted rather than resumed.
  form.RizavirCheckbox->click();  // on again: a new walk from the start
  EXPECT_TRUE(form.Sprite()->Running());
  EXPECT_EQ(form.Sprite()->Walk()->GoalIndex(), 0);
  EXPECT_EQ(Stored("RizavirCheckbox"), "J");

  KeyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  // Closing stops the sprite but keeps the object, so Sprite() is still non-null.
  ASSERT_NE(form.Sprite(), nullptr);
  EXPECT_FALSE(form.Sprite()->Running());
}

TEST_F(Closing, StoredOffSpriteDoesNotStartAndNothingIsWrittenWhileLoading) {
  WriteSettings({{"RIZAVIRCHECKBOX", {"N"}}});
  TMameForm& form = OpenShown();
  form.StartSettingsMode();
  EXPECT_EQ(form.Sprite(), nullptr);
  std::ifstream in(IniPath(), std::ios::binary);
  // The file must still match WriteSettings byte for byte: loading the checkbox's stored value
  // must not write it back.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[RIZAVIRCHECKBOX]\r\nN");
}

TEST_F(Closing, RunModeInArtOnlyRunsTheSlideshowOnTheLoadingScreen) {
  // Mode 2 is Art. The fixture's roms folder holds only pong, which becomes the run's catalogue.
  WriteSettings({{"FUNCTIONRADIO", {"2"}}, {"PATHEDIT", {Emulator()}}});
  const std::string before = [&] {
    std::ifstream in(IniPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  TSplashForm splash(nullptr, false);
  splash.show();
  // Open() without show: run mode keeps the form hidden and draws on the splash instead.
  TMameForm& form = Open();
  StartRunMode(form, splash, "");
  EXPECT_FALSE(form.isVisible());
  ASSERT_NE(form.Runs(), nullptr);
  EXPECT_EQ(form.Runs()->Catalogue, std::vector<std::string>{"pong"});
  // The slideshow paints on the splash's image, not on the hidden form.
  EXPECT_EQ(form.Slideshow().Effects().Control, &splash.Image());
  EXPECT_TRUE(form.ArtTimer->isActive());
  // Only the art timer runs; the key timer and any emulator process stay off in Art mode.
  EXPECT_FALSE(form.KeyTimer->isActive());
  EXPECT_EQ(form.Runs()->EmulatorProcess, nullptr);

  // Ending the saver also hides the loading screen.
  form.Runs()->EndSaver();
  EXPECT_TRUE(form.IsEnding());
  EXPECT_FALSE(splash.isVisible());
  std::ifstream in(IniPath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);  // hidden: nothing stored
}

}  // namespace
}  // namespace nocturne::test
