// The settings window's red note when a desktop's screensaver starts us.
#include "app/desktop_starter.h"

#include <QApplication>

#include "window_fixture.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

// WindowFixture supplies Root, a folder the cases write their files into.
class DesktopStarterNote : public test::WindowFixture {};

TEST_F(DesktopStarterNote, InstalledForADesktopStarterWhenAnyStarterHasUs) {
  const fs::path list = Root / ".xscreensaver";
  const fs::path theme = Root / "nocturnesaver.desktop";
  const struct {
    const char* name;
    std::string program;
    // The program path is judged together with an optional xscreensaver list and an optional theme
    // file.
    const char* xscreensaver;  // null: no file
    bool theme;
    bool installed;
  } cases[] = {
      {"a portable copy, nothing else", "/home/u/cabinet/nocturnesaver", nullptr, false, false},
      {"the packaged hack", "/usr/libexec/xscreensaver/nocturnesaver", nullptr, false, true},
      {"the package's theme", "/home/u/cabinet/nocturnesaver", nullptr, true, true},
      {"--add-to-xscreensaver done", "/home/u/nocturnesaver",
       "mode: one\nprograms: \\\n\t\"Nocturne ScreenSaver\" nocturnesaver --root \\n\\\n\tmaze --root \\n\n", false, true},
      {"a list without us", "/home/u/nocturnesaver", "programs: \\\n\tmaze --root \\n\n", false, false},
      {"our name elsewhere in the file", "/home/u/nocturnesaver", "# nocturnesaver --root\nprograms: maze\n", false,
       false},
  };
  // Both files are removed first, so one case's files cannot decide the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(list);
    fs::remove(theme);
    if (c.xscreensaver) std::ofstream(list) << c.xscreensaver;
    if (c.theme) std::ofstream(theme) << "[Desktop Entry]\n";
    // Only the paths passed here are read, so the user's real files play no part.
    EXPECT_EQ(InstalledForADesktopStarter({c.program, list.string(), theme.string()}), c.installed);
  }
}

TEST_F(DesktopStarterNote, TakesTheEscLinesPlaceAndColour) {
  TMameForm& form = OpenShown();
  QLabel* label = form.Label6;
  // The note must take the ESC line's place, so its geometry and colour are saved before the
  // change.
  const QRect before = label->geometry();
  const QColor colour = label->palette().color(QPalette::WindowText);
  ShowDesktopStarterNote(form);
  QApplication::processEvents();
  EXPECT_EQ(label->text().toStdString(), kDesktopStarterNote);
  EXPECT_EQ(label->y(), before.y());
  // The new text has a different width, so the centre is compared within a pixel to allow for
  // rounding.
  EXPECT_NEAR(label->geometry().center().x(), before.center().x(), 1);
  EXPECT_GE(label->x(), 0);
  EXPECT_LE(label->x() + label->width(), form.width());
  EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
  EXPECT_TRUE(label->isVisible());
}

}  // namespace
}  // namespace nocturne
