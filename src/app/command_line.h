#pragma once
// How the first argument picks the start-up procedure, and the "/copyscr"
// installation. Pure logic apart from the copy, so every row is testable.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

// Hack: started by the xscreensaver daemon, the saver runs inside the
// daemon's window (or the root window) and the daemon ends it with SIGTERM.
// AddToXScreenSaver: the per-user install step (our line in ~/.xscreensaver).
enum class TStartMode { Run, Settings, Preview, Hack, AddToXScreenSaver };

constexpr const char* kAddToXScreenSaverOption = "--add-to-xscreensaver";

struct TStartRequest {
  TStartMode Mode = TStartMode::Settings;
  // Run mode: the one game named on the command line (empty: random games).
  std::string Game;
  // Run and settings mode: argument 2 asked to install the program first.
  bool CopyScr = false;
  // Preview mode: the preview window's X11 id (0 when missing or not a number).
  uint64_t PreviewWindow = 0;
  // Hack mode: the window to run in; 0 is the root window.
  uint64_t HackWindow = 0;
  // Hack mode: why the window named cannot be used; start-up then ends.
  std::string Error;
};

// True when arg begins with a member of the set, both trimmed of blanks,
// compared without regard to case ("/c:4711" matches "/C").
bool MatchesSet(std::string_view arg, std::initializer_list<std::string_view> members);

// args are the arguments after the program name; screensaverWindow is the
// value of $XSCREENSAVER_WINDOW (empty when unset). The daemon's options
// (--root, -root, --window-id ID, -window-id ID, --window-id=ID) are taken
// before the mode words, since no game name starts with a dash; with the
// variable set, what would run the saver (no argument, the run words or a
// game) runs it as a hack in that window, while /c and /p keep their meaning.
TStartRequest DispatchCommandLine(const std::vector<std::string>& args,
                                  const std::string& screensaverWindow = "");

// An X11 window id in decimal or 0x hex, the whole text; 0 when it is not
// one (empty, other characters, zero or wider than 32 bits).
uint64_t ReadWindowId(std::string_view text);

// The first argument without its extension: cut before the first "." after
// the first "/" (or the first "." at all when there is no "/").
std::string GameNameFromArgument(const std::string& arg);

// Blanks removed, an optional sign, decimal digits up to the first other
// character. Negative, missing or overflowing numbers give 0.
uint64_t ReadPreviewWindow(std::string_view arg);

constexpr const char* kCopyScrTarget = "/usr/libexec/xscreensaver/nocturnesaver";

// Replaces target by a copy of the program file, creating its folder. A failed
// delete of the old file goes unreported; a failed copy is reported through
// report ("Fout in " ...) and gives false. Start-up goes on either way.
bool CopyProgramFile(const std::string& programFile, const std::string& target,
                     const std::function<void(const std::string&)>& report);

// The running executable (/proc/self/exe).
std::string ProgramFile();

}  // namespace nocturne
