// The emulator field on a real desktop: a missing emulator marked at the
// field instead of a box before the window, a path that cannot run said at
// once next to it, and the art folder that follows the path.
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>

#include "art/art_slideshow.h"
#include "window_fixture.h"

namespace nocturne::test {
namespace {

class EmulatorField : public WindowFixture {
 protected:
  TMameForm& OpenSettingsWindow() {
    TMameForm::TPorts ports{&Messages, &Dialogs, &Links};
    ports.SettingsWindow = true;
    Form = std::make_unique<TMameForm>(ports);
    Form->show();
    Form->StartSettingsMode();
    Form->ArtTimer->stop();
    return *Form;
  }
  // Lets the background check answer (real processes; bounded by the probe's limit).
  void SettleChecks() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000 && Form->EmulatorCheckBusy()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
  }
  std::string Note() const { return Form->PathNote->isVisible() ? Form->PathNote->text().toStdString() : ""; }
  void Executable(const std::filesystem::path& file, const std::string& body, mode_t mode) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << body;
    ::chmod(file.c_str(), mode);
  }
};

TEST_F(EmulatorField, NoEmulatorYetMarksTheFieldWithoutAMessageBox) {
  TMameForm& form = OpenSettingsWindow();
  EXPECT_TRUE(Messages.Shown.empty());
  EXPECT_EQ(Note(), "Choose your MAME executable");
  EXPECT_FALSE(form.PathEdit->styleSheet().isEmpty());
  // Run and preview mode still say it in a box, as before.
  Form.reset();
  Open();
  EXPECT_EQ(Messages.Shown,
            std::vector<std::string>{"Please select your MAME executable in the screensaver options screen."});
}

TEST_F(EmulatorField, APathThatCannotRunIsSaidAtOnceNextToTheField) {
  const std::filesystem::path emu = Root / "emu";
  Executable(emu / "plain", "#!/bin/sh\n", 0644);
  Executable(emu / "silent", "#!/bin/sh\nexit 0\n", 0755);
  Executable(emu / "mame", "#!/bin/sh\necho '-rompath  path'\necho '-playback  file'\n", 0755);
  std::filesystem::create_directories(emu / "roms/pong");
  struct TCase {
    std::string Path, Note;
  };
  const std::vector<TCase> cases = {
      {(emu / "missing").string(), "Cannot run: no such file"},
      {(emu / "plain").string(), "Cannot run: not executable"},
      {emu.string(), "Cannot run: this is a folder"},
      {(emu / "silent").string(), "Does not answer as MAME does (-showusage)"},
      {(emu / "mame").string(), ""},
  };
  TMameForm& form = OpenSettingsWindow();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    form.PathEdit->setText(QString::fromStdString(c.Path));
    form.PathEditExit();
    SettleChecks();
    EXPECT_EQ(Note(), c.Note);
    EXPECT_EQ(form.PathEdit->styleSheet().isEmpty(), c.Note.empty());
  }
  EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(EmulatorField, TheArtFollowsThePathAndTheArtFolderSetting) {
  const std::filesystem::path a = Root / "a", b = Root / "b", pack = Root / "pack";
  Executable(a / "mame", "#!/bin/sh\necho '-rompath  path'\n", 0755);
  Executable(b / "mame", "#!/bin/sh\necho '-rompath  path'\n", 0755);
  std::filesystem::create_directories(a / "roms/pong");
  std::filesystem::create_directories(b / "roms/pong");
  WriteSettings({{"PATHEDIT", {(a / "mame").string()}}});
  TMameForm& form = OpenSettingsWindow();
  EXPECT_EQ(form.Slideshow().ArtFolder(), (a / "").string());

  // A new path brings its own art, without reopening the window.
  form.PathEdit->setText(QString::fromStdString((b / "mame").string()));
  form.PathEditExit();
  SettleChecks();
  EXPECT_EQ(form.Slideshow().ArtFolder(), (b / "").string());

  // An art folder of the user's own wins, and is stored under its key; empty is the default again.
  form.ArtPathEdit->setText(QString::fromStdString(pack.string()));
  form.ArtPathEditExit();
  EXPECT_EQ(form.Slideshow().ArtFolder(), (pack / "").string());
  EXPECT_EQ(Stored("ArtPathEdit"), pack.string());
  form.ArtPathEdit->clear();
  form.ArtPathEditExit();
  EXPECT_EQ(form.Slideshow().ArtFolder(), (b / "").string());

  // Its picker opens where the art is.
  Dialogs.Replies = {(pack / "").string()};
  form.ArtPathButton->click();
  EXPECT_EQ(Dialogs.Calls.back(), "folder:" + (b / "").string());
  EXPECT_EQ(Stored("ArtPathEdit"), (pack / "").string());
}

}  // namespace
}  // namespace nocturne::test
