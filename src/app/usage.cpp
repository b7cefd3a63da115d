/*
 * Holds the one table of long options that both the command-line lookup and --help read, and
 * builds the --help and --version texts. FindLongOption compares whole names, so callers strip the
 * dashes first; entries without Help, such as "h" and "idle-seconds", are found but never listed.
 */
#include "app/usage.h"

#include <algorithm>
#include <iterator>

namespace nocturne {

namespace {

// --help lists options in this order; an alias or hidden spelling needs only a null Help.
const TLongOption kOptions[] = {
    {"help", TOptionId::Help, nullptr, "print this help and exit"},
    {"h", TOptionId::Help, nullptr, nullptr},
    {"version", TOptionId::Version, nullptr, "print the name and version and exit"},
    {"settings", TOptionId::Settings, nullptr, "open the settings window (as /c)"},
    {"root", TOptionId::Root, nullptr,
     "run as a hack of xscreensaver, in $XSCREENSAVER_WINDOW or the root window"},
    {"window-id", TOptionId::WindowId, "ID", "run as a hack in the X11 window ID (decimal or 0x hex)"},
    {"fps", TOptionId::Fps, nullptr, "accepted from xscreensaver; no frame counter is drawn"},
    {"mode", TOptionId::Mode, "MODE", "this run only: attract, playback, art or art+attract"},
    {"minutes", TOptionId::Minutes, "N", "this run only: minutes per game (1 to 999)"},
    {"loading", TOptionId::Loading, nullptr, "this run only: show the loading screen"},
    {"no-loading", TOptionId::NoLoading, nullptr, "this run only: no loading screen"},
    {"sound", TOptionId::Sound, nullptr, "this run only: games with sound"},
    {"no-sound", TOptionId::NoSound, nullptr, "this run only: games without sound"},
    {"idle", TOptionId::Idle, "MINUTES",
     "after MINUTES (1 to 546) without input, run the saver as /s; then watch again"},
    {"idle-seconds", TOptionId::IdleSeconds, "SECONDS", nullptr},
    {"add-to-xscreensaver", TOptionId::AddToXScreenSaver, nullptr,
     "add \"nocturnesaver --root\" to the programs of ~/.xscreensaver"},
    {"select", TOptionId::Select, nullptr,
     "with --add-to-xscreensaver: also make it the one saver xscreensaver runs"},
};

}  // namespace

std::span<const TLongOption> LongOptions() { return kOptions; }

const TLongOption* FindLongOption(std::string_view name) {
  // The scan returns the first entry with that name, so a later entry with the same name would
  // never be found.
  for (const TLongOption& option : kOptions)
    if (name == option.Name) return &option;
  return nullptr;
}

std::string UsageText(const std::string& settingsFile, const std::string& runLog) {
  std::string text =
      "Usage: nocturnesaver [/s | /c | /p WINDOW-ID | GAME] [/copyscr] [OPTION...]\n"
      "An arcade cabinet screensaver: runs MAME games and shows arcade art.\n"
      "\n"
      "Modes (Windows spellings, also -s, -c, -p, s, c, p):\n"
      "  /s                    run the saver full screen; ESC ends it, N skips a game\n"
      "  /c, no argument       open the settings window\n"
      "  /p WINDOW-ID          draw the art slideshow into that X11 window\n"
      "  GAME                  run this one game (a ROM set name; .zip is ignored)\n"
      "  /copyscr              after /s or /c: install this program as xscreensaver's hack\n"
      "\n"
      "Options:\n";
  for (const TLongOption& option : kOptions) {
    if (!option.Help) continue;
    std::string left = std::string("  --") + option.Name;
    if (option.Value) left += std::string(" ") + option.Value;
    // A long name gets the text on the next line.
    left += left.size() + 2 > 24 ? "\n" + std::string(24, ' ') : std::string(24 - left.size(), ' ');
    text += left + option.Help + "\n";
  }
  // The caller supplies both paths, so --help shows where this user's files would be.
  text +=
      "\n"
      "Files of this user:\n"
      "  settings  " + settingsFile + "\n"
      "  run log   " + runLog + "\n"
      "\n"
      "See nocturnesaver(6).\n";
  return text;
}

// NS_VERSION must be a string, as it is appended to a std::string.
std::string VersionText() { return std::string("nocturnesaver ") + NS_VERSION + "\n"; }

}  // namespace nocturne
