#include "settings/ini_string_list.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "base/text_rules.h"
#include "settings/ini_file_bytes.h"
#include "settings/programma.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

bool HasFolderPart(const std::string& name) { return name.find('/') != std::string::npos; }

bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && (!HasFolderPart(name) || dot > name.rfind('/'));
}

std::string WithUpperFileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return UpperCase(path);
  return path.substr(0, slash + 1) + UpperCase(path.substr(slash + 1));
}

std::string ErrorText(int error) {
  if (error == ELOOP) return "it is a symbolic link, which the saver does not follow";
  return std::strerror(error);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Moves an old settings file into place. Copy first and delete only a copied
// original, so a failing copy never loses the user's settings.
void MoveOldSettingsFile(const fs::path& target, const std::vector<fs::path>& places) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const std::string name = target.filename().string();
  for (const fs::path& folder : places) {
    auto old = FindFileBlind(folder, name);
    if (!old) continue;
    if (fs::equivalent(*old, target, ec)) return;
    if (fs::copy_file(*old, target, fs::copy_options::overwrite_existing, ec)) fs::remove(*old, ec);
    return;
  }
}

// The walk of Normalise in one pass: each line, already trimmed, is kept or
// dropped as it comes, so a file of any shape costs time in proportion to
// its size.
class TNormaliser {
 public:
  void Take(std::string_view line, std::vector<std::string>& kept) {
    if (line.empty()) return;
    if (IsKeyLine(line)) {
      Name.assign(line.substr(1, line.size() - 2));
      for (char& c : Name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      // A key seen before drops its whole block, up to the next key line.
      Dropping = !Seen.insert(Name).second;
    }
    if (!Dropping) kept.emplace_back(line);
  }

 private:
  std::unordered_set<std::string> Seen;
  std::string Name;
  bool Dropping = false;
};

std::string_view TrimmedView(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

std::vector<std::string> NormalisedIniLines(std::string_view contents) {
  std::vector<std::string> lines;
  TNormaliser normaliser;
  size_t start = 0;
  for (size_t i = 0; i < contents.size(); ++i) {
    // CR, LF and CR LF each end a line; the empty line between CR and LF is dropped anyway.
    if (contents[i] != '\r' && contents[i] != '\n') continue;
    normaliser.Take(TrimmedView(contents.substr(start, i - start)), lines);
    start = i + 1;
  }
  normaliser.Take(TrimmedView(contents.substr(start)), lines);
  return lines;
}

std::string JoinIniLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) bytes += "\r\n";
    bytes += lines[i];
  }
  return bytes;
}

TIniStringList::TIniStringList(TProgramma& owner, const std::string& fileName) : Owner(owner) {
  const size_t slash = fileName.rfind('/');
  if (slash != std::string::npos) Folder = fileName.substr(0, slash + 1);
  FileName = ResolveFileName(fileName);
  if (!fileName.empty() && fileName.back() != '/') Readable = LoadFile();
}

std::string TIniStringList::ResolveFileName(const std::string& givenName) {
  std::string name = TrimBlanks(givenName);
  std::error_code ec;
  if (!Folder.empty()) {
    if (Folder.back() != '/') Folder += '/';
    fs::create_directories(Folder, ec);
    if (!HasFolderPart(name)) name = Folder + name;
  }
  if (!HasExtension(name)) name += ".INI";
  if (HasFolderPart(name)) return WithUpperFileNamePart(name);

  const fs::path folder = fs::path(Owner.IniFolder()).lexically_normal();
  const fs::path target = fs::absolute(folder / UpperCase(name), ec).lexically_normal();
  if (!Exists(target)) {
    const fs::path current = Owner.CurrentFolder.empty() ? fs::current_path(ec) : fs::path(Owner.CurrentFolder);
    MoveOldSettingsFile(target, {current, fs::path(Owner.ProgramFolder)});
  }
  // An installed copy whose user file could not be made yet (a read-only
  // home) still starts from the values an administrator put beside it.
  StartingValues.clear();
  if (!Exists(target) && !Owner.Places.BesideProgram())
    if (auto beside = FindFileBlind(Owner.ProgramFolder, target.filename().string())) StartingValues = beside->string();
  return target.string();
}

bool TIniStringList::LoadFile() {
  Lines.clear();
  const std::string& path = Exists(FileName) || StartingValues.empty() ? FileName : StartingValues;
  if (!Exists(path)) return true;
  std::string contents;
  int error = 0;
  const bool ok = RetryFor5000Ms(
      Owner.Clock, [&] { return ReadFileBytes(path, contents, error); },
      [&] { return ErrorMayClear(error); });
  if (ok) {
    Lines = NormalisedIniLines(contents);
  } else {
    // Writing now would replace what could not be read: the program goes on
    // with its defaults and saves nothing to this file.
    Owner.Report("Fout in " + path + " bij lezen: " + ErrorText(error) +
                 ". The settings keep their defaults and are not saved.");
  }
  return ok;
}

bool TIniStringList::SaveFile() {
  const std::string bytes = JoinIniLines(Lines);
  int error = 0;
  const bool ok = RetryFor5000Ms(
      Owner.Clock, [&] { return WriteReplacing(FileName, bytes, error); },
      [&] { return ErrorMayClear(error); });
  if (!ok) Owner.Report("Fout in " + FileName + " bij schrijven: " + ErrorText(error));
  return ok;
}

void TIniStringList::Normalise() {
  std::vector<std::string> kept;
  kept.reserve(Lines.size());
  TNormaliser normaliser;
  for (const std::string& line : Lines) normaliser.Take(TrimmedView(line), kept);
  Lines = std::move(kept);
}

int FindKeyLine(const std::vector<std::string>& lines, const std::string& key) {
  const std::string wanted = KeyLineFor(key);
  for (size_t i = 0; i < lines.size(); ++i)
    if (SameTextIgnoringCase(lines[i], wanted)) return int(i);
  return -1;
}

int TIniStringList::FindKey(const std::string& key) const { return FindKeyLine(Lines, key); }

int TIniStringList::InsertKeyLine(const std::string& key) {
  const std::string line = KeyLineFor(key);
  size_t i = 0;
  while (i < Lines.size() && !(IsKeyLine(Lines[i]) && UpperCase(Lines[i]) > line)) ++i;
  Lines.insert(Lines.begin() + i, line);
  return int(i);
}

void TIniStringList::DeleteBlock(int index) {
  size_t end = size_t(index) + 1;
  while (end < Lines.size() && !IsKeyLine(Lines[end])) ++end;
  Lines.erase(Lines.begin() + index, Lines.begin() + end);
}

}  // namespace nocturne
