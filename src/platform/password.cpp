/*
 * Reads the lock setting from an xscreensaver configuration file. The first line that begins with
 * lock: after leading blanks decides; its value is trimmed, and True or False in any case becomes
 * 1 or 0.
 */
#include "platform/password.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace nocturne {

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  // Equal only when both strings end together, so a prefix such as Tru does not match True.
  return i == a.size() && !b[i];
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Unlike HomeFolder in file_access, this falls back on the real user's entry, not the effective
  // user's.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::string ReadScreenSaverIsSecure(const std::string& xscreensaverFile) {
  std::ifstream file(xscreensaverFile);
  std::string line;
  while (std::getline(file, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.rfind("lock:", 0) != 0) continue;
    const std::string value = Trim(trimmed.substr(5));
    if (EqualsIgnoringCase(value, "True")) return "1";
    if (EqualsIgnoringCase(value, "False")) return "0";
    return value;
  }
  return {};
}

std::string ReadScreenSaverIsSecure() {
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : ReadScreenSaverIsSecure(home + "/.xscreensaver");
}

}  // namespace nocturne
