/*
 * Turns the argument list into one start request. DispatchCommandLine first takes our long options
 * and the daemon's one-dash spellings from anywhere on the line. It gathers into a TOptionScan the
 * action they ask for, the first fault and the words left over, while TakeOption writes the run
 * overrides straight into the request. The leftover words then go through UsualDispatch, which
 * applies the first-argument mode rules, and SetHackWindow turns a start under the daemon into a
 * hack in the daemon's window. The number readers give 0 or nothing for text they do not take, and
 * their callers turn that into a usage error or the root window.
 */
#include "app/command_line.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "app/usage.h"
#include "base/text_rules.h"
#include "runs/run_options.h"

namespace nocturne {

namespace fs = std::filesystem;

bool MatchesSet(std::string_view arg, std::initializer_list<std::string_view> members) {
  for (std::string_view member : members) {
    // An empty or all-blank member matches nothing, and a member longer than arg is skipped, so
    // "/S" never matches a lone "/".
    const std::string m = TrimBlanks(member);
    if (m.empty() || member.size() > arg.size()) continue;
    // The first n characters of the argument, n being the member's length.
    if (SameTextIgnoringCase(TrimBlanks(arg.substr(0, member.size())), m)) return true;
  }
  return false;
}

std::string GameNameFromArgument(const std::string& arg) {
  const size_t slash = arg.find('/');
  // The search for the dot starts at the first slash, so "a.b/pong.zip" gives "a.b/pong",
  // "pong.zip" gives "pong", and "pong" comes back whole.
  const size_t dot = arg.find('.', slash == std::string::npos ? 0 : slash);
  return dot == std::string::npos ? arg : arg.substr(0, dot);
}

uint64_t ReadPreviewWindow(std::string_view arg) {
  // Example: " 12 34x" loses its blanks to "1234x", and reading stops at the x, giving 1234.
  const std::string s = WithoutBlanks(arg);
  size_t i = 0;
  bool negative = false;
  // A sign is taken once: "-12" reads its digits but gives 0 at the end, while "+12" gives 12.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + uint64_t(s[i] - '0');
    // Checked after every digit, so the value is at most 4294967295 before the next multiply by 10
    // and the 64-bit sum cannot wrap.
    if (value > UINT32_MAX) return 0;  // X11 ids are 32-bit
  }
  return negative ? 0 : value;
}

uint64_t ReadWindowId(std::string_view text) {
  // A "0x" prefix counts only with at least one character after it. "0x" alone is read as decimal,
  // fails on the x and gives 0.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * (hex ? 16 : 10) + uint64_t(digit);
    // The value stays within 32 bits before each multiply by 16, so the sum cannot wrap. "0x1A"
    // gives 26, while "0" gives 0 and so counts as not being an id.
    if (value > UINT32_MAX) return 0;  // X11 ids are 32-bit
  }
  return value;
}

namespace {

// A bare word is a mode word only as the single letter or the word a Linux
// user would type; everything else bare is a game's name.
bool BareModeWord(const std::string& arg) {
  // "s", "C" or "p" are mode words, but "sc" or "scramble" are not.
  if (arg.size() == 1) return std::string_view("sScCpP").find(arg[0]) != std::string_view::npos;
  return SameTextIgnoringCase(arg, "settings");
}

TStartRequest UsualDispatch(const std::vector<std::string>& args) {
  TStartRequest request;
  // With no arguments, the checks below short-circuit before first[0] is read. An empty first
  // argument leaves first[0] as the string's terminating null character, which passes none of the
  // tests.
  const std::string first = args.empty() ? std::string() : UpperCase(args[0]);
  const bool setTest = !args.empty() && (first[0] == '/' || first[0] == '-' || BareModeWord(args[0]));
  // Only the second argument is examined for the install request, by prefix and ignoring case.
  const bool copyScr = args.size() >= 2 && MatchesSet(args[1], {"/copyscr"});
  // "settings" is tested before the /S set because, as a bare mode word, it passes setTest, and
  // its upper-case form would otherwise match the member "S" and start a run.
  if (!args.empty() && SameTextIgnoringCase(args[0], "settings")) {
    request.Mode = TStartMode::Settings;
    request.CopyScr = copyScr;
  } else if (setTest && MatchesSet(first, {"/S", "-S", "S"})) {
    request.Mode = TStartMode::Run;
    request.CopyScr = copyScr;
  } else if (args.empty() || (setTest && MatchesSet(first, {"/C", "-C", "C"}))) {
    request.Mode = TStartMode::Settings;
    request.CopyScr = copyScr;
  } else if (setTest && MatchesSet(first, {"/P", "-P", "P"})) {
    request.Mode = TStartMode::Preview;
    request.PreviewWindow = args.size() >= 2 ? ReadPreviewWindow(args[1]) : 0;
  } else if (first[0] == '-') {
    // No game's name starts with a dash: an option we do not know.
    request.Mode = TStartMode::UsageError;
    request.Error = "unknown option " + args[0];
  } else {
    request.Mode = TStartMode::Run;
    request.Game = GameNameFromArgument(args[0]);
    request.CopyScr = copyScr;
  }
  return request;
}

// The window of a hack: the id given, else the daemon's variable, else root.
void SetHackWindow(TStartRequest& request, const std::string* givenId,
                   const std::string& screensaverWindow) {
  request.Mode = TStartMode::Hack;
  request.CopyScr = false;
  // A given id wins over screensaverWindow even when it is empty, and an empty screensaverWindow
  // counts as unset.
  const std::string* id = givenId ? givenId : screensaverWindow.empty() ? nullptr : &screensaverWindow;
  if (!id) return;  // the root window
  request.HackWindow = ReadWindowId(*id);
  // ReadWindowId answers 0 for text that is no id, and 0 would otherwise mean the root window, so
  // it is reported instead; "--window-id 0x" therefore ends as NoWindow.
  if (request.HackWindow == 0) {
    request.Mode = TStartMode::NoWindow;
    request.Error = "not an X11 window id: \"" + *id + "\"";
  }
}

std::optional<int> ReadMode(const std::string& value) {
  // The mode is the matched index into kModeNames, the same index Arguments uses to spell it back;
  // case is ignored.
  for (int m = 0; m < int(std::size(kModeNames)); ++m)
    if (SameTextIgnoringCase(value, kModeNames[m])) return m;
  if (SameTextIgnoringCase(value, "art-attract")) return mode::ArtAttract;
  return std::nullopt;
}

std::optional<int> ReadMinutes(const std::string& value) {
  // Only one to three plain digits pass, so std::stoi can neither throw nor overflow and the
  // result lies in 1 to 999. "007" gives 7, while "0", "+5" and "1000" give nothing.
  if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int minutes = std::stoi(value);
  if (minutes < 1) return std::nullopt;
  return minutes;
}

// What the options of the line ask for, before the mode words are looked at.
struct TOptionScan {
  std::vector<std::string> Rest;  // the arguments that are no option of ours
  // Unset means no option asked for an action, and the leftover words decide.
  std::optional<TStartMode> Action;
  // The spelling used in messages; both window options record "--root".
  std::string ActionName;
  // Set by --root and by --window-id.
  bool Hack = false;
  std::optional<std::string> WindowId;
  // Accepted only together with --add-to-xscreensaver.
  bool Select = false;
  std::string Error;  // the first fault; decides when it comes before help
};

void TakeAction(TOptionScan& scan, TStartMode action, const std::string& name) {
  // Only the first clash is reported, and only when no earlier fault is recorded; the later action
  // still replaces the earlier one. Repeating an action, or giving --root with --window-id, is no
  // clash.
  if (scan.Action && *scan.Action != action && scan.Error.empty())
    scan.Error = scan.ActionName + " and " + name + " do not go together";
  scan.Action = action;
  scan.ActionName = name;
}

// Takes one option of ours with its value; true when it decides the whole
// line at once (help, version).
bool TakeOption(const TLongOption& option, const std::string& value, TOptionScan& scan, TStartRequest& request) {
  // Builds the message for a bad value from option.Value, which names what the option takes and is
  // null for options that take none.
  std::string bad = "invalid ";
  bad += option.Value ? option.Value : "";
  for (const char* part : {" for --", option.Name, ": \"", value.c_str(), "\""}) bad += part;
  switch (option.Id) {
    case TOptionId::Help:
    case TOptionId::Version:
      // Help and version win over whatever follows, as they do elsewhere.
      if (!scan.Error.empty()) break;
      request.Mode = option.Id == TOptionId::Help ? TStartMode::Help : TStartMode::Version;
      return true;
    case TOptionId::Root:
      scan.Hack = true;
      TakeAction(scan, TStartMode::Hack, "--root");
      break;
    case TOptionId::WindowId:
      scan.Hack = true;
      scan.WindowId = value;
      TakeAction(scan, TStartMode::Hack, "--root");
      break;
    case TOptionId::Fps:
      break;  // the daemon's frame counter: nothing of ours to count
    case TOptionId::Settings:
      TakeAction(scan, TStartMode::Settings, "--settings");
      break;
    case TOptionId::AddToXScreenSaver:
      TakeAction(scan, TStartMode::AddToXScreenSaver, kAddToXScreenSaverOption);
      break;
    case TOptionId::Select:
      scan.Select = true;
      break;
    case TOptionId::Idle:
    case TOptionId::IdleSeconds: {
      // The X server keeps its screen-saver timeout in 16 bits of seconds.
      std::optional<int> n = ReadMinutes(value);
      // --idle 600 fails the 546-minute cap, and --idle 5 gives 300 seconds. --idle-seconds is
      // held only to ReadMinutes' 1 to 999.
      if (n && option.Id == TOptionId::Idle && *n > kMaxIdleMinutes) n.reset();
      if (!n && scan.Error.empty())
        scan.Error = bad + (option.Id == TOptionId::Idle ? " (1 to " + std::to_string(kMaxIdleMinutes) + ")" : "");
      // A bad value leaves 0 seconds, but Error is then set, so the line ends as a usage error.
      request.IdleSeconds = n.value_or(0) * (option.Id == TOptionId::Idle ? 60 : 1);
      TakeAction(scan, TStartMode::Idle, "--idle");
      break;
    }
    case TOptionId::Mode:
      // When an option is repeated, the last value wins, while the fault kept is the first.
      request.Overrides.Mode = ReadMode(value);
      if (!request.Overrides.Mode && scan.Error.empty())
        scan.Error = bad + " (attract, playback, art or art+attract)";
      break;
    case TOptionId::Minutes:
      request.Overrides.Minutes = ReadMinutes(value);
      if (!request.Overrides.Minutes && scan.Error.empty()) scan.Error = bad + " (1 to 999)";
      break;
    case TOptionId::Loading:
    case TOptionId::NoLoading:
      // The later of --loading and --no-loading wins.
      request.Overrides.Loading = option.Id == TOptionId::Loading;
      break;
    case TOptionId::Sound:
    case TOptionId::NoSound:
      request.Overrides.Sound = option.Id == TOptionId::Sound;
      break;
  }
  return false;
}

}  // namespace

void TRunOverrides::ApplyTo(TRunOptions& options) const {
  // Only the options given replace the file's values; Minutes goes back as decimal text.
  if (Mode) options.FunctionRadio = *Mode;
  if (Minutes) options.SwitchEdit = std::to_string(*Minutes);
  if (Loading) options.LoadingCheck = *Loading;
  if (Sound) options.SoundCheck = *Sound;
}

std::vector<std::string> TRunOverrides::Arguments() const {
  std::vector<std::string> args;
  // The order is fixed: Mode 2, Minutes 5 and Sound false give "--mode", kModeNames[2],
  // "--minutes", "5", "--no-sound", which DispatchCommandLine reads back as the same overrides.
  if (Mode) args.insert(args.end(), {"--mode", kModeNames[*Mode]});
  if (Minutes) args.insert(args.end(), {"--minutes", std::to_string(*Minutes)});
  if (Loading) args.push_back(*Loading ? "--loading" : "--no-loading");
  if (Sound) args.push_back(*Sound ? "--sound" : "--no-sound");
  return args;
}

TStartRequest DispatchCommandLine(const std::vector<std::string>& args,
                                  const std::string& screensaverWindow) {
  TStartRequest request;
  TOptionScan scan;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Other one-dash words such as "-S" or "-x" go to Rest, where UsualDispatch takes the mode
    // forms and reports the rest as unknown options.
    const bool isOption = arg.rfind("--", 0) == 0 || arg == "-root" || arg == "-window-id" ||
                          arg == "-fps" || arg == "-h" || arg == "-help";
    if (!isOption) {
      scan.Rest.push_back(arg);
      continue;
    }
    // "--name=value" or "--name value"; the daemon's spellings have one dash.
    const size_t equals = arg.find('=');
    // Every option form has at least two characters, so arg[1] exists. "--minutes=5" gives the
    // name "minutes", and "-root" gives "root".
    const size_t dashes = arg[1] == '-' ? 2 : 1;
    const std::string name = arg.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
    const TLongOption* option = FindLongOption(name);
    if (!option) {
      // Only the part before '=' is quoted, so a value never appears in the message.
      if (scan.Error.empty()) scan.Error = "unknown option " + arg.substr(0, equals);
      continue;
    }
    std::string value;
    if (option->Value) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument becomes the value whatever it looks like, even when it starts with a
        // dash, and the scan skips over it.
        value = args[++i];
      } else {
        if (scan.Error.empty()) scan.Error = "option --" + name + " needs " + option->Value;
        continue;
      }
    } else if (equals != std::string::npos) {
      if (scan.Error.empty()) scan.Error = "option --" + name + " takes no value";
      continue;
    }
    // Only help and version return here, carrying whatever overrides were taken before them.
    if (TakeOption(*option, value, scan, request)) return request;
  }
  // A fault in the options outranks every check below, so the first fault found is the one
  // reported.
  if (!scan.Error.empty()) {
    request.Mode = TStartMode::UsageError;
    request.Error = scan.Error;
    return request;
  }

  const TStartMode action = scan.Action.value_or(TStartMode::Run);
  // --select with no action leaves the action at Run, so it fails here too.
  if (scan.Select && action != TStartMode::AddToXScreenSaver) {
    request.Mode = TStartMode::UsageError;
    request.Error = "--select goes with --add-to-xscreensaver";
    return request;
  }
  // A hack is exempt because its words may name a game.
  if (scan.Action && action != TStartMode::Hack && !scan.Rest.empty()) {
    // "--settings galaga": the word would be dropped without a word said.
    request.Mode = TStartMode::UsageError;
    request.Error = "unexpected argument \"" + scan.Rest[0] + "\" after " + scan.ActionName;
    return request;
  }
  if (scan.Action && action != TStartMode::Hack) {
    request.Mode = action;
    request.SelectInXScreenSaver = scan.Select;
  } else if (scan.Hack) {
    // What is left may still name one game ("--root galaga").
    const TStartRequest usual = UsualDispatch(scan.Rest);
    // "--root -x", for example, ends here as an unknown option.
    if (usual.Mode == TStartMode::UsageError) return usual;
    // Only a game is kept, so "--root /c" still runs as a hack in the window and drops the mode
    // word.
    if (usual.Mode == TStartMode::Run) request.Game = usual.Game;
    SetHackWindow(request, scan.WindowId ? &*scan.WindowId : nullptr, screensaverWindow);
  } else if (scan.Rest.empty() && request.Overrides.Any()) {
    // "nocturnesaver --mode art": options of a run ask for a run.
    request.Mode = TStartMode::Run;
    // Under the daemon this run becomes a hack in the daemon's window.
    if (!screensaverWindow.empty()) SetHackWindow(request, nullptr, screensaverWindow);
  } else {
    const TStartRequest usual = UsualDispatch(scan.Rest);
    request.Mode = usual.Mode;
    request.Game = usual.Game;
    request.CopyScr = usual.CopyScr;
    request.PreviewWindow = usual.PreviewWindow;
    request.Error = usual.Error;
    // With the variable set, no words or a game run as a hack, while /c and /p keep their modes
    // and a usage error stays one.
    const bool savesTheScreen = request.Mode == TStartMode::Run || scan.Rest.empty();
    if (!screensaverWindow.empty() && savesTheScreen) SetHackWindow(request, nullptr, screensaverWindow);
  }
  const bool runMode = request.Mode == TStartMode::Run || request.Mode == TStartMode::Hack ||
                       request.Mode == TStartMode::Idle;
  // "--mode art /c", for example, ends here. An existing usage error is not overwritten, so its
  // message stays.
  if (request.Overrides.Any() && !runMode && request.Mode != TStartMode::UsageError) {
    request.Mode = TStartMode::UsageError;
    request.Error = "--mode, --minutes, --loading and --sound only change a run of the saver";
  }
  if (request.Mode == TStartMode::UsageError) {
    // Nothing of a start that will not happen.
    TStartRequest failed;
    failed.Mode = TStartMode::UsageError;
    failed.Error = request.Error;
    return failed;
  }
  return request;
}

std::string ProgramFile() {
  std::error_code ec;
  // The non-throwing read_symlink returns an empty path on failure, so an unreadable link gives an
  // empty string.
  return fs::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace nocturne
