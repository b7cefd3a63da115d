#pragma once
// Where the settings file and the run log live.
// Beside the program when its folder can be written (a portable copy, the
// demo cabinet); otherwise, for an installed copy, in the user's own folders.
// Decided once at start-up; every part of the program asks the program object.
#include <string>

namespace nocturne {

// The user's base folders as the environment names them (XDG base
// directories); empty when unset.
struct TUserFolders {
  std::string Home;
  std::string ConfigHome;  // $XDG_CONFIG_HOME
  std::string StateHome;   // $XDG_STATE_HOME
};

// Every folder ends in "/"; all empty means beside the program.
struct TFilePlaces {
  std::string SettingsFolder;
  std::string LogFolder;

  bool BesideProgram() const { return SettingsFolder.empty(); }
};

// The home folder and the XDG variables of this process.
TUserFolders UserFoldersFromEnvironment();

// Beside the program (all empty) when programFolderWritable; otherwise
// nocturnesaver/ in the config and state homes, each defaulting to
// ~/.config and ~/.local/state when unset or not absolute.
TFilePlaces DecideFilePlaces(bool programFolderWritable, const TUserFolders& user);

}  // namespace nocturne
