#include "settings/file_places.h"

#include <cstdlib>

#include "platform/file_access.h"

namespace nocturne {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A base folder as the XDG rules take it: an absolute path, or the default
// below the home folder (relative values are to be ignored).
std::string BaseFolder(const std::string& given, const std::string& home, const char* fallback) {
  if (!given.empty() && given.front() == '/') return WithSlash(given);
  return WithSlash(home) + fallback;
}

}  // namespace

TUserFolders UserFoldersFromEnvironment() {
  return {HomeFolder(), Environment("XDG_CONFIG_HOME"), Environment("XDG_STATE_HOME")};
}

TFilePlaces DecideFilePlaces(bool programFolderWritable, const TUserFolders& user) {
  if (programFolderWritable) return {};
  constexpr const char* kOwnFolder = "nocturnesaver/";
  TFilePlaces places;
  places.SettingsFolder = BaseFolder(user.ConfigHome, user.Home, ".config/") + kOwnFolder;
  places.LogFolder = BaseFolder(user.StateHome, user.Home, ".local/state/") + kOwnFolder;
  return places;
}

}  // namespace nocturne
