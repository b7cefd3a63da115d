/*
 * Appends text to a run log in the settings store's log folder, first moving a file past the size
 * limit aside, and builds the timestamps that start log lines, taking their separators from the
 * current locale's date and time formats.
 */
#include "app/log/run_log.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "settings/programma.h"

namespace nocturne {

namespace fs = std::filesystem;

void AppendLogLine(const std::string& fileName, const std::string& text, bool addLineEnd) {
  TProgramma& programma = Programma();
  std::error_code ec;
  const std::string folder = programma.LogFolder();
  if (!folder.empty()) fs::create_directories(folder, ec);
  const fs::path path = fs::path(folder) / fileName;

  // A missing file sets ec and skips rotation, so only a file already over kRunLogLimitBytes is
  // moved and a file can exceed the limit by one append.
  const auto size = fs::file_size(path, ec);
  if (!ec && size > kRunLogLimitBytes) {
    fs::path backup = path;
    backup.replace_extension("BAK");
    fs::remove(backup, ec);  // a failing delete does not stop the rotation
    fs::rename(path, backup, ec);
  }

  std::FILE* file = nullptr;
  int error = 0;
  // errno is taken right after fopen, before later calls can change it, so ErrorMayClear judges
  // the failure of the latest attempt.
  RetryFor5000Ms(
      programma.Clock,
      [&] {
        file = std::fopen(path.c_str(), "ab");
        error = file ? 0 : errno;
        return file != nullptr;
      },
      [&] { return ErrorMayClear(error); });
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  if (addLineEnd) std::fwrite("\r\n", 1, 2, file);
  std::fclose(file);
}

std::string LogStamp(const std::tm& when, char dateSeparator, char timeSeparator) {
  char stamp[80];
  // tm_mon counts from 0 and tm_year from 1900; hour 9, minute 7, second 3 with ':' gives
  // "09:07:03".
  std::snprintf(stamp, sizeof stamp, "%02d%c%02d%c%04d %02d%c%02d%c%02d", when.tm_mday, dateSeparator,
                when.tm_mon + 1, dateSeparator, when.tm_year + 1900, when.tm_hour, timeSeparator,
                when.tm_min, timeSeparator, when.tm_sec);
  return stamp;
}

std::string LogStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LogStamp(local, SeparatorOfFormat(nl_langinfo(D_FMT), '/'),
                  SeparatorOfFormat(nl_langinfo(T_FMT), ':'));
}

// e.g. "%H.%M" gives '.', while a format of conversions and spaces only, or null, gives fallback.
char SeparatorOfFormat(const char* format, char fallback) {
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
    if (*p != ' ') return *p;
  }
  return fallback;
}

}  // namespace nocturne
