#pragma once
// The settings file's bytes on disk, apart from its line model: reading it
// without following a symbolic link, and replacing it as a whole so that a
// reader sees the old file or the new one, never a mix.
#include <filesystem>
#include <optional>
#include <string>

namespace nocturne {

// The whole file. False with error (an errno value) set when it cannot be
// read; a symbolic link is not followed but refused (ELOOP): the saver
// rewrites this file, and must never copy a link's target into it.
bool ReadFileBytes(const std::string& path, std::string& contents, int& error);

// Writes bytes to a new file beside path and renames it over path, keeping
// the old file's permissions; creates path's folder first, so a folder that
// cannot be made reports its own reason. Clears away the temporary files of
// writes that were cut off. False with error set on failure, leaving nothing.
bool WriteReplacing(const std::string& path, const std::string& bytes, int& error);

// The exact name first, then any regular file (not a link) whose name differs only in case.
std::optional<std::filesystem::path> FindFileBlind(const std::filesystem::path& folder, const std::string& name);

}  // namespace nocturne
