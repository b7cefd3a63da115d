// The emulator's command line: shell-word splitting of the extra parameters,
// reading the probe's answer, and the adapted options.
#include "runs/emulator_command.h"

#include <gtest/gtest.h>

#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

using Words = std::vector<std::string>;

// SplitShellWords follows shell quoting but expands and runs nothing. Single quotes keep
// everything literal, and inside double quotes a backslash escapes a quote or a dollar. Outside
// quotes a backslash escapes the next character, including a blank. Operators, substitutions and
// globs come through as plain words. Adjacent quoted pieces join into one word, and empty quotes
// give empty words. An unterminated quote takes the rest of the text, and a lone trailing
// backslash is dropped.
TEST(SplitShellWords, QuotesAndEscapesWithoutExpansion) {
  const std::pair<const char*, Words> cases[] = {
      {"", {}},
      {"   ", {}},
      {" -a  -b\t-c ", {"-a", "-b", "-c"}},
      {R"(-state "my save")", {"-state", "my save"}},
      {R"('single $(not run)' "dq \"inner\" \$HOME")", {"single $(not run)", R"(dq "inner" $HOME)"}},
      {R"(a\ b \"c)", {"a b", "\"c"}},
      {R"(x; rm -rf / && $(reboot) `id` *)", {"x;", "rm", "-rf", "/", "&&", "$(reboot)", "`id`", "*"}},
      {R"("" '')", {"", ""}},
      {R"(pre"mid"'end')", {"premidend"}},
      {R"("unterminated quote)", {"unterminated quote"}},
      {R"(trailing\)", {"trailing"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(SplitShellWords(text), words) << text;
}

// ParseUsage records only options that begin a line. Answered is false both for empty text and for
// output with no such line, such as a crash message.
TEST(ParseUsage, ReadsTheOptionsThatStartALine) {
  const TKnownOptions known = ParseUsage(kModernUsage);
  EXPECT_TRUE(known.Answered);
  for (const char* o : {"-rompath", "-input_directory", "-playback", "-skip_gameinfo", "-sound"})
    EXPECT_TRUE(known.Knows(o)) << o;
  // The modern usage lacks -nosound and -skip_disclaimer, and "mame" without a leading dash never
  // counts as an option.
  EXPECT_FALSE(known.Knows("-nosound"));
  EXPECT_FALSE(known.Knows("-skip_disclaimer"));
  EXPECT_FALSE(known.Knows("mame"));
  EXPECT_FALSE(ParseUsage("").Answered);
  EXPECT_FALSE(ParseUsage("Segmentation fault\n -- \n").Answered);
}

// Each case parses a usage text and composes the command for sf2. The game always comes first,
// followed only by options the usage names. With sound off, -nosound is used where known, else
// "-sound none"; sound on adds nothing. The input file goes after -playback by its bare name, its
// folder follows -input_directory only when that option is known, and without -playback the input
// is dropped. -rompath gets the ROM folder when known.
TEST(ComposeEmulatorCommand, AdaptsEachOptionToWhatIsKnown) {
  struct Case {
    const char* name;
    const char* usage;
    bool sound;
    bool input;
    Words args;
  };
  const Case cases[] = {
      {"old emulator knows -nosound and -skip_disclaimer",
       "-playback x\n-skip_disclaimer x\n-skip_gameinfo x\n-nosound x\n", false, true,
       {"sf2", "-playback", "sf2.INP", "-skip_disclaimer", "-skip_gameinfo", "-nosound"}},
      {"only -sound known", "-sound x\n", false, false, {"sf2", "-sound", "none"}},
      {"sound on leaves sound alone", "-sound x\n", true, false, {"sf2"}},
      {"no playback option: the input file is dropped", "-rompath x\n", true, true,
       {"sf2", "-rompath", "/emu/roms/"}},
      {"playback and its folder", "-playback x\n-input_directory x\n", true, true,
       {"sf2", "-playback", "sf2.INP", "-input_directory", "/emu/INP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLaunchParts parts;
    parts.Game = "sf2";
    parts.Sound = c.sound;
    parts.RomFolder = "/emu/roms/";
    if (c.input) parts.InputFile = "/emu/INP/sf2.INP";
    const TEmulatorCommand command = ComposeEmulatorCommand(parts, ParseUsage(c.usage));
    EXPECT_EQ(command.Arguments, c.args);
    // Playback is expected to be true exactly when an input file was given and the usage mentions
    // -playback.
    EXPECT_EQ(command.Playback, c.input && std::string(c.usage).find("-playback") != std::string::npos);
  }
}

// The probe keeps one answer per executable, even a missing one. The second For on /emu/mame
// launches nothing, so only two probes are recorded, and the second runs in the working folder
// passed to For.
TEST(EmulatorProbe, AsksEachExecutableOnce) {
  TFakeEventLoop loop;
  TFakeLauncher launcher(loop);
  launcher.Usage = std::nullopt;  // does not answer: the classic command line
  TEmulatorProbe probe(launcher);
  EXPECT_FALSE(probe.For("/emu/mame", "/emu/").Answered);
  EXPECT_FALSE(probe.For("/emu/mame", "/emu/").Answered);
  launcher.Usage = kModernUsage;
  EXPECT_TRUE(probe.For("/other/mame", "/other/").Answered);
  ASSERT_EQ(launcher.Probes.size(), 2u);
  EXPECT_EQ(launcher.Probes[1].WorkingDir, "/other/");
}

}  // namespace
}  // namespace nocturne::test
