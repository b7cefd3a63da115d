#include "app/command_line.h"

#include <climits>
#include <filesystem>

#include "settings/text_rules.h"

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

TStartRequest DispatchCommandLine(const std::vector<std::string>& args) {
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
