#include "settings/ini_file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include "base/text_rules.h"
#include "platform/file_sync.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

bool IsRegularNotLink(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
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

// Writes the temporary file and brings its data to the disk.
bool WriteTemp(const std::string& temp, const std::string& bytes, int& error) {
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
  return ok;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& contents, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  contents.clear();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) contents.reserve(size);
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    contents.append(buffer, size_t(n));
  }
  error = n < 0 ? errno : 0;
  ::close(fd);
  return n == 0;
}

bool WriteReplacing(const std::string& path, const std::string& bytes, int& error) {
  std::error_code ec;
  // A folder that cannot be made is the real reason, not the missing file it causes.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    error = ec.value();
    return false;
  }
  RemoveStaleTempFiles(path);
  const std::string temp = TempNameBeside(path);
  bool ok = WriteTemp(temp, bytes, error);
  if (ok) {
    // Keep the permissions a user gave the old file.
    const auto old = fs::symlink_status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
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

std::optional<fs::path> FindFileBlind(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (IsRegularNotLink(folder / name)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameTextIgnoringCase(it->path().filename().string(), name) && IsRegularNotLink(it->path()))
      return it->path();
  }
  return std::nullopt;
}

}  // namespace nocturne
