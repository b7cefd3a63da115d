/*
 * Answers file-system questions through POSIX calls, checking permissions against the effective
 * user (AT_EACCESS) rather than the real one.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace nocturne {

bool FolderIsWritable(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool MakePrivateFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat info {};
  // The creation error is ignored and stat alone decides, so an already existing folder also
  // passes when it is a folder owned by this user.
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  // Only the permission bits are compared: mode 040700 masks to 0700 and skips chmod.
  return (info.st_mode & 07777) == 0700 || ::chmod(folder.c_str(), 0700) == 0;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // A daemon may start us without HOME; the password database still knows it.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

bool FileIsExecutable(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace nocturne
