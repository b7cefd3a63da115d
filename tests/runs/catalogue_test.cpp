// BuildCatalogue on small ROM folders, the filters, the messages, and the
// name rules the launch relies on.
#include "runs/catalogue.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "runs/runs_fakes.h"

namespace nocturne::test {
namespace {

// Each case builds a fresh temporary cabinet: an emulator file "mame", a "roms" folder beside it,
// the case's folders inside, and its files written with the text "PK". BuildCatalogue must return
// exactly the expected names. A case expecting an empty catalogue must also show exactly one
// message; every other case shows none.
TEST(BuildCatalogue, ListsFoldersAndArchivesFilteredAndSortedCaseBlind) {
  struct Case {
    const char* name;
    std::vector<std::string> folders, files;
    // Filter is filter::All, Skip or Only, and list becomes options.GameIni. For example, Skip
    // with {"SF2"} over sf2 as both folder and archive, plus dkong, leaves "dkong", "sf2": one
    // copy is removed per entry, matched without case.
    int filter;
    std::vector<std::string> list;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"folders and archives, case-blind order", {"sf2"}, {"pacman.zip", "GALAGA.ZIP"}, filter::All, {},
       {"GALAGA", "pacman", "sf2"}},
      {"a set as folder and archive is listed twice", {"sf2"}, {"sf2.zip"}, filter::All, {}, {"sf2", "sf2"}},
      {"'Skip' removes one copy per entry", {"sf2", "dkong"}, {"sf2.zip"}, filter::Skip, {"SF2"},
       {"dkong", "sf2"}},
      {"'Only' replaces the listing, sets or not", {"sf2"}, {}, filter::Only, {"MSPACMAN", "DKONG"},
       {"DKONG", "MSPACMAN"}},
      {"'Only' with an empty list is 'All'", {"sf2"}, {}, filter::Only, {}, {"sf2"}},
      {"archive names are cut at their first dot", {}, {"name.old.zip", "x.ZiP"}, filter::All, {},
       {"name", "x"}},
      {"long extensions and other files stay out", {"dir.longext"}, {"game.zipx", "readme.txt", ".zip"},
       filter::All, {}, {}},
      {"folders keep a short extension", {"sf2.v1"}, {}, filter::All, {}, {"sf2.v1"}},
      {"hidden folders and archives are no games", {".git", ".svn", ".hg", ".x", "pong"},
       {".hidden.zip", ".pong.zip"}, filter::All, {}, {"pong"}},
  };
  // Each case gets its own TTempDir and TFakeMessages, so no folder or message carries over from
  // the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir cabinet;
    cabinet.File("mame");
    cabinet.Folder("roms");
    for (const auto& f : c.folders) cabinet.Folder("roms/" + f);
    for (const auto& f : c.files) cabinet.File("roms/" + f, "PK");
    TRunOptions options;
    // PathEdit names the executable, and the ROM folder is looked up beside it, so every case only
    // changes what sits in roms.
    options.PathEdit = cabinet.Path + "/mame";
    options.FilterRadio = c.filter;
    options.GameIni = c.list;
    TFakeMessages messages;
    EXPECT_EQ(BuildCatalogue(options, messages), c.expected);
    // Only the empty catalogue produces a message, so the count is 1 for an empty expected list
    // and 0 otherwise.
    EXPECT_EQ(messages.Shown.size(), c.expected.empty() ? 1u : 0u);
  }
}

// The folder is made as "ROMS" and no mame file exists, so the roms lookup must ignore case and
// must not need the executable to be present.
TEST(BuildCatalogue, FindsTheRomFolderWhateverItsCase) {
  TTempDir cabinet;
  cabinet.Folder("ROMS/pong");
  TRunOptions options;
  options.PathEdit = cabinet.Path + "/mame";
  TFakeMessages messages;
  EXPECT_EQ(BuildCatalogue(options, messages), std::vector<std::string>{"pong"});
}

// Both calls share one TFakeMessages, so Shown gathers their messages in order. A blank path asks
// for the executable to be chosen. A path with no roms beside it names that folder with a trailing
// slash: /nonexistent/emu/mame gives /nonexistent/emu/roms/.
TEST(BuildCatalogue, EmptyCatalogueMessages) {
  TRunOptions options;
  options.PathEdit = "   ";
  TFakeMessages messages;
  EXPECT_TRUE(BuildCatalogue(options, messages).empty());
  options.PathEdit = "/nonexistent/emu/mame";
  EXPECT_TRUE(BuildCatalogue(options, messages).empty());
  EXPECT_EQ(messages.Shown,
            (std::vector<std::string>{"Please select your MAME executable in the screensaver options screen.",
                                      "No roms found in /nonexistent/emu/roms/"}));
}

// An empty catalogue yields an empty name. Otherwise ChooseGame draws from ProgramRandom, so
// seeding that generator fixes the sequence of games.
TEST(ChooseGame, DrawsFromTheProgramGenerator) {
  const std::vector<std::string> catalogue = {"a", "b", "c"};
  EXPECT_EQ(ChooseGame({}), "");
  ProgramRandom().SetSeed(1);
  std::vector<int> seen(3);
  // The first letter of each pick indexes seen, 'a' to 0 through 'c' to 2. An even spread of 300
  // draws is 100 each, so the bound of 60 only catches a badly skewed choice.
  for (int i = 0; i < 300; ++i) ++seen[size_t(ChooseGame(catalogue)[0] - 'a')];
  for (int n : seen) EXPECT_GT(n, 60);
  // The same seed replays the same games.
  ProgramRandom().SetSeed(42);
  const std::string first = ChooseGame(catalogue) + ChooseGame(catalogue) + ChooseGame(catalogue);
  ProgramRandom().SetSeed(42);
  EXPECT_EQ(ChooseGame(catalogue) + ChooseGame(catalogue) + ChooseGame(catalogue), first);
}

// FindGame compares whole names without case and returns the index. A prefix such as "pac" or an
// empty name gives nullopt.
TEST(CatalogueNames, LookUpAndDisplayName) {
  const std::vector<std::string> catalogue = {"GALAGA", "pacman"};
  EXPECT_EQ(FindGame(catalogue, "galaga"), 0u);
  EXPECT_EQ(FindGame(catalogue, "PACMAN"), 1u);
  EXPECT_EQ(FindGame(catalogue, "pac"), std::nullopt);
  EXPECT_EQ(FindGame(catalogue, ""), std::nullopt);

  // DisplayName drops any folder part and cuts the last component at its first dot. So
  // "/emu/roms/name.old.zip" shows as "name", while the dot in "dir.v1" does not matter.
  const std::pair<const char*, const char*> names[] = {
      {"sf2", "sf2"}, {"sf2.zip", "sf2"}, {"/emu/roms/name.old.zip", "name"}, {"dir.v1/game", "game"}, {"", ""}};
  for (const auto& [game, shown] : names) EXPECT_EQ(DisplayName(game), shown) << game;
  // EmulatorFolder keeps everything up to and including the last slash, and a bare name with no
  // slash gives an empty string.
  EXPECT_EQ(EmulatorFolder("/Program Files/Emu/mame"), "/Program Files/Emu/");
  EXPECT_EQ(EmulatorFolder("mame"), "");
}

}  // namespace
}  // namespace nocturne::test
