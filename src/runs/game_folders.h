#pragma once
// Where a cabinet keeps its games, recorded inputs and art. Two layouts:
//
// - Everything beside the emulator (the classic cabinet folder): roms/, INP/
//   and the art archives lie in the emulator's folder, and the saver passes
//   that roms/ to the emulator as -rompath, so what it picks is what the
//   emulator finds.
// - The emulator's own configuration (a packaged MAME keeps its ROMs in
//   ~/mame/roms, /usr/share/games/mame/roms ...): when the emulator's folder
//   has no roms/, its -showconfig answer names the ROM folders and the input
//   folder, and the emulator keeps its own rompath.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nocturne {

class TEmulatorProbe;

// What -showconfig printed that the saver uses; paths as printed, not expanded.
struct TEmulatorConfig {
  bool Answered = false;               // a configuration with a rompath was printed
  std::vector<std::string> RomPath;    // the ';'-separated entries, in order
  std::string InputDirectory;
  std::string Failure;                 // why it did not answer, for the run log
};

// Reads "name value" lines; a value may be quoted.
TEmulatorConfig ParseShowConfig(const std::string& text);

// A variable's value, or nothing when it is not set.
using TEnvironment = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Expands a leading "~" or "~/" and every $NAME and ${NAME} the way the
// emulator reads its paths; an unset variable expands to nothing.
std::string ExpandConfigPath(const std::string& path, const TEnvironment& env);

struct TGameFolders {
  std::vector<std::string> RomFolders;  // existing folders, each ending in '/', searched in order
  std::string InputFolder;              // where 'Playback' looks for <game>.inp, ending in '/'
  bool PassRomPath = true;              // the classic layout: -rompath names the catalogue's folder
  // What the run log says about where the games were looked for; empty in
  // the classic layout, which logs nothing new.
  std::string LogNote;
  // Where "No roms found in " points the user.
  std::string SearchedText;
};

// The classic layout for an emulator path (also the fallback).
TGameFolders ClassicGameFolders(const std::string& pathEdit);

// Decides the layout: the classic one when the emulator's folder has a
// roms/ (any case) or when no emulator is set; otherwise asks the probe for
// the emulator's configuration, and falls back to the classic layout, with
// the reason in LogNote, when it gives none.
TGameFolders FindGameFolders(const std::string& pathEdit, TEmulatorProbe& probe,
                             const TEnvironment& env = ProcessEnvironment);

// The folder that holds the ROM folder the catalogue used: the default art
// folder. `usedRomFolder` is the first ROM folder in which a set was found,
// or empty; then the first existing ROM folder is taken.
std::string DefaultArtFolder(const std::string& pathEdit, const TGameFolders& folders,
                             const std::string& usedRomFolder);

}  // namespace nocturne
