#pragma once
// Whether a desktop's screensaver starts us, and the settings window's note
// that is true then: the red line about ESC holds only for /s, while under a
// daemon any key or mouse move ends the saver.
#include <string>

namespace nocturne {

class TMameForm;

struct TStarterPlaces {
  std::string ProgramFile;     // the running executable
  std::string XScreenSaverFile;  // the user's ~/.xscreensaver
  std::string ThemeFile;       // the theme the package puts where MATE/Xfce look
};

TStarterPlaces DesktopStarterPlaces();

// The program is the packaged hack, the package's theme is there, or the
// user's xscreensaver list has our entry (--add-to-xscreensaver done).
bool InstalledForADesktopStarter(const TStarterPlaces& places);

constexpr const char* kDesktopStarterNote =
    "Started by the desktop, the screensaver ends at any key or mouse move (with /s: by ESC only)";

// The note in Label6's place and colour, centred where the ESC line was.
void ShowDesktopStarterNote(TMameForm& form);

}  // namespace nocturne
