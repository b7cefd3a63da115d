// The files that tell the desktop how to start us, checked against the
// options the program takes: an option a file passes that --help does not
// list, or that the command line refuses, would break that starter.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/usage.h"

namespace nocturne {
namespace {

std::string Read(const std::string& path) {
  // An unopenable file gives an empty string, which the tests catch with their empty checks or
  // with a count of zero matching lines.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits on any whitespace and knows nothing of quoting, so a quoted argument holding a space
// would arrive as two words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Every option word of args is one --help lists, and the whole line is taken.
void ExpectKnown(const std::vector<std::string>& args, const std::string& env, TStartMode mode) {
  // Option lines are matched as two spaces, the name, then one space, so "--min" cannot pass by
  // sitting inside "--minutes".
  const std::string help = UsageText("", "");
  std::string shown;
  for (const auto& a : args) shown += " " + a;
  SCOPED_TRACE(shown);
  for (const std::string& word : args) {
    // Only words starting with "--" are checked against the help; values such as "1" or
    // Windows-style words such as "/s" are skipped here and left to the dispatch below.
    if (word.rfind("--", 0) != 0) continue;
    // "--mode=fast" gives "--mode"; with no '=', find returns npos and substr keeps the whole
    // word.
    const std::string name = word.substr(0, word.find('='));
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name << " is not in --help";
  }
  // An empty Error means the whole line was accepted; the mode then shows which start the line
  // leads to.
  const TStartRequest r = DispatchCommandLine(args, env);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Mode, mode);
}

TEST(DesktopFiles, TheXScreenSaverSettingsPassOnlyOptionsWeTake) {
  const std::string xml = Read(NS_SOURCE_DIR "/desktop/nocturnesaver.xml");
  ASSERT_FALSE(xml.empty());
  int found = 0;
  // Every arg="...", arg-set="..." and arg-unset="..." attribute.
  for (size_t at = xml.find(" arg"); at != std::string::npos; at = xml.find(" arg", at + 1)) {
    const size_t quote = xml.find("=\"", at);
    // The name runs from after the space up to the '="', e.g. " arg-set=\"--fps\"" gives
    // "arg-set".
    const std::string name = xml.substr(at + 1, quote - at - 1);
    if (name != "arg" && name != "arg-set" && name != "arg-unset") continue;
    std::string value = xml.substr(quote + 2, xml.find('"', quote + 2) - quote - 2);
    // A number's value goes where % stands.
    for (size_t pct; (pct = value.find('%')) != std::string::npos;) value.replace(pct, 1, "1");
    // Each attribute is checked on its own, after "--root" and with the window id as environment,
    // and must lead to Hack mode.
    std::vector<std::string> args = {"--root"};
    for (const auto& w : Words(value)) args.push_back(w);
    ExpectKnown(args, "0x2a00007", TStartMode::Hack);
    ++found;
  }
  // More than one match shows the scan really found the attributes rather than passing on an empty
  // loop.
  EXPECT_GT(found, 1);
  EXPECT_NE(xml.find("_label=\"Nocturne ScreenSaver\""), std::string::npos);
}

TEST(DesktopFiles, EveryStarterRunsALineWeTake) {
  const struct {
    const char* file;
    const char* key;
    const char* env;  // what the starter sets
    TStartMode mode;
  } cases[] = {
      {"nocturnesaver-theme.desktop", "Exec=", "0x2a00007", TStartMode::Hack},
      {"nocturnesaver-settings.desktop", "Exec=", "", TStartMode::Settings},
      {"nocturnesaver-idle.desktop", "Exec=", "", TStartMode::Idle},
      {"nocturnesaver-idle.service", "ExecStart=", "", TStartMode::Idle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::istringstream in(Read(std::string(NS_SOURCE_DIR "/desktop/") + c.file));
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
      // A prefix test, so a "TryExec=" line is not taken for "Exec=".
      if (line.rfind(c.key, 0) != 0) continue;
      std::vector<std::string> words = Words(line.substr(std::string(c.key).size()));
      ASSERT_FALSE(words.empty());
      // The first word is the program, given either by a path or by its bare name; it is dropped
      // before the options are checked.
      EXPECT_TRUE(words[0].ends_with("/nocturnesaver") || words[0] == "nocturnesaver") << words[0];
      words.erase(words.begin());
      ExpectKnown(words, c.env, c.mode);
      ++lines;
    }
    // Exactly one start line per file; a missing file reads as empty and fails here with zero.
    EXPECT_EQ(lines, 1);
  }
}

TEST(DesktopFiles, TheManPageDocumentsEveryListedOption) {
  const std::string page = Read(NS_SOURCE_DIR "/desktop/nocturnesaver.6");
  ASSERT_FALSE(page.empty());
  for (const TLongOption& option : LongOptions()) {
    // Options without help text are not required in the manual page.
    if (!option.Help) continue;
    std::string name = std::string("\\-\\-") + option.Name;
    // Roff writes each hyphen as "\-". The search starts at 4, past the leading "\-\-", and skips
    // 2 after each replacement. For example, "\-\-a-b" becomes "\-\-a\-b", and the next search
    // starts at 7.
    for (size_t at = 4; (at = name.find('-', at)) != std::string::npos; at += 2) name.replace(at, 1, "\\-");
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  for (const char* key : {"PATHEDIT", "ARTPATHEDIT", "PARAMETEREDIT", "FUNCTIONRADIO", "SWITCHEDIT", "SOUNDCHECK", "LOADINGCHECK",
                          "FILTERRADIO", "GAMEINI", "RIZAVIRCHECKBOX", "NOCTURNESAVER.INI", "mamelog.txt"})
    EXPECT_NE(page.find(key), std::string::npos) << key;
}

// The program itself, with no display and nothing of the user's: what a
// terminal user sees first.
struct TRun {
  int Status = -1;
  std::string Out, Err;
};

TRun RunProgram(const std::string& args) {
  const std::string dir = ::testing::TempDir();
  // env -i empties the environment (no DISPLAY, no HOME) except for the leak check being switched
  // off. The args are pasted unquoted, so the shell splits them into words.
  const std::string command = "env -i ASAN_OPTIONS=detect_leaks=0 " NS_BINARY_DIR "/src/nocturnesaver " + args +
                              " >" + dir + "/ns-out.txt 2>" + dir + "/ns-err.txt";
  TRun run;
  const int status = std::system(command.c_str());
  // Death by a signal reads as -1, which matches no expected status.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = Read(dir + "/ns-out.txt");
  run.Err = Read(dir + "/ns-err.txt");
  return run;
}

TEST(ProgramWithoutDisplay, AnswersHelpVersionAndUnknownOptions) {
  const struct {
    const char* args;
    int status;
    const char* outStart;  // "" : nothing on standard output
    const char* errStart;
  } cases[] = {
      {"--help", 0, "Usage: nocturnesaver ", ""},
      {"-h", 0, "Usage: nocturnesaver ", ""},
      {"--version", 0, "nocturnesaver " NS_VERSION "\n", ""},
      {"--bogus", 2, "", "nocturnesaver: unknown option --bogus\nTry 'nocturnesaver --help'"},
      {"--root --fps --mode banana", 2, "", "nocturnesaver: invalid MODE for --mode: \"banana\""},
      {"/s --minutes", 2, "", "nocturnesaver: option --minutes needs N\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.Status, c.status);
    // A prefix test: an empty outStart always matches, so the check below demands empty output
    // outright.
    EXPECT_EQ(run.Out.rfind(c.outStart, 0), 0u) << run.Out;
    if (!*c.outStart) {
      EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(run.Err.rfind(c.errStart, 0), 0u) << run.Err;
    if (!*c.errStart) {
      EXPECT_EQ(run.Err, "");
    }
  }
  // The places in the help are this user's: HOME decides them for an installed copy.
  const TRun help = RunProgram("--help");
  EXPECT_NE(help.Out.find("NOCTURNESAVER.INI"), std::string::npos);
  EXPECT_NE(help.Out.find("mamelog.txt"), std::string::npos);
  for (const TLongOption& option : LongOptions()) {
    if (option.Help) {
      EXPECT_NE(help.Out.find(std::string("--") + option.Name), std::string::npos) << option.Name;
    }
  }
}

}  // namespace
}  // namespace nocturne
