#pragma once
// Making a written file survive a power cut: its data, and then the folder
// entry that names it, are flushed to the disk.
#include <cstdio>
#include <filesystem>

namespace nocturne {

// Flushes the stream and the file's data to the disk; false with errno set on failure.
bool SyncFileData(std::FILE* file);
// Flushes the folder's entries (a rename done in it) to the disk; best effort.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace nocturne
