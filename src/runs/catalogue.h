#pragma once
// The catalogue of playable games: one entry per ROM set in the emulator's
// roms/ folder (a sub-folder or a zip archive), filtered, sorted case-blind.
#include <optional>
#include <string>
#include <vector>

#include "runs/game_folders.h"
#include "runs/run_options.h"
#include "runs/run_ports.h"

namespace nocturne {

// The emulator's folder: PathEdit up to and including its last '/'.
std::string EmulatorFolder(const std::string& pathEdit);
// The ROM folder the catalogue lists: the emulator's folder + "roms/".
std::string RomFolder(const std::string& pathEdit);

// Lists, filters and sorts; shows the one message when nothing is left.
// The classic layout: the emulator's roms/ folder.
std::vector<std::string> BuildCatalogue(const TRunOptions& options, IUserMessages& messages);
// Every ROM folder of folders in order; a set found in an earlier folder is
// not listed again from a later one. usedRomFolder, when given, receives the
// first folder in which a set was found.
std::vector<std::string> BuildCatalogue(const TRunOptions& options, const TGameFolders& folders,
                                        IUserMessages& messages, std::string* usedRomFolder = nullptr);

// A random entry (the program's one generator), or "" for an empty catalogue.
std::string ChooseGame(const std::vector<std::string>& catalogue);

// Index of the first entry equal to name without regard to case.
std::optional<size_t> FindGame(const std::vector<std::string>& catalogue, const std::string& name);

// name cut before its first '.'.
std::string RemoveExtension(const std::string& name);
// The part after the last '/', without extension: what the loading screen shows.
std::string DisplayName(const std::string& game);

}  // namespace nocturne
