/*
 * Builds the program object's settings operations on TIniStringList, which loads the file anew for
 * every operation. Reads go through LinesForReading, which serves lines from the shared ReadScope
 * map while a TIniReadOnce scope is open. Successful writes refresh that map through Written, so
 * later reads in the scope see them. File errors pass through Report, which tells each message
 * once.
 */
#include "settings/programma.h"

#include <filesystem>
#include <iostream>

#include "base/text_rules.h"
#include "platform/file_access.h"
#include "settings/ini_string_list.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// Step 1 of opening: the name, or the base name, or "INSTEL", with ".INI" as
// its extension.
std::string IniName(const std::string& fileName, const std::string& baseName) {
  std::string name = !fileName.empty() ? fileName : !baseName.empty() ? baseName : "INSTEL";
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A dot counts only after the last slash: "a.b/c" becomes "a.b/c.INI", while "x.cfg" becomes
  // "x.INI".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
  return name + ".INI";
}

bool IsScrambled(const std::string& value) {
  // The first ten characters are compared ignoring case, so "encrypted:abc" counts as scrambled; a
  // shorter value never does.
  return value.size() >= 10 && SameTextIgnoringCase(std::string_view(value).substr(0, 10), "ENCRYPTED:");
}

}  // namespace

TProgramma::TProgramma() : ProgramFolder(ExecutableFolder()) {}

std::string TProgramma::IniFilePath(const std::string& fileName) {
  TIniStringList list(*this);
  return list.ResolveFileName(IniName(fileName, BaseName));
}

std::string TProgramma::UserIniFileName() const {
  if (UserName.empty()) return "";
  return IniName(UserName, "");
}

std::string TProgramma::IniFolder() const {
  return Places.BesideProgram() ? ProgramFolder + IniSubFolder : Places.SettingsFolder;
}

std::string TProgramma::LogFolder() const {
  return Places.BesideProgram() ? ProgramFolder + LogSubFolder : Places.LogFolder;
}

void TProgramma::DecidePlaces() {
  Places = DecideFilePlaces(FolderIsWritable(ProgramFolder), UserFoldersFromEnvironment());
}

const std::vector<std::string>& TProgramma::LinesForReading(const std::string& iniName,
                                                            std::vector<std::string>& storage) {
  if (ReadScope) {
    if (auto it = ReadScope->find(iniName); it != ReadScope->end()) return it->second;
  }
  TIniStringList list(*this, iniName);
  // Inside a scope, the first read of a file stores its lines in the map and later reads return
  // that entry; map entries do not move, so the returned reference stays valid.
  if (ReadScope) return (*ReadScope)[iniName] = std::move(list.Lines);
  storage = std::move(list.Lines);
  return storage;
}

void TProgramma::Written(const std::string& iniName, const std::vector<std::string>& lines) {
  if (ReadScope) (*ReadScope)[iniName] = lines;
}

std::string TProgramma::ReadIniValue(const std::string& key, const std::string& fileName) {
  std::vector<std::string> storage;
  const auto& lines = LinesForReading(IniName(fileName, BaseName), storage);
  const int index = FindKeyLine(lines, key);
  // A key on the last line, or one followed directly by another key line, has no value and reads
  // as empty.
  if (index < 0 || size_t(index) + 1 >= lines.size()) return "";
  const std::string& value = lines[index + 1];
  if (IsKeyLine(value)) return "";
  // This program never writes scrambled values and has no way to unscramble
  // the old library's; such a value counts as not set.
  if (IsScrambled(value)) return "";
  return value;
}

bool TProgramma::WriteIniValue(const std::string& key, const std::string& value,
                               const std::string& fileName) {
  std::string trimmed = TrimBlanks(value);
  // A line end inside the value would make its rest a line of its own, maybe
  // a key line; the file keeps one value on one line.
  for (char& c : trimmed)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string iniName = IniName(fileName, BaseName);
  TIniStringList list(*this, iniName);
  // A file that exists but could not be read is never written over, so its content is not lost.
  if (!list.Readable) return false;
  int index = list.FindKey(key);
  if (index < 0) index = list.InsertKeyLine(key);
  auto& lines = list.Lines;
  // A key on the last line gets an empty line appended, which the test below fills; a key followed
  // by another key line gets a value line inserted instead.
  if (size_t(index) + 1 == lines.size()) lines.emplace_back();
  if (!IsKeyLine(lines[index + 1]))
    lines[index + 1] = trimmed;
  else
    lines.insert(lines.begin() + index + 1, trimmed);
  if (!list.SaveFile()) return false;
  Written(iniName, list.Lines);
  return true;
}

std::string TProgramma::ReadIniLines(const std::string& key, const std::string& fileName) {
  std::vector<std::string> storage;
  const auto& lines = LinesForReading(IniName(fileName, BaseName), storage);
  const std::string wanted = UpperCase(key);
  auto nameOf = [](const std::string& line) {
    size_t first = line.find_first_not_of('[');
    if (first == std::string::npos) return std::string();
    size_t last = line.find_last_not_of(']');
    return UpperCase(std::string_view(line).substr(first, last + 1 - first));
  };
  std::string text;
  size_t i = 0;
  // Only key lines can open the list; a value line spelling the key does not.
  while (i < lines.size() && !(IsKeyLine(lines[i]) && nameOf(lines[i]) == wanted)) ++i;
  // The list runs from the line after the key line up to the next key line; a missing key leaves i
  // at the end, giving empty text.
  for (++i; i < lines.size() && !IsKeyLine(lines[i]); ++i) text += UpperCase(lines[i]) + "\r\n";
  return text;
}

bool TProgramma::WriteIniLines(const std::string& key, std::vector<std::string>& lines,
                               const std::string& fileName) {
  // Joining and trimming the list as one text removes blanks at its start and end, and the split
  // result goes back to the caller.
  lines = SplitLines(TrimBlanks(JoinIniLines(lines)));
  const std::string iniName = IniName(fileName, BaseName);
  TIniStringList list(*this, iniName);
  if (!list.Readable) return false;
  // Every block of the key is deleted, so the new block is the only one.
  for (int index; (index = list.FindKey(key)) >= 0;) list.DeleteBlock(index);
  const int at = list.InsertKeyLine(key);
  std::vector<std::string> upper;
  upper.reserve(lines.size());
  for (const std::string& line : lines) upper.push_back(UpperCase(line));
  list.Lines.insert(list.Lines.begin() + at + 1, upper.begin(), upper.end());
  if (!list.SaveFile()) return false;
  Written(iniName, list.Lines);
  return true;
}

void TProgramma::Report(const std::string& message) {
  // A message already in Reported returns at once, so a file failing on each of a window's reads
  // is told only once per run.
  if (!Reported.insert(message).second) return;
  if (ReportFileError)
    ReportFileError(message);
  else
    std::cerr << message << '\n';
}

// Only the scope that finds no map creates one, and only that scope clears it at its end; inner
// scopes reuse the outer map.
TIniReadOnce::TIniReadOnce(TProgramma& programma) : Owner(programma), Outer(!programma.ReadScope) {
  if (Outer) Owner.ReadScope = std::make_shared<std::map<std::string, std::vector<std::string>>>();
}

TIniReadOnce::~TIniReadOnce() {
  if (Outer) Owner.ReadScope.reset();
}

TProgramma& Programma() {
  static TProgramma programma;
  return programma;
}

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace nocturne
