/*
 * Resolves paths on a case-sensitive file system and rewrites file extensions. FindCaseBlind keeps
 * each path component that exists as written; otherwise it takes a directory entry that differs
 * only in case, and it returns nullopt at the first component nothing matches. ChangeExtension
 * strips repeated copies of the new extension, then any remaining extension, before appending the
 * new one.
 */
#include "base/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text_rules.h"

namespace nocturne {

namespace fs = std::filesystem;

std::optional<std::string> FindCaseBlind(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  if (fs::exists(path, ec)) return path;

  const fs::path wanted(path);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;  // a trailing '/'
    fs::path exact = found / part;
    if (fs::exists(exact, ec)) {
      found = std::move(exact);
      continue;
    }
    // Several entries may differ only in case: take the first by name, so the choice is stable.
    std::optional<std::string> match;
    // A relative path has an empty root, so its first component is searched for in the current
    // directory.
    const fs::path folder = found.empty() ? fs::path(".") : found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().string();
      if (SameTextIgnoringCase(entry, name) && (!match || entry < *match)) match = std::move(entry);
    }
    if (!match) return std::nullopt;
    found /= *match;
  }
  return found.string();
}

std::string ChangeExtension(const std::string& name, std::string ext) {
  if (ext.empty() || ext[0] != '.') ext = "." + ext;
  std::string result = name;
  while (result.size() >= ext.size() &&
         SameTextIgnoringCase(result.substr(result.size() - ext.size()), ext))
    result.resize(result.size() - ext.size());
  const size_t slash = result.rfind('/');
  const size_t dot = result.rfind('.');
  // Only a dot after the last slash starts an extension, so "v1.2/game" becomes "v1.2/game.PNG".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) result.resize(dot);
  return result + ext;
}

}  // namespace nocturne
