/*
 * Builds the list of game names the saver picks from. Each ROM folder is scanned for sub-folders
 * and zip archives, and a later folder adds only sets that no earlier folder had. The user's game
 * list then either replaces the result or prunes it, and a case-blind stable sort orders it, with
 * one message shown when nothing is left. ChooseGame draws from the finished list, and FindGame
 * looks names up in it without regard to case.
 */
#include "runs/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "base/random.h"
#include "base/text_rules.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// Compares byte by byte after tolower, so names equal but for case are neither less; stable_sort
// in BuildCatalogue then keeps their insertion order.
bool LessCaseBlind(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](unsigned char x, unsigned char y) {
                                        return std::tolower(x) < std::tolower(y);
                                      });
}

// The extension from the last '.' on, or "" without one.
std::string OwnExtension(const std::string& name) {
  // rfind takes the last dot: "sf2.v2.zip" gives ".zip", and a name without a dot gives "".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Long extensions are kept out unless they are the one asked for.
bool ExtensionFits(const std::string& name, const std::string& maskExtension) {
  const std::string ext = OwnExtension(name);
  // Size counts the dot, so ".v2" (3) and ".zip" (4) pass, ".backup" (7) does not, and a name with
  // no extension always passes.
  return ext.size() <= 4 || SameTextIgnoringCase(ext, maskExtension);
}

void AddRomSets(const std::string& romFolder, std::vector<std::string>& catalogue) {
  const auto folder = FindCaseBlind(romFolder);
  if (!folder) return;
  std::error_code ec;
  std::vector<std::string> folders, archives;
  // An iteration error ends the scan quietly, keeping the names read so far.
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Hidden entries (.git, .svn, .hg ...) are the tools' business, never games.
    if (name.empty() || name[0] == '.') continue;
    if (it->is_directory(ec)) {
      if (ExtensionFits(name, ".*")) folders.push_back(name);
    }
    // Not an else: a directory named "x.zip" is listed as the folder "x.zip" and also as the
    // archive set "x".
    if (SameTextIgnoringCase(OwnExtension(name), ".zip")) {
      // An entry named ".zip" has no set name; it would make an empty catalogue entry.
      std::string set = RemoveExtension(name);
      // RemoveExtension cuts at the first dot, so "sf2.v2.zip" becomes "sf2".
      if (!set.empty()) archives.push_back(std::move(set));
    }
  }
  // Directory order is arbitrary; a fixed order keeps a seeded run repeatable.
  std::sort(folders.begin(), folders.end());
  std::sort(archives.begin(), archives.end());
  // All folders come before all archives, so the catalogue's order is fixed for a given folder
  // content.
  catalogue.insert(catalogue.end(), folders.begin(), folders.end());
  catalogue.insert(catalogue.end(), archives.begin(), archives.end());
}

}  // namespace

// "/opt/mame/mame" gives "/opt/mame/"; a path without '/' gives "", so RomFolder is then the
// relative "roms/".
std::string EmulatorFolder(const std::string& pathEdit) {
  const size_t slash = pathEdit.rfind('/');
  return slash == std::string::npos ? std::string() : pathEdit.substr(0, slash + 1);
}

std::string RomFolder(const std::string& pathEdit) { return EmulatorFolder(pathEdit) + "roms/"; }

std::vector<std::string> BuildCatalogue(const TRunOptions& options, IUserMessages& messages) {
  return BuildCatalogue(options, ClassicGameFolders(options.PathEdit), messages);
}

std::vector<std::string> BuildCatalogue(const TRunOptions& options, const TGameFolders& folders,
                                        IUserMessages& messages, std::string* usedRomFolder) {
  std::vector<std::string> catalogue;
  if (usedRomFolder) usedRomFolder->clear();
  for (const std::string& romFolder : folders.RomFolders) {
    std::vector<std::string> sets;
    AddRomSets(romFolder, sets);
    if (sets.empty()) continue;
    // Set only once, from the first folder that yields any set.
    if (usedRomFolder && usedRomFolder->empty()) *usedRomFolder = romFolder;
    if (catalogue.empty()) {
      catalogue = std::move(sets);  // within one folder a set may come twice, as folder and archive
      continue;
    }
    // A set of a later folder that an earlier one has is the emulator's
    // earlier copy: it counts once.
    const size_t earlier = catalogue.size();
    for (std::string& set : sets) {
      // Only entries from earlier folders are searched; sets appended from this same folder are
      // not compared with each other.
      const bool known = std::any_of(catalogue.begin(), catalogue.begin() + long(earlier),
                                     [&](const std::string& c) { return SameTextIgnoringCase(c, set); });
      if (!known) catalogue.push_back(std::move(set));
    }
  }

  std::string listText;
  // Joined only to test whether any line holds more than blanks.
  for (const auto& line : options.GameIni) listText += line + "\n";
  // Only with a blank list keeps the whole catalogue; otherwise the non-blank lines are taken as
  // written, without checking them against the folders.
  if (options.FilterRadio == filter::Only && !TrimBlanks(listText).empty()) {
    catalogue.clear();
    for (const auto& line : options.GameIni)
      if (!TrimBlanks(line).empty()) catalogue.push_back(line);
  } else if (options.FilterRadio == filter::Skip) {
    for (const auto& line : options.GameIni)
      if (auto i = FindGame(catalogue, line)) catalogue.erase(catalogue.begin() + long(*i));
  }

  std::stable_sort(catalogue.begin(), catalogue.end(), LessCaseBlind);

  if (catalogue.empty()) {
    // A blank emulator path means the missing setting is the cause, not an empty folder.
    if (TrimBlanks(options.PathEdit).empty())
      messages.ShowMessage("Please select your MAME executable in the screensaver options screen.");
    else
      messages.ShowMessage("No roms found in " + folders.SearchedText);
  }
  return catalogue;
}

std::string ChooseGame(const std::vector<std::string>& catalogue) {
  if (catalogue.empty()) return {};
  // The size is passed to the program's Random as an int32_t.
  return catalogue[size_t(Random(int32_t(catalogue.size())))];
}

std::optional<size_t> FindGame(const std::vector<std::string>& catalogue, const std::string& name) {
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (SameTextIgnoringCase(catalogue[i], name)) return i;
  return std::nullopt;
}

// No dot gives the whole name, since find returns npos and substr takes everything.
std::string RemoveExtension(const std::string& name) { return name.substr(0, name.find('.')); }

std::string DisplayName(const std::string& game) {
  // "roms/sf2.zip" gives "sf2".
  const size_t slash = game.rfind('/');
  return RemoveExtension(slash == std::string::npos ? game : game.substr(slash + 1));
}

}  // namespace nocturne
