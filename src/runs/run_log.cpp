#include "runs/run_log.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include "settings/programma.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// A log with no place to go: its lines go to standard error, where a
// terminal or the screensaver daemon's own log keeps them, and the reason is
// told once for each file and cause, not for every line.
void ToStandardError(const fs::path& path, int error, const std::string& text, bool addLineEnd) {
  static std::mutex mutex;
  static std::set<std::string> told;
  const std::string reason = "nocturnesaver: cannot write the run log " + path.string() + ": " +
                             std::strerror(error) + "; its lines go to standard error";
  const std::lock_guard lock(mutex);
  if (told.insert(reason).second) std::cerr << reason << '\n';
  std::cerr << text;
  if (addLineEnd) std::cerr << '\n';
  std::cerr.flush();
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

void AppendLogLine(const std::string& fileName, const std::string& text, bool addLineEnd) {
  TProgramma& programma = Programma();
  std::error_code ec;
  const std::string folder = programma.LogFolder();
  const fs::path path = fs::path(folder) / fileName;
  // A folder that cannot be made is the reason, not the missing file it causes.
  if (!folder.empty() && (fs::create_directories(folder, ec), ec)) {
    ToStandardError(path, ec.value(), text, addLineEnd);
    return;
  }

  const auto size = fs::file_size(path, ec);
  if (!ec && size > kRunLogLimitBytes) {
    fs::path backup = path;
    backup.replace_extension("BAK");
    fs::remove(backup, ec);  // a failing delete does not stop the rotation
    fs::rename(path, backup, ec);
  }

  // Never through a symbolic link: the saver may run as root, and its log
  // must not append to whatever a link names.
  int fd = -1;
  int error = 0;
  RetryFor5000Ms(
      programma.Clock,
      [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        error = fd < 0 ? errno : 0;
        return fd >= 0;
      },
      [&] { return ErrorMayClear(error); });
  if (fd < 0) {
    ToStandardError(path, error, text, addLineEnd);
    return;
  }
  // One write for the line and its end, so concurrent writers never interleave inside a line.
  errno = 0;
  const bool written = WriteAll(fd, addLineEnd ? text + "\r\n" : text);
  if (!written) error = errno ? errno : EIO;
  if (::close(fd) != 0 && written) error = errno;
  if (!written || error) ToStandardError(path, error ? error : EIO, text, addLineEnd);
}

std::string LogStamp(const std::tm& when, const std::string& dateSeparator, const std::string& timeSeparator) {
  auto digits = [](int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return std::string(text);
  };
  return digits(when.tm_mday, 2) + dateSeparator + digits(when.tm_mon + 1, 2) + dateSeparator +
         digits(when.tm_year + 1900, 4) + " " + digits(when.tm_hour, 2) + timeSeparator + digits(when.tm_min, 2) +
         timeSeparator + digits(when.tm_sec, 2);
}

std::string LogStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LogStamp(local, SeparatorOfFormat(nl_langinfo(D_FMT), "/"), SeparatorOfFormat(nl_langinfo(T_FMT), ":"));
}

namespace {

// Bytes of the UTF-8 character that starts with lead: 1 for ASCII and for a
// byte that starts no sequence.
int Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string SeparatorOfFormat(const char* format, const std::string& fallback) {
  if (!format) return fallback;
  for (const char* p = format; *p; ++p) {
    if (*p == '%') {
      // Skip the conversion with its flags, width and E/O modifiers.
      ++p;
      while (*p && !((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
      if ((*p == 'E' || *p == 'O') && p[1]) ++p;
      if (!*p) break;
      continue;
    }
    if (*p == ' ') continue;
    // The whole character, but only its real continuation bytes.
    int length = 1;
    const int wanted = Utf8Length(static_cast<unsigned char>(*p));
    while (length < wanted && (static_cast<unsigned char>(p[length]) & 0xC0) == 0x80) ++length;
    return std::string(p, size_t(length));
  }
  return fallback;
}

}  // namespace nocturne
