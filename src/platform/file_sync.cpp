/*
 * Pushes file data and folder entries to disk with fflush and then fsync.
 */
#include "platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace nocturne {

bool SyncFileData(std::FILE* file) { return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0; }

void SyncFolder(const std::filesystem::path& folder) {
  // An empty path means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace nocturne
