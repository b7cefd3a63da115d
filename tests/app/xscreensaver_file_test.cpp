// Our line in the "programs:" list of ~/.xscreensaver.
#include "app/xscreensaver_file.h"

#include <sys/stat.h>

#include "settings/store_fixture.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

// Our entry as it is written when more entries follow it: the literal "\n" ends the entry and the
// trailing backslash continues the resource onto the next line.
const std::string kOurs = "\t\t\t\t\"Nocturne ScreenSaver\" nocturnesaver --root\t\t    \\n\\\n";
// Our entry as the last one of the list: it keeps the literal "\n" but has no continuation
// backslash.
const std::string kOursLast = "\t\t\t\t\"Nocturne ScreenSaver\" nocturnesaver --root\t\t    \\n\n";
// The programs line as it is written out. Even when the defaults spell it "*programs:", the cases
// expect it without the star and with nothing after the continuation backslash.
const std::string kOpening = "programs:\t\t\t\t\t\t\t\t      \\\n";
// The daemon's defaults. The cases expect only the "*programs:" resource and its continuation
// lines to be carried into a written file; the fade and pointerHysteresis lines never appear in
// any expected text.
const std::string kDefaults =
    "*fade:\t\t\tTrue\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
    "*pointerHysteresis:\t10\n";

// Our line goes right after the opening programs line. Entries that sat on that line move down
// onto their own line. A file without a final line end gets one before the list is appended.
TEST(AddToProgramsList, AddsOurLineOnceAndKeepsEveryOtherByte) {
  const struct {
    const char* name;
    std::string before;
    std::string defaults;
    // Each case runs twice: the second call, fed the first call's text, must report no change.
    std::string after;  // empty: unchanged
  } cases[] = {
      {"no file and no defaults", "", "", kOpening + kOursLast},
      {"no file: the daemon's list with ours first", "", kDefaults,
       kOpening + kOurs + "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"},
      {"no programs line, no line end at the end", "mode:\t\tone\nlock:\t\tFalse", kDefaults,
       "mode:\t\tone\nlock:\t\tFalse\n" + kOpening + kOurs +
           "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"},
      {"programs line with continuation lines",
       "# keep me  \nmode:\t\tone\nprograms:\t\t\\\n  - \"Maze\" maze --root \\n\\\n\t\tGL: gears --root \\n\n"
       "selected:\t0\n",
       kDefaults,
       "# keep me  \nmode:\t\tone\nprograms:\t\t\\\n" + kOurs +
           "  - \"Maze\" maze --root \\n\\\n\t\tGL: gears --root \\n\nselected:\t0\n"},
      {"entries on the programs line itself", "programs: maze --root \\n\\\n gears --root\nlock: False\n", "",
       kOpening + kOurs + "\t\t\t\tmaze --root \\n\\\n gears --root\nlock: False\n"},
      {"one entry, no continuation", "programs: maze --root\n", "",
       kOpening + kOurs + "\t\t\t\tmaze --root\n"},
      {"empty list", "lock: False\nprograms:\nmode: one\n", kDefaults,
       "lock: False\n" + kOpening + kOursLast + "mode: one\n"},
      {"ours already there", "programs:\t\\\n\t\tnocturnesaver --root \\n\\\n\t\tmaze --root \\n\n", kDefaults, ""},
      {"ours there, switched off", "programs:\t\\\n-\t\tnocturnesaver --root \\n\n", kDefaults, ""},
      {"ours there by full path, labelled",
       "programs:\t\\\n\"Nocturne\" /usr/libexec/xscreensaver/nocturnesaver --root\\n\n", "", ""},
      {"a programs word inside another resource is no list", "text: see programs: below\n", "",
       "text: see programs: below\n" + kOpening + kOursLast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The defaults only matter when the file has no programs list of its own. The cases where the
    // file already has one keep that list and ignore the defaults.
    const TProgramsEdit edit = AddToProgramsList(c.before, c.defaults);
    EXPECT_EQ(edit.Changed, !c.after.empty());
    // On no change the text must come back byte for byte, not just equivalent.
    EXPECT_EQ(edit.Text, c.after.empty() ? c.before : c.after);
    // A second run changes nothing.
    const TProgramsEdit again = AddToProgramsList(edit.Text, c.defaults);
    EXPECT_FALSE(again.Changed);
    EXPECT_EQ(again.Text, edit.Text);
  }
}

// Root comes from the store fixture and is the folder the test's files live under.
class XScreenSaverFile : public test::StoreFixture {};

TEST_F(XScreenSaverFile, ReplacedWholeWithItsPermissionsAndThroughALink) {
  const fs::path real = Root / "dotfiles" / "xscreensaver";
  const fs::path link = Root / ".xscreensaver";
  fs::create_directories(real.parent_path());
  test::WriteBytes(real, "mode: one\n");
  // Mode 0600, so the check below can see the rewrite kept it.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, link);

  // An empty string is success. The defaults path does not exist, so it is read as no defaults and
  // the list holds only ours.
  EXPECT_EQ(AddToXScreenSaverFile(link, (Root / "no-defaults").string()), "");
  // The edit writes through to the link's target rather than replacing the link with a plain file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadBytes(real), "mode: one\n" + kOpening + kOursLast);
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Our entry is already there, so the second call leaves the target's bytes as they were.
  EXPECT_EQ(AddToXScreenSaverFile(link, ""), "");
  EXPECT_EQ(test::ReadBytes(real), "mode: one\n" + kOpening + kOursLast);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);

  const fs::path fresh = Root / "home" / ".xscreensaver";
  fs::create_directories(fresh.parent_path());
  // A file that does not exist yet is created from nothing.
  EXPECT_EQ(AddToXScreenSaverFile(fresh, ""), "");
  EXPECT_EQ(test::ReadBytes(fresh), kOpening + kOursLast);

  // --select on a file of its own: the list, then ours as the one saver.
  const fs::path selected = Root / "other" / ".xscreensaver";
  fs::create_directories(selected.parent_path());
  // With select set, the file also gets "mode: one" and "selected: 0", appended after the list
  // because neither line existed.
  EXPECT_EQ(AddToXScreenSaverFile(selected, "", true), "");
  EXPECT_EQ(test::ReadBytes(selected), kOpening + kOursLast + "mode:\t\tone\nselected:\t\t0\n");
}

// The selected index counts every entry, including ones switched off with "-", so ours is 2 in the
// first case. An entry continued over several lines counts once. Existing mode and selected lines
// are rewritten in place, and missing ones are appended at the end.
TEST(SelectOurs, MakesOurEntryTheOneTheDaemonRuns) {
  const struct {
    const char* name;
    std::string before;
    std::string after;  // empty: unchanged
  } cases[] = {
      {"random mode, ours third after a disabled one",
       "mode:\t\trandom\nselected:\t-1\nprograms:\t\\\n\t\tmaze --root \\n\\\n- GL:\tgears --root \\n\\\n"
       "\t\t\"Nocturne ScreenSaver\" nocturnesaver --root \\n\nlock:\tFalse\n",
       "mode:\t\tone\nselected:\t\t2\nprograms:\t\\\n\t\tmaze --root \\n\\\n- GL:\tgears --root \\n\\\n"
       "\t\t\"Nocturne ScreenSaver\" nocturnesaver --root \\n\nlock:\tFalse\n"},
      {"an entry over two lines counts once; no mode or selected lines yet",
       "programs: \\\n  qix -root -count 4 \\\n\t-transparent \\n\\\n  /opt/nocturnesaver --root \\n\n",
       "programs: \\\n  qix -root -count 4 \\\n\t-transparent \\n\\\n  /opt/nocturnesaver --root \\n\n"
       "mode:\t\tone\nselected:\t\t1\n"},
      {"already so", "mode:\t\tone\nselected:\t\t0\nprograms: nocturnesaver --root\n", ""},
      {"no entry of ours: nothing to select", "mode:\t\trandom\nprograms: maze --root\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SelectOurs takes only the text and needs no defaults.
    const TProgramsEdit edit = SelectOurs(c.before);
    EXPECT_EQ(edit.Changed, !c.after.empty());
    EXPECT_EQ(edit.Text, c.after.empty() ? c.before : c.after);
  }
}

}  // namespace
}  // namespace nocturne
