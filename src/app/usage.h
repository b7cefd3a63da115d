#pragma once
// The options of our own that start with "--", in one table: the command line
// reads them from it and --help lists them from it, so neither can miss one.
#include <span>
#include <string>
#include <string_view>

namespace nocturne {

enum class TOptionId {
  Help, Version, Settings, Root, WindowId, Fps, Mode, Minutes, Loading, NoLoading, Sound, NoSound,
  Idle, IdleSeconds, AddToXScreenSaver, Select
};

struct TLongOption {
  const char* Name;   // without the leading "--"
  TOptionId Id;
  const char* Value;  // what the value is, for messages and --help; null: takes none
  const char* Help;   // null: not listed (kept for tests)
};

// The option by name, or null. The daemon's single-dash spellings (-root)
// are looked up without their dash.
const TLongOption* FindLongOption(std::string_view name);

// Every option of the table, the hidden ones too.
std::span<const TLongOption> LongOptions();

// The names --mode takes, by mode number (mode::Attract ...).
constexpr const char* kModeNames[] = {"attract", "playback", "art", "art+attract"};

// What --help prints: the modes, the options, and where this user's settings
// file and run log are.
std::string UsageText(const std::string& settingsFile, const std::string& runLog);
// What --version prints.
std::string VersionText();
// The line after a usage error.
constexpr const char* kUsageHint = "Try 'nocturnesaver --help' for more information.";

}  // namespace nocturne
