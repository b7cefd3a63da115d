/*
 * Turns a chosen game and the launch settings into the emulator's argument list, shaped by what
 * the executable reports about itself. TEmulatorProbe runs the executable with -showusage, and
 * with -showconfig when asked, then caches each parsed answer per executable path.
 * ComposeEmulatorCommand uses the classic arguments when the probe got no answer and otherwise
 * adds only options the executable knows. After a launch, FindRefusedOptions reads the output for
 * "unknown option" lines, Refuse records them in the cache, and WithoutOptions rebuilds the
 * command without them.
 */
#include "runs/emulator_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <future>
#include <string_view>
#include <sstream>
#include <system_error>

#include "base/text_rules.h"

namespace nocturne {

// Only lines whose first non-blank character is '-' count, and the name runs over letters, digits
// and '_': "  -rompath <path>" yields "-rompath", and a lone "-" yields nothing.
TKnownOptions ParseUsage(const std::string& usage) {
  TKnownOptions known;
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '-') continue;
    size_t end = start + 1;
    while (end < line.size() && (std::isalnum((unsigned char)line[end]) || line[end] == '_')) ++end;
    if (end > start + 1) known.Names.insert(line.substr(start, end - start));
  }
  known.Answered = !known.Names.empty();
  return known;
}

const TKnownOptions& TEmulatorProbe::For(const std::string& executable,
                                         const std::string& workingDir) {
  // The cache is keyed by executable only, so a different workingDir on a later call returns the
  // same answer.
  auto it = Cache.find(executable);
  if (it != Cache.end()) return it->second;
  TKnownOptions known;
  // A failed or timed-out run leaves Answered false, and that answer is cached too, so the
  // executable is not asked again.
  if (auto usage = Launcher.RunForOutput({executable, {"-showusage"}, workingDir}, Timeout, kAnswerQuietMs))
    known = ParseUsage(*usage);
  return Cache.emplace(executable, std::move(known)).first->second;
}

TEmulatorConfig TEmulatorProbe::AskConfig(const std::string& executable, const std::string& workingDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Without a regular file, nothing is run.
  if (!fs::is_regular_file(executable, ec)) return {false, {}, {}, "the emulator was not found"};
  const auto output = Launcher.RunForOutput({executable, {"-showconfig"}, workingDir}, Timeout, kAnswerQuietMs);
  if (!output)
    return {false, {}, {}, "no answer within " + std::to_string(Timeout) + " ms, or it could not start"};
  return ParseShowConfig(*output);
}

const TEmulatorConfig& TEmulatorProbe::ConfigFor(const std::string& executable,
                                                 const std::string& workingDir) {
  auto it = Configs.find(executable);
  if (it != Configs.end()) return it->second;
  TEmulatorConfig config;
  // With options already cached, only the configuration is asked; otherwise For runs on this
  // thread while AskConfig runs on another, and asked.get() waits for it before the captured
  // references leave scope.
  if (Cache.count(executable)) {
    config = AskConfig(executable, workingDir);
  } else {
    // Beside the options probe, which the launch needs anyway.
    auto asked = std::async(std::launch::async, [&] { return AskConfig(executable, workingDir); });
    For(executable, workingDir);
    config = asked.get();
  }
  return Configs.emplace(executable, std::move(config)).first->second;
}

void TEmulatorProbe::Refuse(const std::string& executable, const std::vector<std::string>& options) {
  // operator[] creates the entry when none exists; that entry has Answered false, and For later
  // returns it from the cache without probing.
  Cache[executable].Refused.insert(options.begin(), options.end());
}

TRefusal FindRefusedOptions(const std::string& output) {
  static constexpr std::string_view kMark = "unknown option";
  TRefusal refusal;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Drops the CR of CRLF output so it does not end up in the logged line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string lower = line;
    for (char& c : lower) c = char(std::tolower((unsigned char)c));
    // tolower keeps the length, so the offset found in the lowered copy also points into the
    // original line.
    const size_t mark = lower.find(kMark);
    if (mark == std::string::npos) continue;
    // The option follows the mark: "unknown option: -x", "unknown option -x", "unknown option '-x'".
    size_t start = line.find('-', mark + kMark.size());
    if (start == std::string::npos) continue;
    size_t end = start + 1;
    while (end < line.size() && (std::isalnum((unsigned char)line[end]) || line[end] == '_' || line[end] == '-')) ++end;
    if (end == start + 1) continue;
    refusal.Options.push_back(line.substr(start, end - start));
    refusal.Lines.push_back(TrimBlanks(line));
  }
  return refusal;
}

TEmulatorCommand WithoutOptions(const TEmulatorCommand& command, const std::vector<std::string>& options) {
  auto refused = [&](const std::string& word) {
    return std::find(options.begin(), options.end(), word) != options.end();
  };
  TEmulatorCommand result = command;
  // Only whole words equal to a refused option are removed.
  std::erase_if(result.Arguments, refused);
  std::vector<std::string> words;
  std::istringstream text(command.LogText);
  // The log text is split again on whitespace, so runs of blanks collapse to single spaces when
  // joined.
  for (std::string word; text >> word;)
    if (!refused(word)) words.push_back(word);
  result.LogText = JoinText(words, " ");
  return result;
}

TEmulatorCommand ComposeEmulatorCommand(const TLaunchParts& parts, const TKnownOptions& known) {
  TEmulatorCommand command;
  const std::vector<std::string> extra = SplitShellWords(parts.ExtraParameters);
  std::vector<std::string>& args = command.Arguments;
  // The game is always the first argument.
  args.push_back(parts.Game);

  if (!known.Answered) {
    // The classic command line, word for word.
    if (parts.InputFile) {
      // The classic form names the game, not the input file found.
      args.insert(args.end(), {"-playback", parts.Game});
      command.Playback = true;
    }
    // In the classic form the probe said nothing, so only options refused at an earlier launch are
    // held back.
    for (const char* option : {"-skip_disclaimer", "-skip_gameinfo"})
      if (!known.Refused.count(option)) args.push_back(option);
    if (!parts.Sound && !known.Refused.count("-nosound")) args.push_back("-nosound");
  } else {
    if (parts.InputFile && known.Knows("-playback")) {
      // Today's emulator wants the file's own name and looks in its input folder.
      const std::filesystem::path file(*parts.InputFile);
      args.insert(args.end(), {"-playback", file.filename().string()});
      // "/home/u/inp/sf2.inp" gives "-playback sf2.inp -input_directory /home/u/inp".
      if (known.Knows("-input_directory"))
        args.insert(args.end(), {"-input_directory", file.parent_path().string()});
      command.Playback = true;
    }
    for (const char* option : {"-skip_disclaimer", "-skip_gameinfo"})
      if (known.Knows(option)) args.push_back(option);
    if (!parts.Sound) {
      if (known.Knows("-nosound"))
        args.push_back("-nosound");
      else if (known.Knows("-sound"))
        args.insert(args.end(), {"-sound", "none"});
    }
    // Added only when the saver passes its own ROM folder and the emulator lists -rompath.
    if (parts.PassRomPath && !parts.RomFolder.empty() && known.Knows("-rompath"))
      args.insert(args.end(), {"-rompath", parts.RomFolder});
  }

  // Built before the extra words are appended and shows them as typed; TrimBlanks removes the
  // trailing space when there are none.
  command.LogText = TrimBlanks(JoinText(args, " ") + " " + parts.ExtraParameters);
  // The user's extra words come last, after every composed option.
  args.insert(args.end(), extra.begin(), extra.end());
  return command;
}

std::vector<std::string> SplitShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      // Setting inWord here makes '' produce an empty word.
      inWord = true;
      const size_t close = text.find('\'', i + 1);
      // An unclosed single quote takes the rest of the text, with no escapes inside.
      const size_t stop = close == std::string::npos ? text.size() : close;
      word.append(text, i + 1, stop - i - 1);
      // Leaves i on the closing quote, which the loop's ++i then skips.
      i = stop;
    } else if (c == '"') {
      inWord = true;
      // The loop stops on the closing quote, which the outer ++i skips; an unclosed quote runs to
      // the end.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Inside double quotes a backslash only escapes these.
        if (text[i] == '\\' && i + 1 < text.size() &&
            std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
          ++i;
        word += text[i];
      }
    } else if (c == '\\') {
      inWord = true;
      // A backslash at the very end is dropped.
      if (i + 1 < text.size()) word += text[++i];
    } else {
      inWord = true;
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace nocturne
