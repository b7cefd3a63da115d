/*
 * Finds the places a desktop starter depends on, decides whether the saver is installed for one,
 * and shows the starter note in the settings form.
 */
#include "app/desktop_starter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/xscreensaver_file.h"
#include "platform/file_access.h"
#include "settings/window/mame_form.h"

namespace nocturne {

TStarterPlaces DesktopStarterPlaces() {
  return {ProgramFile(), HomeFolder() + "/.xscreensaver",
          "/usr/share/applications/screensavers/nocturnesaver.desktop"};
}

bool InstalledForADesktopStarter(const TStarterPlaces& places) {
  std::error_code ec;
  // Any of three signs counts: the program at the install target, the theme file present, or the
  // daemon's programs list naming us; an unreadable file counts as absent.
  if (places.ProgramFile == kCopyScrTarget || std::filesystem::exists(places.ThemeFile, ec)) return true;
  std::ifstream in(places.XScreenSaverFile, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ProgramsListRunsUs(text.str());
}

void ShowDesktopStarterNote(TMameForm& form) {
  QLabel* label = form.Label6;
  // Keeps the label's horizontal centre while the new text resizes it.
  const int centre = label->x() + label->width() / 2;
  label->setText(QString::fromUtf8(kDesktopStarterNote));
  label->adjustSize();
  label->move(centre - label->width() / 2, label->y());
}

}  // namespace nocturne
