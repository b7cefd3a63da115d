#include "settings/ini_string_list.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "base/text_rules.h"
#include "platform/file_sync.h"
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
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) contents.reserve(size);
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
  const bool failed = std::ferror(f);
  error = failed ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  return !failed;
}

// A write goes to "." + name + "." + 16 hex digits beside the file first.
constexpr size_t kTempSuffixDigits = 16;

std::string TempNameBeside(const fs::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  char suffix[kTempSuffixDigits + 1];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about chained string additions here.
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  name += suffix;
  return (target.parent_path() / name).string();
}

bool IsTempNameOf(const std::string& candidate, const std::string& targetName) {
  const std::string prefix = "." + targetName + ".";
  if (candidate.size() != prefix.size() + kTempSuffixDigits || candidate.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < candidate.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(candidate[i])) && !(candidate[i] >= 'a' && candidate[i] <= 'f'))
      return false;
  return true;
}

// A write that was cut off (a crash, a kill) leaves its temporary file; the
// next write clears them away. Only names of our own pattern are touched. A
// second instance writing at this very moment loses its temporary file and
// tries again.
void RemoveStaleTempFiles(const fs::path& target) {
  std::error_code ec;
  const std::string name = target.filename().string();
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (IsTempNameOf(it->path().filename().string(), name)) stale.push_back(it->path());
  for (const fs::path& path : stale) fs::remove(path, ec);
}

bool WriteReplacing(const std::string& path, const std::string& bytes, int& error) {
  RemoveStaleTempFiles(path);
  const std::string temp = TempNameBeside(path);
  std::FILE* f = std::fopen(temp.c_str(), "wbx");
  if (!f) {
    error = errno;
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The data reaches the disk before the rename, so a power cut leaves the
  // old file or the new one, never an empty one.
  ok = SyncFileData(f) && ok;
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
    } else {
      SyncFolder(fs::path(path).parent_path());
    }
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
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
    Lines = NormalisedIniLines(contents);
  } else {
    Owner.Report("Fout in " + FileName + " bij lezen: " + ErrorText(error));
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

int TIniStringList::FindKey(const std::string& key) const {
  const std::string wanted = KeyLineFor(key);
  for (size_t i = 0; i < Lines.size(); ++i)
    if (SameTextIgnoringCase(Lines[i], wanted)) return int(i);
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
