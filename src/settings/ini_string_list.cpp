#include "settings/ini_string_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "settings/programma.h"
#include "settings/text_rules.h"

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

std::string ErrorText(int error) { return std::strerror(error); }

// The exact name first, then any name that differs only in case.
std::optional<fs::path> FindFileBlind(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::is_regular_file(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameTextIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec))
      return it->path();
  }
  return std::nullopt;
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

bool ReadWholeFile(const std::string& path, std::string& contents, int& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = errno;
    return false;
  }
  contents.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
  const bool failed = std::ferror(f);
  error = failed ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  return !failed;
}

std::string TempNameBeside(const fs::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return (target.parent_path() / ("." + target.filename().string() + "." + suffix)).string();
}

bool WriteReplacing(const std::string& path, const std::string& bytes, int& error) {
  const std::string temp = TempNameBeside(path);
  std::FILE* f = std::fopen(temp.c_str(), "wbx");
  if (!f) {
    error = errno;
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  if (!ok) error = errno ? errno : EIO;
  if (std::fclose(f) != 0 && ok) {
    error = errno;
    ok = false;
  }
  std::error_code ec;
  if (ok) {
    // Keep the permissions a user gave the old file.
    const auto old = fs::status(path, ec);
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, path, ec);
    if (ec) {
      error = ec.value();
      ok = false;
    }
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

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
  if (!fileName.empty() && fileName.back() != '/') LoadFile();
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
  if (!fs::exists(target, ec)) {
    const fs::path current = Owner.CurrentFolder.empty() ? fs::current_path(ec) : fs::path(Owner.CurrentFolder);
    MoveOldSettingsFile(target, {current, fs::path(Owner.ProgramFolder)});
  }
  return target.string();
}

bool TIniStringList::LoadFile() {
  Lines.clear();
  std::error_code ec;
  if (!fs::exists(FileName, ec)) return true;
  std::string contents;
  int error = 0;
  const bool ok = RetryFor5000Ms(
      Owner.Clock, [&] { return ReadWholeFile(FileName, contents, error); },
      [&] { return ErrorMayClear(error); });
  if (ok) {
    Lines = SplitLines(contents);
  } else {
    Owner.Report("Fout in " + FileName + " bij lezen: " + ErrorText(error));
  }
  Normalise();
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
  // Trim every line before the walk, so an indented key line is still seen as
  // the end of a duplicate block that is being deleted.
  for (std::string& line : Lines) line = TrimBlanks(line);
  std::set<std::string> seen;
  size_t i = 0;
  while (i < Lines.size()) {
    if (Lines[i].empty()) {
      Lines.erase(Lines.begin() + i);
      continue;
    }
    if (IsKeyLine(Lines[i])) {
      const std::string name = UpperCase(std::string_view(Lines[i]).substr(1, Lines[i].size() - 2));
      if (!seen.insert(name).second) {
        DeleteBlock(int(i));
        continue;
      }
    }
    ++i;
  }
}

int TIniStringList::FindKey(const std::string& key) const {
  const std::string wanted = KeyLineFor(key);
  for (size_t i = 0; i < Lines.size(); ++i)
    if (UpperCase(Lines[i]) == wanted) return int(i);
  return -1;
}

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
