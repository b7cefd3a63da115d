#include "runs/run_log.h"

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

  const auto size = fs::file_size(path, ec);
  if (!ec && size > kRunLogLimitBytes) {
    fs::path backup = path;
    backup.replace_extension("BAK");
    fs::remove(backup, ec);  // a failing delete does not stop the rotation
    fs::rename(path, backup, ec);
  }

  std::FILE* file = nullptr;
  int error = 0;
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
