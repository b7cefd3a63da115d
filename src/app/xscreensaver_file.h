#pragma once
// The per-user step of installing: our line in the "programs:" list of
// ~/.xscreensaver, so the daemon offers the saver. Every other byte of the
// file stays as it was, and a second run changes nothing.
#include <string>

namespace nocturne {

// The entry as it stands in the list.
constexpr const char* kXScreenSaverCommand = "nocturnesaver --root";
constexpr const char* kXScreenSaverLabel = "Nocturne ScreenSaver";

struct TProgramsEdit {
  std::string Text;
  bool Changed = false;
};

// userFile: the contents of ~/.xscreensaver (empty when there is none);
// appDefaults: the daemon's own defaults (/etc/X11/app-defaults/XScreenSaver),
// whose "*programs:" list is the user's when the file has none, so adding
// ours keeps the others. Unchanged when a list entry already runs nocturnesaver.
TProgramsEdit AddToProgramsList(const std::string& userFile, const std::string& appDefaults);

// The user's list has an entry that runs us.
bool ProgramsListRunsUs(const std::string& userFile);

// With our entry in the list: "mode: one" and "selected:" its number, so the
// daemon runs only us. Unchanged when so already or when no entry runs us.
TProgramsEdit SelectOurs(const std::string& userFile);

// Reads and edits path (with select, SelectOurs too), writing it atomically (a new file renamed over the
// old, its permissions kept; a symbolic link keeps pointing at the edited
// file). Returns "" on success, else what went wrong.
std::string AddToXScreenSaverFile(const std::string& path, const std::string& appDefaultsPath,
                                  bool select = false);

}  // namespace nocturne
