#pragma once
// The per-user step of installing: our line in the "programs:" list of
// ~/.xscreensaver, so the daemon offers the saver. Every other byte of the
// file stays as it was, and a second run changes nothing.
#include <string>

namespace nocturne {

// The entry as it stands in the list.
constexpr const char* kXScreenSaverCommand = "nocturnesaver --root";

struct TProgramsEdit {
  std::string Text;
  bool Changed = false;
};

// userFile: the contents of ~/.xscreensaver (empty when there is none);
// appDefaults: the daemon's own defaults (/etc/X11/app-defaults/XScreenSaver),
// whose "*programs:" list is the user's when the file has none, so adding
// ours keeps the others. Unchanged when a list entry already runs nocturnesaver.
TProgramsEdit AddToProgramsList(const std::string& userFile, const std::string& appDefaults);

// Reads and edits path, writing it atomically (a new file renamed over the
// old, its permissions kept; a symbolic link keeps pointing at the edited
// file). Returns "" on success, else what went wrong.
std::string AddToXScreenSaverFile(const std::string& path, const std::string& appDefaultsPath);

}  // namespace nocturne
