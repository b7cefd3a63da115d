// Feeds arbitrary arguments and an arbitrary $XSCREENSAVER_WINDOW to the
// command-line dispatch, the decision start-up acts on. Only the decision:
// nothing is installed, copied or shown.
//
// Input: the bytes split at NUL into arguments, as the kernel hands them
// over. A first piece "XSCREENSAVER_WINDOW=<value>" is not an argument but
// the variable's value, as the daemon sets it; without it the variable is
// unset.
//
// Oracle: every input picks one mode, and each field is set only in the
// modes that use it; a window id is read exactly when it is a whole decimal
// or 0x hex number of at most 32 bits (checked against std::from_chars).
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

using nocturne::TStartMode;

constexpr std::string_view kWindowVariable = "XSCREENSAVER_WINDOW=";

void Check(bool condition) {
  if (!condition) std::abort();
}

// What ReadWindowId must give, by other means.
uint64_t ExpectedWindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end || value > UINT32_MAX) return 0;
  return value;
}

bool IsWindowOption(const std::string& arg) {
  return arg == "--root" || arg == "-root" || arg == "--window-id" || arg == "-window-id" ||
         arg.rfind("--window-id=", 0) == 0;
}

void CheckRequest(const std::vector<std::string>& args, const std::string& variable,
                  const nocturne::TStartRequest& request) {
  const TStartMode mode = request.Mode;
  Check(mode == TStartMode::Run || mode == TStartMode::Settings || mode == TStartMode::Preview ||
        mode == TStartMode::Hack || mode == TStartMode::AddToXScreenSaver);
  Check((mode == TStartMode::AddToXScreenSaver) ==
        (!args.empty() && args[0] == nocturne::kAddToXScreenSaverOption));
  if (!request.Game.empty()) Check(mode == TStartMode::Run || mode == TStartMode::Hack);
  if (request.CopyScr) Check(mode == TStartMode::Run || mode == TStartMode::Settings);
  if (request.PreviewWindow != 0) Check(mode == TStartMode::Preview);
  Check(request.PreviewWindow <= UINT32_MAX);
  if (mode != TStartMode::Hack) {
    Check(request.HackWindow == 0 && request.Error.empty());
    return;
  }
  Check(request.HackWindow <= UINT32_MAX);
  if (request.HackWindow != 0) Check(request.Error.empty());
  // A window option or the variable made it a hack; the root window only
  // when no id was given by either.
  bool option = false, idOption = false;
  for (const std::string& arg : args) {
    option = option || IsWindowOption(arg);
    idOption = idOption || (IsWindowOption(arg) && arg != "--root" && arg != "-root");
  }
  Check(option || !variable.empty());
  if (request.HackWindow == 0 && request.Error.empty()) Check(!idOption && variable.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += char(data[i]);
    }
  }
  if (size) pieces.push_back(piece);

  std::string variable;
  std::vector<std::string> args = pieces;
  if (!args.empty() && args[0].rfind(kWindowVariable, 0) == 0) {
    variable = args[0].substr(kWindowVariable.size());
    args.erase(args.begin());
  }

  const nocturne::TStartRequest request = nocturne::DispatchCommandLine(args, variable);
  CheckRequest(args, variable, request);
  for (const std::string& text : pieces) Check(nocturne::ReadWindowId(text) == ExpectedWindowId(text));
  Check(nocturne::ReadWindowId(variable) == ExpectedWindowId(variable));
  if (!args.empty()) nocturne::GameNameFromArgument(args[0]);
  return 0;
}
