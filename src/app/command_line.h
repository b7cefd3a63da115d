#pragma once
// How the first argument picks the start-up procedure, and the "/copyscr"
// installation. Pure logic apart from the copy, so every row is testable.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

struct TRunOptions;

// Hack: started by the xscreensaver daemon, the saver runs inside the
// daemon's window (or the root window) and the daemon ends it with SIGTERM.
// AddToXScreenSaver: the per-user install step (our line in ~/.xscreensaver).
// Idle: the watcher that starts run mode after a time without input.
// Help, Version: print and end; UsageError: Error says why, exit status 2.
// NoWindow: a window id that can name no window (exit status 1, as for an
// id of a window that is not there); UsageError: a command line we do not take (2).
enum class TStartMode { Run, Settings, Preview, Hack, AddToXScreenSaver, Idle, Help, Version, UsageError, NoWindow };

constexpr const char* kAddToXScreenSaverOption = "--add-to-xscreensaver";
// The longest idle time the X server's screen-saver timer can hold (32767 s).
constexpr int kMaxIdleMinutes = 546;

// Options of one run that stand in for the settings file's values; the
// file itself is never written with them.
struct TRunOverrides {
  std::optional<int> Mode;  // mode::Attract ... mode::ArtAttract
  std::optional<int> Minutes;
  std::optional<bool> Loading;
  std::optional<bool> Sound;

  bool Any() const { return Mode || Minutes || Loading || Sound; }
  void ApplyTo(TRunOptions& options) const;
  // The same options again, for a run started by the idle watcher.
  std::vector<std::string> Arguments() const;
};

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
  // UsageError: one line naming the fault; start-up then ends with status 2.
  std::string Error;
  TRunOverrides Overrides;
  // AddToXScreenSaver: also make ours the one program the daemon runs.
  bool SelectInXScreenSaver = false;
  // Idle: seconds without input before the saver starts.
  int64_t IdleSeconds = 0;
};

// True when arg begins with a member of the set, both trimmed of blanks,
// compared without regard to case ("/c:4711" matches "/C").
bool MatchesSet(std::string_view arg, std::initializer_list<std::string_view> members);

// args are the arguments after the program name; screensaverWindow is the
// value of $XSCREENSAVER_WINDOW (empty when unset). Options of our own and the
// daemon's (--root, -root, --window-id ID, ...) are taken first, anywhere on
// the line, since no game name starts with a dash; an unknown "--" option is
// a usage error. What is left goes through the mode words: "/" and "-" forms
// by the set test, a bare word only when it is the letter s, c or p or the
// word "settings"; any other bare word names a game (pacman, scramble and
// commando are games, not modes). With the variable set, what would run the
// saver (no argument, the run words or a game) runs it as a hack in that
// window, while /c and /p keep their meaning.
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

// Installs the program file at target, creating its folder. The copy goes to
// a temporary name beside target and is renamed over it, so a failure leaves
// the old file as it was; a failure is reported through report ("Fout in "
// ...) and gives false. When target already is the program file (the same
// inode, through a link or not) nothing is copied and note says so: removing
// it first would remove the program itself. Start-up goes on either way.
bool CopyProgramFile(const std::string& programFile, const std::string& target,
                     const std::function<void(const std::string&)>& report,
                     const std::function<void(const std::string&)>& note = {});

// The running executable (/proc/self/exe).
std::string ProgramFile();

}  // namespace nocturne
