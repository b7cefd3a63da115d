// "/copyscr": the program file installed where xscreensaver looks for it,
// without ever removing the file it copies from.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/command_line.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// Closes its descriptor when it goes.
struct TOwnedFd {
  int Fd = -1;
  explicit TOwnedFd(int fd) : Fd(fd) {}
  TOwnedFd(const TOwnedFd&) = delete;
  TOwnedFd& operator=(const TOwnedFd&) = delete;
  ~TOwnedFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Copies every byte of from into to; errno tells why not.
bool CopyBytes(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = ENOSPC;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

bool CopyProgramFile(const std::string& programFile, const std::string& target,
                     const std::function<void(const std::string&)>& report,
                     const std::function<void(const std::string&)>& note) {
  auto fail = [&](int error) {
    if (report)
      report("Fout in " + target + " bij kopieren van " + programFile + ": " + std::strerror(error));
    return false;
  };
  std::error_code ec;
  if (fs::equivalent(programFile, target, ec)) {
    if (note) note("/copyscr: " + target + " is this program already; nothing copied");
    return true;
  }
  const TOwnedFd source(::open(programFile.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (source.Fd < 0 || ::fstat(source.Fd, &info) != 0) return fail(errno);
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);

  // Built by appending: GCC 12 warns falsely (-Wrestrict) on the chained "+" in Release builds.
  std::string tempName = ".";
  tempName += fs::path(target).filename().string();
  tempName += ".XXXXXX";
  std::string temp = (folder / tempName).string();
  const TOwnedFd copy(::mkstemp(temp.data()));
  if (copy.Fd < 0) return fail(errno);
  const bool copied = CopyBytes(source.Fd, copy.Fd) && ::fchmod(copy.Fd, info.st_mode & 0777) == 0 &&
                      ::fsync(copy.Fd) == 0 && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!copied) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fail(error);
  }
  return true;
}

}  // namespace nocturne
