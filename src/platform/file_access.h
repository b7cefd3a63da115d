#pragma once
// The few questions about folders that the file-placing rules ask the system.
#include <string>

namespace nocturne {

// True when this process (its effective user) may create files in folder.
bool FolderIsWritable(const std::string& folder);

// Creates folder (and its parents) and leaves it readable by its owner only.
// False when it cannot be made or belongs to someone else.
bool MakePrivateFolder(const std::string& folder);

// True when this process may run the file at path (an execute permission
// for it, and not a folder).
bool FileIsExecutable(const std::string& path);

// $HOME, or the password database's home of the effective user when unset.
std::string HomeFolder();

}  // namespace nocturne
