#include "app/command_line.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "base/text_rules.h"

namespace nocturne {

namespace fs = std::filesystem;

bool MatchesSet(std::string_view arg, std::initializer_list<std::string_view> members) {
  for (std::string_view member : members) {
    const std::string m = TrimBlanks(member);
    if (m.empty() || member.size() > arg.size()) continue;
    // The first n characters of the argument, n being the member's length.
    if (SameTextIgnoringCase(TrimBlanks(arg.substr(0, member.size())), m)) return true;
  }
  return false;
}

std::string GameNameFromArgument(const std::string& arg) {
  const size_t slash = arg.find('/');
  const size_t dot = arg.find('.', slash == std::string::npos ? 0 : slash);
  return dot == std::string::npos ? arg : arg.substr(0, dot);
}

uint64_t ReadPreviewWindow(std::string_view arg) {
  const std::string s = WithoutBlanks(arg);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + uint64_t(s[i] - '0');
    if (value > UINT32_MAX) return 0;  // X11 ids are 32-bit
  }
  return negative ? 0 : value;
}

uint64_t ReadWindowId(std::string_view text) {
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
    if (value > UINT32_MAX) return 0;  // X11 ids are 32-bit
  }
  return value;
}

namespace {

TStartRequest UsualDispatch(const std::vector<std::string>& args) {
  TStartRequest request;
  const std::string first = args.empty() ? std::string() : UpperCase(args[0]);
  const bool copyScr = args.size() >= 2 && MatchesSet(args[1], {"/copyscr"});
  if (!args.empty() && MatchesSet(first, {"/S", "-S", "S"})) {
    request.Mode = TStartMode::Run;
    request.CopyScr = copyScr;
  } else if (args.empty() || MatchesSet(first, {"/C", "-C", "C"})) {
    request.Mode = TStartMode::Settings;
    request.CopyScr = copyScr;
  } else if (MatchesSet(first, {"/P", "-P", "P"})) {
    request.Mode = TStartMode::Preview;
    request.PreviewWindow = args.size() >= 2 ? ReadPreviewWindow(args[1]) : 0;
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
  const std::string* id = givenId ? givenId : screensaverWindow.empty() ? nullptr : &screensaverWindow;
  if (!id) return;  // the root window
  request.HackWindow = ReadWindowId(*id);
  if (request.HackWindow == 0) request.Error = "not an X11 window id: \"" + *id + "\"";
}

}  // namespace

TStartRequest DispatchCommandLine(const std::vector<std::string>& args,
                                  const std::string& screensaverWindow) {
  if (!args.empty() && args[0] == kAddToXScreenSaverOption) {
    TStartRequest request;
    request.Mode = TStartMode::AddToXScreenSaver;
    return request;
  }
  bool hack = false;
  std::optional<std::string> windowId;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--root" || arg == "-root") {
      hack = true;
    } else if (arg == "--window-id" || arg == "-window-id") {
      hack = true;
      windowId = i + 1 < args.size() ? args[++i] : std::string();
    } else if (arg.rfind("--window-id=", 0) == 0) {
      hack = true;
      windowId = arg.substr(12);
    } else {
      rest.push_back(arg);
    }
  }
  if (hack) {
    // What is left may still name one game ("--root galaga").
    const TStartRequest usual = UsualDispatch(rest);
    TStartRequest request;
    if (usual.Mode == TStartMode::Run) request.Game = usual.Game;
    SetHackWindow(request, windowId ? &*windowId : nullptr, screensaverWindow);
    return request;
  }
  TStartRequest request = UsualDispatch(args);
  const bool savesTheScreen = request.Mode == TStartMode::Run || args.empty();
  if (!screensaverWindow.empty() && savesTheScreen) SetHackWindow(request, nullptr, screensaverWindow);
  return request;
}

bool CopyProgramFile(const std::string& programFile, const std::string& target,
                     const std::function<void(const std::string&)>& report) {
  std::error_code ec;
  fs::remove(target, ec);  // no backup is kept, and a failure here is not reported
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  ec.clear();
  if (fs::copy_file(programFile, target, fs::copy_options::overwrite_existing, ec)) return true;
  if (report) report("Fout in " + target + " bij kopieren van " + programFile + ": " + ec.message());
  return false;
}

std::string ProgramFile() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace nocturne
