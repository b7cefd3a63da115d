/*
 * Pure string and path helpers for the game list and the stored executable path. They compare
 * names in ASCII lower case and touch the file system only to test whether two spellings name one
 * file.
 */
#include "settings/window/game_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace nocturne {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

std::string GameNameOfFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

int SortedInsertPosition(const std::vector<std::string>& sorted, const std::string& name) {
  const std::string key = Lower(name);
  int position = int(sorted.size());
  // Walks from the end, so position ends at the first entry greater than key, and any equal entry
  // returns -1 at once. Example: [ddf, Sf2, xmen] with "SF1" sets position to 2 at xmen and then 1
  // at Sf2, giving 1.
  for (int i = int(sorted.size()) - 1; i >= 0; --i) {
    const std::string other = Lower(sorted[size_t(i)]);
    if (other == key) return -1;
    if (other > key) position = i;
  }
  return position;
}

std::string StoredExecutablePath(const std::string& chosen) {
  const std::string lower = Lower(chosen);
  if (lower == chosen) return chosen;
  std::error_code error;
  if (std::filesystem::equivalent(lower, chosen, error) && !error) return lower;
  return chosen;
}

}  // namespace nocturne
