/*
 * Decides where games, recorded inputs and art are looked for. ClassicGameFolders derives
 * everything from the emulator's own folder. FindGameFolders keeps that layout when a roms/ folder
 * exists there or no emulator is set, and otherwise asks the probe for -showconfig, which
 * ParseShowConfig reads. Each rompath entry is expanded by ExpandConfigPath against an environment
 * the caller can replace, and only entries that are existing folders become ROM folders.
 * DefaultArtFolder then takes the parent of the ROM folder the catalogue used.
 */
#include "runs/game_folders.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/file_names.h"
#include "base/text_rules.h"
#include "runs/catalogue.h"
#include "runs/emulator_command.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string Unquoted(std::string value) {
  value = TrimBlanks(value);
  // One pair of surrounding double quotes is stripped: "\"a;b\"" gives "a;b".
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

std::vector<std::string> SplitPathList(const std::string& list) {
  std::vector<std::string> entries;
  std::string entry;
  std::istringstream in(list);
  // Blank entries are dropped: "a; ;b" gives "a" and "b".
  while (std::getline(in, entry, ';')) {
    entry = TrimBlanks(entry);
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

}  // namespace

TEmulatorConfig ParseShowConfig(const std::string& text) {
  TEmulatorConfig config;
  bool sawRomPath = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t nameEnd = line.find_first_of(" \t", start);
    // A name with no value after it is skipped, so a bare "rompath" does not count as seen.
    if (nameEnd == std::string::npos) continue;
    const std::string name = line.substr(start, nameEnd - start);
    const std::string value = Unquoted(line.substr(nameEnd));
    if (name == "rompath") {
      sawRomPath = true;
      config.RomPath = SplitPathList(value);
    } else if (name == "input_directory") {
      config.InputDirectory = value;
    }
  }
  // Needs a rompath with at least one entry; Failure tells an empty rompath from a missing one.
  config.Answered = sawRomPath && !config.RomPath.empty();
  if (!config.Answered) config.Failure = sawRomPath ? "its rompath is empty" : "it printed no rompath";
  return config;
}

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string ExpandConfigPath(const std::string& path, const TEnvironment& env) {
  const auto lookUp = [&env](const std::string& name) { return env(name).value_or(std::string()); };
  std::string out;
  size_t i = 0;
  // Only "~" alone or "~/" expands; "~user" stays as written, and i = 1 keeps the '/'.
  if (path == "~" || path.rfind("~/", 0) == 0) {
    out = lookUp("HOME");
    i = 1;
  }
  const auto isNameChar = [](char c) { return std::isalnum((unsigned char)c) || c == '_'; };
  while (i < path.size()) {
    if (path[i] != '$') {
      out += path[i++];
      continue;
    }
    if (i + 1 < path.size() && path[i + 1] == '{') {
      const size_t close = path.find('}', i + 2);
      if (close == std::string::npos) {  // not a variable: kept as written
        out += path.substr(i);
        break;
      }
      // "${}" looks up the empty name.
      out += lookUp(path.substr(i + 2, close - i - 2));
      i = close + 1;
      continue;
    }
    size_t end = i + 1;
    while (end < path.size() && isNameChar(path[end])) ++end;
    // A '$' not followed by a name character stays literal: "a$/b" is unchanged.
    if (end == i + 1) {
      out += '$';
      ++i;
      continue;
    }
    // With HOME=/home/u and X unset, "~/mame/$X/roms" gives "/home/u/mame//roms".
    out += lookUp(path.substr(i + 1, end - i - 1));
    i = end;
  }
  return out;
}

TGameFolders ClassicGameFolders(const std::string& pathEdit) {
  TGameFolders folders;
  const std::string romFolder = RomFolder(pathEdit);
  // FindCaseBlind's result is used when it has one, else the path as built.
  folders.RomFolders = {FindCaseBlind(romFolder).value_or(romFolder)};
  if (!folders.RomFolders[0].empty()) folders.RomFolders[0] = WithSlash(folders.RomFolders[0]);
  folders.InputFolder = EmulatorFolder(pathEdit) + "INP/";
  folders.PassRomPath = true;
  folders.SearchedText = romFolder;
  return folders;
}

TGameFolders FindGameFolders(const std::string& pathEdit, TEmulatorProbe& probe, const TEnvironment& env) {
  TGameFolders classic = ClassicGameFolders(pathEdit);
  if (TrimBlanks(pathEdit).empty()) return classic;
  const std::string emulatorFolder = EmulatorFolder(pathEdit);
  // IsFolder is false for an empty path, so a missing roms/ leads to the probe.
  if (IsFolder(classic.RomFolders[0])) return classic;

  const TEmulatorConfig& config = probe.ConfigFor(pathEdit, emulatorFolder);
  if (!config.Answered) {
    classic.LogNote = " NO ROMS FOLDER BESIDE THE EMULATOR AND NO ROMPATH FROM ITS -showconfig (" +
                      config.Failure + "): LOOKING IN " + classic.SearchedText;
    return classic;
  }

  TGameFolders folders;
  folders.PassRomPath = false;  // the emulator keeps the user's own rompath
  std::vector<std::string> expanded;
  for (const std::string& entry : config.RomPath) {
    std::string folder = ExpandConfigPath(entry, env);
    // A relative entry is the emulator's, read from its working folder.
    if (!folder.empty() && folder[0] != '/') folder = emulatorFolder + folder;
    // Every expanded entry goes into the searched text, but only existing folders become ROM
    // folders, so RomFolders may end up empty.
    expanded.push_back(folder);
    if (IsFolder(folder)) folders.RomFolders.push_back(WithSlash(folder));
  }
  std::string input = ExpandConfigPath(config.InputDirectory, env);
  if (!input.empty() && input[0] != '/') input = emulatorFolder + input;
  // Without an input_directory, INP/ beside the emulator is used.
  folders.InputFolder = input.empty() ? emulatorFolder + "INP/" : WithSlash(input);
  folders.SearchedText = JoinText(expanded, ";");
  folders.LogNote = " ROMS FROM THE EMULATOR'S ROMPATH: " + folders.SearchedText;
  return folders;
}

std::string DefaultArtFolder(const std::string& pathEdit, const TGameFolders& folders,
                             const std::string& usedRomFolder) {
  if (folders.PassRomPath) return EmulatorFolder(pathEdit);
  std::string rom = usedRomFolder;
  if (rom.empty() && !folders.RomFolders.empty()) rom = folders.RomFolders.front();
  if (rom.empty()) return EmulatorFolder(pathEdit);
  // "/home/u/mame/roms/" goes to "/home/u/mame/roms" and then to "/home/u/mame", returned as
  // "/home/u/mame/".
  const fs::path parent = fs::path(rom).lexically_normal().parent_path().parent_path();
  return WithSlash(parent.string());
}

}  // namespace nocturne
