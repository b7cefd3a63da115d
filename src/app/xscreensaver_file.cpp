#include "app/xscreensaver_file.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// A line with its end ("\n", or "" for an unterminated last line).
struct TLine {
  std::string Text;
  std::string End;
};

std::vector<TLine> SplitKeepingEnds(const std::string& text) {
  std::vector<TLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    lines.push_back({text.substr(start, end - start), "\n"});
    start = end + 1;
  }
  return lines;
}

bool ContinuesOnNextLine(const std::string& line) { return !line.empty() && line.back() == '\\'; }

// The lines [first, last] of the resource that starts at first.
size_t BlockEnd(const std::vector<TLine>& lines, size_t first) {
  size_t last = first;
  while (ContinuesOnNextLine(lines[last].Text) && last + 1 < lines.size()) ++last;
  return last;
}

// True when line opens the resource: blanks, one of the names, blanks, ":".
bool OpensResource(const std::string& line, std::initializer_list<std::string_view> names) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const std::string_view text = std::string_view(line).substr(start);
  for (std::string_view name : names) {
    if (text.substr(0, name.size()) != name) continue;
    const size_t colon = text.find_first_not_of(" \t", name.size());
    if (colon != std::string_view::npos && text[colon] == ':') return true;
  }
  return false;
}

// Index of the first line that opens one of the names, or npos.
size_t FindResource(const std::vector<TLine>& lines, std::initializer_list<std::string_view> names) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (OpensResource(lines[i].Text, names)) return i;
    if (ContinuesOnNextLine(lines[i].Text)) i = BlockEnd(lines, i);
  }
  return std::string::npos;
}

// An entry runs nocturnesaver: the word stands alone or ends a path.
bool RunsUs(const std::vector<TLine>& lines, size_t first, size_t last) {
  constexpr std::string_view kWord = "nocturnesaver";
  for (size_t i = first; i <= last; ++i) {
    const std::string& text = lines[i].Text;
    for (size_t at = text.find(kWord); at != std::string::npos; at = text.find(kWord, at + 1)) {
      const size_t after = at + kWord.size();
      const bool startsWord = at == 0 || std::string_view(" \t/:\"").find(text[at - 1]) != std::string_view::npos;
      const bool endsWord = after == text.size() || std::string_view(" \t\\").find(text[after]) != std::string_view::npos;
      if (startsWord && endsWord) return true;
    }
  }
  return false;
}

// The quoted name is what the daemon's list shows; without it the list
// would show the command's word, capitalised.
const std::string kEntryLine =
    std::string("\t\t\t\t\"") + kXScreenSaverLabel + "\" " + kXScreenSaverCommand + "\t\t    \\n\\";

// The "programs:" block with our entry first: the opening line is kept when
// it only opens the list, else its entries move to a line of their own.
std::string BlockWithUs(const std::vector<TLine>& lines, size_t first, size_t last,
                        const std::string& name) {
  std::string block;
  const std::string& opening = lines[first].Text;
  const size_t colon = opening.find(':');
  std::string rest = opening.substr(colon + 1);
  rest.erase(0, rest.find_first_not_of(" \t"));
  if (rest == "\\") {
    block += opening + lines[first].End;
  } else {
    block += name + ":\t\t\t\t\t\t\t\t      \\\n";
  }
  if (rest.empty()) {
    // An empty list: ours is the only entry, and ends the resource.
    block += kEntryLine.substr(0, kEntryLine.size() - 1) + "\n";
  } else {
    block += kEntryLine + "\n";
    if (rest != "\\") block += "\t\t\t\t" + rest + lines[first].End;
  }
  for (size_t i = first + 1; i <= last; ++i) block += lines[i].Text + lines[i].End;
  return block;
}

// The number of the first entry of the programs list that runs us, counted
// as the daemon counts "selected:" (every entry, disabled ones too); -1: none.
int OurIndex(const std::vector<TLine>& lines) {
  const size_t first = FindResource(lines, {"programs"});
  if (first == std::string::npos) return -1;
  const size_t last = BlockEnd(lines, first);
  std::string joined;
  for (size_t i = first; i <= last; ++i) {
    std::string text = lines[i].Text;
    if (ContinuesOnNextLine(text)) text.pop_back();
    joined += text + " ";
  }
  joined.erase(0, joined.find(':') + 1);
  int index = 0;
  size_t start = 0;
  while (start < joined.size()) {
    size_t end = joined.find("\\n", start);
    if (end == std::string::npos) end = joined.size();
    const std::string entry = joined.substr(start, end - start);
    if (entry.find_first_not_of(" \t") != std::string::npos) {
      if (RunsUs({{entry, ""}}, 0, 0)) return index;
      ++index;
    }
    start = end + 2;
  }
  return -1;
}

// The resource's line set to value, or added at the end.
std::string WithResource(const std::string& text, const std::string& name, const std::string& value) {
  std::vector<TLine> lines = SplitKeepingEnds(text);
  const std::string line = name + ":\t\t" + value;
  const size_t at = FindResource(lines, {name});
  std::string out;
  if (at == std::string::npos) {
    out = text;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + line + "\n";
  }
  const size_t last = BlockEnd(lines, at);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == at) out += line + (lines[last].End.empty() ? "" : "\n");
    if (i < at || i > last) out += lines[i].Text + lines[i].End;
  }
  return out;
}

}  // namespace

bool ProgramsListRunsUs(const std::string& userFile) {
  const std::vector<TLine> lines = SplitKeepingEnds(userFile);
  const size_t first = FindResource(lines, {"programs"});
  return first != std::string::npos && RunsUs(lines, first, BlockEnd(lines, first));
}

TProgramsEdit SelectOurs(const std::string& userFile) {
  const int index = OurIndex(SplitKeepingEnds(userFile));
  if (index < 0) return {userFile, false};
  const std::string text = WithResource(WithResource(userFile, "mode", "one"), "selected", std::to_string(index));
  return {text, text != userFile};
}

TProgramsEdit AddToProgramsList(const std::string& userFile, const std::string& appDefaults) {
  const std::vector<TLine> lines = SplitKeepingEnds(userFile);
  const size_t first = FindResource(lines, {"programs"});
  if (first != std::string::npos) {
    const size_t last = BlockEnd(lines, first);
    if (RunsUs(lines, first, last)) return {userFile, false};
    std::string text;
    for (size_t i = 0; i < first; ++i) text += lines[i].Text + lines[i].End;
    std::string block = BlockWithUs(lines, first, last, lines[first].Text.substr(0, lines[first].Text.find(':')));
    text += block;
    for (size_t i = last + 1; i < lines.size(); ++i) text += lines[i].Text + lines[i].End;
    return {text, true};
  }

  // No list of the user's: the daemon's defaults plus ours, at the end.
  std::string text = userFile;
  if (!text.empty() && text.back() != '\n') text += '\n';
  const std::vector<TLine> defaults = SplitKeepingEnds(appDefaults);
  const size_t from = FindResource(defaults, {"*programs", "XScreenSaver.programs", "XScreenSaver*programs"});
  if (from == std::string::npos) {
    text += "programs:\t\t\t\t\t\t\t\t      \\\n" + kEntryLine.substr(0, kEntryLine.size() - 1) + "\n";
    return {text, true};
  }
  const size_t to = BlockEnd(defaults, from);
  std::vector<TLine> list(defaults.begin() + long(from), defaults.begin() + long(to) + 1);
  list.front().Text.erase(0, list.front().Text.find("programs"));
  if (list.back().End.empty()) list.back().End = "\n";
  if (RunsUs(list, 0, list.size() - 1)) {
    for (const TLine& line : list) text += line.Text + line.End;
  } else {
    text += BlockWithUs(list, 0, list.size() - 1, "programs");
  }
  return {text, true};
}

std::string AddToXScreenSaverFile(const std::string& givenPath, const std::string& appDefaultsPath,
                                  bool select) {
  std::error_code ec;
  // Edit what a link points at, so the link (a dotfile manager's) stays.
  fs::path path = givenPath;
  if (fs::is_symlink(path, ec)) path = fs::weakly_canonical(path, ec);

  auto read = [](const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
  };
  std::string current, defaults;
  const bool exists = fs::exists(path, ec);
  if (exists && !read(path, current)) return "cannot read " + path.string();
  read(appDefaultsPath, defaults);  // none: our line alone

  TProgramsEdit edit = AddToProgramsList(current, defaults);
  if (select) {
    const TProgramsEdit selected = SelectOurs(edit.Text);
    edit = {selected.Text, edit.Changed || selected.Changed};
  }
  if (!edit.Changed) return "";

  // Built by appending: GCC 12 warns falsely (-Wrestrict) on the chained "+" in Release builds.
  std::string tempName = ".";
  tempName += path.filename().string();
  tempName += ".nocturnesaver-new";
  const fs::path temp = path.parent_path() / tempName;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << edit.Text;
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return "cannot write " + temp.string();
    }
  }
  if (exists) fs::permissions(temp, fs::status(path, ec).permissions(), ec);
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return "cannot replace " + path.string() + ": " + ec.message();
  }
  return "";
}

}  // namespace nocturne
