// The settings file: its bytes, its normalisation and its failure paths.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "settings/ini_string_list.h"
#include "settings/retry_clock.h"
#include "settings/store_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;
using IniStore = StoreFixture;

// An empty file is handled like a missing one. The first write gives the key line and its value
// joined by CR LF, with no line end after the last line, and no error is reported.
TEST_F(IniStore, FirstChangeOfAnEmptyFileWritesTwoLinesWithoutFinalLineEnd) {
  SetIniBytes("");
  ASSERT_TRUE(Store.WriteIniValue("FunctionRadio", "2"));
  EXPECT_EQ(IniBytes(), "[FUNCTIONRADIO]\r\n2");
  EXPECT_TRUE(Reports.empty());
}

// Reading a missing file returns "" and does not create the file. The write trims both ends of the
// value and upper-cases the key line, and reads match the key in any case.
TEST_F(IniStore, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite) {
  EXPECT_EQ(Store.ReadIniValue("PathEdit"), "");
  EXPECT_FALSE(fs::exists(IniPath()));
  Store.WriteIniValue("PathEdit", "  /usr/games/mame  ");
  EXPECT_EQ(IniBytes(), "[PATHEDIT]\r\n/usr/games/mame");
  EXPECT_EQ(Store.ReadIniValue("pathedit"), "/usr/games/mame");
  EXPECT_TRUE(Reports.empty());
}

// A key on the file's last line reads as empty. The first write appends a value line after it, and
// the next write replaces that line in place.
TEST_F(IniStore, KeyLineAsLastLineGetsItsValueAppendedThenReplaced) {
  SetIniBytes("[FILTERRADIO]\r\n1\r\n[SOUNDCHECK]");
  EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "");
  Store.WriteIniValue("SoundCheck", "J");
  EXPECT_EQ(IniBytes(), "[FILTERRADIO]\r\n1\r\n[SOUNDCHECK]\r\nJ");
  Store.WriteIniValue("SoundCheck", "N");
  EXPECT_EQ(IniBytes(), "[FILTERRADIO]\r\n1\r\n[SOUNDCHECK]\r\nN");
}

// A key directly followed by another key reads as empty. Writing inserts the value line between
// the two.
TEST_F(IniStore, KeyFollowedByKeyHasEmptyValueAndGetsOneInserted) {
  SetIniBytes("[LOADINGCHECK]\r\n[SOUNDCHECK]\r\nJ");
  EXPECT_EQ(Store.ReadIniValue("LoadingCheck"), "");
  EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "J");
  Store.WriteIniValue("LoadingCheck", "N");
  EXPECT_EQ(IniBytes(), "[LOADINGCHECK]\r\nN\r\n[SOUNDCHECK]\r\nJ");
}

// A new key is inserted before the first key line that sorts after it. Writes made in any order,
// starting from an empty file, therefore end up sorted, and game names are stored upper-cased.
TEST_F(IniStore, NewKeysAreKeptInOrderSoAFileWrittenFromEmptyIsSorted) {
  Store.WriteIniValue("RizavirCheckbox", "J");
  Store.WriteIniValue("FunctionRadio", "0");
  std::vector<std::string> games{"pacman", "galaga"};
  Store.WriteIniLines("GAMEINI", games);
  Store.WriteIniValue("FilterRadio", "0");
  Store.WriteIniValue("SwitchEdit", "1");
  EXPECT_EQ(IniBytes(),
            "[FILTERRADIO]\r\n0\r\n[FUNCTIONRADIO]\r\n0\r\n[GAMEINI]\r\nPACMAN\r\nGALAGA\r\n"
            "[RIZAVIRCHECKBOX]\r\nJ\r\n[SWITCHEDIT]\r\n1");
}

// The search does not assume the file is sorted. D goes before Z, the first greater key, even
// though C after Z would sort earlier.
TEST_F(IniStore, NewKeyGoesBeforeTheFirstGreaterKeyLineEvenInAnUnsortedFile) {
  SetIniBytes("[B]\r\n1\r\n[Z]\r\n2\r\n[C]\r\n3");
  Store.WriteIniValue("D", "4");
  EXPECT_EQ(IniBytes(), "[B]\r\n1\r\n[D]\r\n4\r\n[Z]\r\n2\r\n[C]\r\n3");
}

// WriteIniLines also cleans the caller's vector in place: empty entries are removed and blanks
// trimmed, with case kept. In the file the names are upper-cased and the old block is replaced,
// not added to. ReadIniLines ends every line, the last one included, with CR LF.
TEST_F(IniStore, GameListWrittenTwiceLeavesOneUpperCaseBlock) {
  SetIniBytes("[FILTERRADIO]\r\n1\r\n[GAMEINI]\r\nOLD\r\n[SOUNDCHECK]\r\nJ");
  std::vector<std::string> games{"", "  sf2", "Galaga", "pacman  ", ""};
  Store.WriteIniLines("GAMEINI", games);
  EXPECT_EQ(games, (std::vector<std::string>{"sf2", "Galaga", "pacman"}));
  std::vector<std::string> again{"sf2", "dkong"};
  Store.WriteIniLines("gameini", again);
  EXPECT_EQ(IniBytes(), "[FILTERRADIO]\r\n1\r\n[GAMEINI]\r\nSF2\r\nDKONG\r\n[SOUNDCHECK]\r\nJ");
  EXPECT_EQ(Store.ReadIniLines("GameIni"), "SF2\r\nDKONG\r\n");
}

// An empty list leaves only the bare key line, which reads back as no lines.
TEST_F(IniStore, EmptyGameListKeepsOnlyTheKeyLine) {
  std::vector<std::string> games{"pacman"};
  Store.WriteIniLines("GAMEINI", games);
  std::vector<std::string> none;
  Store.WriteIniLines("GAMEINI", none);
  EXPECT_EQ(IniBytes(), "[GAMEINI]");
  EXPECT_EQ(Store.ReadIniLines("GAMEINI"), "");
}

// Only bracketed lines are keys, so a value line spelling "gameini" under another key is not taken
// for the list.
TEST_F(IniStore, GameListReadsInUpperCaseAndIgnoresAValueSpellingTheKey) {
  SetIniBytes("[PARAMETEREDIT]\r\ngameini\r\n[GAMEINI]\r\nsf2\r\nmk\r\n[Z]\r\nx");
  EXPECT_EQ(Store.ReadIniLines("GAMEINI"), "SF2\r\nMK\r\n");
  EXPECT_EQ(Store.ReadIniValue("ParameterEdit"), "gameini");
}

// Reading stops at the first matching block. A write drops each later block with the same key, in
// any case, together with its value and stray lines up to the next key line.
TEST_F(IniStore, DuplicateKeyReadsTheFirstBlockAndLosesTheLaterOnesOnTheNextWrite) {
  SetIniBytes("[SWITCHEDIT]\r\n5\r\n[SOUNDCHECK]\r\nJ\r\n[switchedit]\r\n9\r\nstray\r\n  [ZKEY]  \r\nz");
  EXPECT_EQ(Store.ReadIniValue("SwitchEdit"), "5");
  Store.WriteIniValue("SoundCheck", "N");
  // The indented key line after the duplicate block survives.
  EXPECT_EQ(IniBytes(), "[SWITCHEDIT]\r\n5\r\n[SOUNDCHECK]\r\nN\r\n[ZKEY]\r\nz");
}

// Hand-edited files: whatever their line ends and blanks, the values read the
// same and the next write stores them in the canonical form.
TEST_F(IniStore, HandEditedFilesReadAsTheirValuesAndAreCleanedByTheNextWrite) {
  // Every shape reads the same and is rewritten in canonical form: CR LF between lines, none at
  // the end, blank lines dropped, and blanks and tabs trimmed from each line.
  const std::string canonical = "[FUNCTIONRADIO]\r\n2\r\n[PATHEDIT]\r\n/opt/mame/mame\r\n[SOUNDCHECK]\r\nJ";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", "[FUNCTIONRADIO]\r\n2\r\n[PATHEDIT]\r\n/opt/mame/mame"},
      {"LF only", "[FUNCTIONRADIO]\n2\n[PATHEDIT]\n/opt/mame/mame\n"},
      {"CR only", "[FUNCTIONRADIO]\r2\r[PATHEDIT]\r/opt/mame/mame\r"},
      {"mixed, final line end", "[FUNCTIONRADIO]\r\n2\n[PATHEDIT]\r/opt/mame/mame\r\n"},
      {"blank and indented", "\r\n\r\n   [FUNCTIONRADIO]\t\r\n\t 2  \r\n\r\n  [PATHEDIT]\r\n  /opt/mame/mame \r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetIniBytes(c.bytes);
    EXPECT_EQ(Store.ReadIniValue("FunctionRadio"), "2");
    EXPECT_EQ(Store.ReadIniValue("PathEdit"), "/opt/mame/mame");
    Store.WriteIniValue("SoundCheck", "J");
    EXPECT_EQ(IniBytes(), canonical);
  }
}

// CR and LF inside a value each become one blank, so "\r\n" gives two. The value stays on one
// line, and the text after it cannot form a key line.
TEST_F(IniStore, LineEndsInsideAValueCannotAddLinesToTheFile) {
  Store.WriteIniValue("ParameterEdit", "-window\r\n[PATHEDIT]\n/tmp/evil");
  EXPECT_EQ(IniBytes(), "[PARAMETEREDIT]\r\n-window  [PATHEDIT] /tmp/evil");
  EXPECT_EQ(Store.ReadIniValue("PathEdit"), "");
}

// Only the exact name between the brackets matches. Blanks inside the brackets are not trimmed,
// unlike blanks outside them.
TEST_F(IniStore, KeyWithBlanksInsideTheBracketsDoesNotMatch) {
  SetIniBytes("[ SOUNDCHECK ]\r\nJ");
  EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "");
}

// A value with the "encrypted:" prefix reads as empty.
TEST_F(IniStore, ScrambledValueCountsAsNotSet) {
  SetIniBytes("[PATHEDIT]\r\nencrypted:x7Qk");
  EXPECT_EQ(Store.ReadIniValue("PathEdit"), "");
}

// The rubbish comes from a fixed formula, so every run sees the same bytes. Keys on both sides of
// it survive a write, and the non-ASCII bytes of a value pass through unchanged.
TEST_F(IniStore, BinaryRubbishDoesNotCrashAndWhatItHoldsSurvivesAWrite) {
  std::string rubbish = "[PATHEDIT]\r\n/usr/games/mame\r\n";
  for (int i = 0; i < 4096; ++i) rubbish += char((i * 37 + 11) & 0xFF);
  rubbish += "\r\n[ZZ]\r\n\xC3\xA9t\xC3\xA9";
  SetIniBytes(rubbish);
  EXPECT_EQ(Store.ReadIniValue("PathEdit"), "/usr/games/mame");
  EXPECT_EQ(Store.ReadIniValue("ZZ"), "\xC3\xA9t\xC3\xA9");
  ASSERT_TRUE(Store.WriteIniValue("SoundCheck", "J"));
  EXPECT_EQ(Store.ReadIniValue("PathEdit"), "/usr/games/mame");
  EXPECT_EQ(Store.ReadIniValue("ZZ"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "J");
}

// Files of a shape no program writes but a careless edit or a broken disk
// can leave. The walk costs time in proportion to the size: deleting one
// line at a time made these sizes take hours (read times are in bench/).
TEST_F(IniStore, HugeFilesOfBlankLinesOrRepeatedKeysReadAndCleanUp) {
  // Each case puts up to two million blank lines or hundreds of thousands of repeated blocks
  // around the one valid key. The read must still find the first value, and a single write must
  // shrink the file to the valid key plus the new one.
  const std::string valid = "[PATHEDIT]\r\n/usr/games/mame";
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * size_t(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"only CR before the keys", repeat("\r", 2'000'000) + valid},
      {"blank lines after the keys", valid + repeat("\r\n", 1'000'000)},
      {"blanks and tabs on every line", valid + repeat(" \t\r\n", 500'000)},
      {"repeated key blocks", valid + repeat("\r\n[pathedit]\r\nother", 200'000)},
      {"repeated keys with blank lines between", repeat(valid + "\r\n\r\n\r\n", 200'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetIniBytes(c.bytes);
    EXPECT_EQ(Store.ReadIniValue("PathEdit"), "/usr/games/mame");
    ASSERT_TRUE(Store.WriteIniValue("SoundCheck", "J"));
    EXPECT_EQ(IniBytes(), valid + "\r\n[SOUNDCHECK]\r\nJ");
  }
}

// 300,000 names take more than 3,000,000 bytes. After another key is written, the list reads back
// whole: its length is the joined list plus the final 2-byte CR LF, and it ends with the last
// name.
TEST_F(IniStore, SeveralMegabyteGameListIsKeptWhole) {
  std::vector<std::string> games;
  for (int i = 0; i < 300000; ++i) games.push_back("GAME" + std::to_string(i));
  std::vector<std::string> copy = games;
  ASSERT_TRUE(Store.WriteIniLines("GAMEINI", copy));
  ASSERT_GT(fs::file_size(IniPath()), 3'000'000u);
  Store.WriteIniValue("SoundCheck", "J");
  const std::string text = Store.ReadIniLines("GAMEINI");
  EXPECT_EQ(text.size(), JoinIniLines(games).size() + 2);
  EXPECT_EQ(text.substr(text.size() - 12), "GAME299999\r\n");
}

// Only the file name is upper-cased, with its extension replaced by INI, and the folder keeps its
// case. An empty BaseName falls back to INSTEL.INI, and a missing sub-folder is created while the
// path is built.
TEST_F(IniStore, SettingsPathUpperCasesOnlyTheFileName) {
  EXPECT_EQ(Store.IniFilePath(), (Root / "Program Folder" / "NOCTURNESAVER.INI").string());
  EXPECT_EQ(Store.IniFilePath("other.cfg"), (Root / "Program Folder" / "OTHER.INI").string());
  Store.BaseName = "";
  EXPECT_EQ(Store.IniFilePath(), (Root / "Program Folder" / "INSTEL.INI").string());
  Store.IniSubFolder = "ini/";
  EXPECT_EQ(Store.IniFilePath(), (Root / "Program Folder" / "ini" / "INSTEL.INI").string());
  EXPECT_TRUE(fs::is_directory(Root / "Program Folder" / "ini"));
}

// An old file in the current folder, or one with a lower-case name in the program folder, is moved
// to the upper-case name by the first read, and nothing is left at the old place.
TEST_F(IniStore, OldSettingsFileIsMovedIntoPlaceOnce) {
  const struct {
    const char* name;
    fs::path oldFile;
  } cases[] = {
      {"from the current folder", Root / "cwd" / "NOCTURNESAVER.INI"},
      {"lower-case name in the program folder", Root / "Program Folder" / "nocturnesaver.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(IniPath());
    WriteBytes(c.oldFile, "[SOUNDCHECK]\r\nJ");
    EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "J");
    EXPECT_FALSE(fs::exists(c.oldFile));
    EXPECT_EQ(IniBytes(), "[SOUNDCHECK]\r\nJ");
  }
}

// When a file is already in place, the old one is neither read nor moved.
TEST_F(IniStore, SettingsFileInPlaceWinsOverAnOldOne) {
  SetIniBytes("[SOUNDCHECK]\r\nN");
  WriteBytes(Root / "cwd" / "NOCTURNESAVER.INI", "[SOUNDCHECK]\r\nJ");
  EXPECT_EQ(Store.ReadIniValue("SoundCheck"), "N");
  EXPECT_TRUE(fs::exists(Root / "cwd" / "NOCTURNESAVER.INI"));
}

// Nothing here locks a file against a reader, so an error that waiting cannot
// cure is reported at once; only one that can pass (here: out of file
// descriptors, in a child with a tight limit) is retried for 5000 ms.
TEST_F(IniStore, OnlyErrorsThatCanPassAreRetriedBeforeTheReport) {
  const struct {
    const char* name;
    bool read;
    bool outOfDescriptors;
    bool retried;
  } cases[] = {
      {"read: a folder in the file's place", true, false, false},
      {"write: the program folder is a file", false, false, false},
      {"read: no descriptor left", true, true, true},
      {"write: no descriptor left", false, true, true},
  };
  WriteBytes(Root / "blocker", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(IniPath());
    if (c.read && !c.outOfDescriptors) fs::create_directories(IniPath());
    if (c.read && c.outOfDescriptors) SetIniBytes("[SOUNDCHECK]\r\nJ");
    // Each case runs in a forked child, so the descriptor limit and a changed ProgramFolder cannot
    // reach later tests. The child's exit status, 0 for a pass, carries the result back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!c.read && !c.outOfDescriptors) Store.ProgramFolder = (Root / "blocker").string() + "/";
      if (c.outOfDescriptors) {
        const int lowest = ::dup(0);  // every descriptor from here on is refused
        // Soft and hard limits are both set to that descriptor number, so the limit cannot be
        // raised again and every later open fails.
        const rlimit limit{rlim_t(lowest), rlim_t(lowest)};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      const bool ok = c.read ? Store.ReadIniValue("SoundCheck") == "J" : Store.WriteIniValue("SoundCheck", "J");
      const bool reportedOnce = Reports.size() == 1 && Reports[0].rfind("Fout in ", 0) == 0 &&
                                Reports[0].find(c.read ? "bij lezen" : "bij schrijven") != std::string::npos;
      // VirtualNow is the virtual clock. A retried error must end just past kFileRetryMs, and one
      // that is not retried must leave it at 0. Either way there is exactly one report, with the
      // expected prefix and the operation's words.
      const bool waited = VirtualNow > kFileRetryMs && VirtualNow < kFileRetryMs + 200;
      _exit(!ok && reportedOnce && waited == c.retried && (c.retried || VirtualNow == 0) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A writer that runs out of room half-way, in a child process with a small
// file size limit: with SIGXFSZ at its default the child dies mid-write (a
// crash), ignored the write fails (a full disk). Either way the old file stays.
TEST_F(IniStore, WriteCutOffHalfWayLeavesTheOldFileWhole) {
  const std::string old = "[GAMEINI]\r\nSF2\r\n[PATHEDIT]\r\n/usr/games/mame";
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "crash" : "full disk");
    SetIniBytes(old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
      // The 200 GALAGA lines alone come to 1600 bytes, well over 512, so this write is always cut
      // off.
      const rlimit limit{512, 512};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::vector<std::string> games(200, "GALAGA");
      Store.WriteIniLines("GAMEINI", games);
      _exit(Reports.size() == 1 ? 3 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (crash) {
      EXPECT_TRUE(WIFSIGNALED(status));
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed write was not reported";
    }
    // The parent checks after the child has ended: the old file must be whole in both the crash
    // and the full-disk case.
    EXPECT_EQ(IniBytes(), old);
    EXPECT_EQ(Store.ReadIniLines("GAMEINI"), "SF2\r\n");
  }
}

TEST_F(IniStore, FailedWriteLeavesNoTemporaryFileBehind) {
  SetIniBytes("[SOUNDCHECK]\r\nJ");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    // With an 8-byte limit the write fails. The temporary file it used must be gone, leaving only
    // the settings file.
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    Store.WriteIniValue("PathEdit", "/a/long/enough/path/to/pass/the/limit");
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Root / "Program Folder")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"NOCTURNESAVER.INI"});
}

// Only names of the exact form dot, settings file name, dot, sixteen lower-case hex digits count
// as leftovers. Each leftover is 1 MiB and is removed by the next successful write, while every
// near miss in others survives.
TEST_F(IniStore, NextWriteRemovesTheTemporaryFilesOfCutOffWritesAndNothingElse) {
  SetIniBytes("[SOUNDCHECK]\r\nJ");
  const fs::path folder = Root / "Program Folder";
  const std::vector<std::string> stale = {".NOCTURNESAVER.INI.0123456789abcdef", ".NOCTURNESAVER.INI.ffffffffffffffff"};
  const std::vector<std::string> others = {
      ".NOCTURNESAVER.INI.0123456789ABCDEF",   // not a name this program makes
      ".NOCTURNESAVER.INI.0123456789abcde",    // one digit short
      ".NOCTURNESAVER.INI.0123456789abcdef0",  // one digit over
      ".NOCTURNESAVER.INI.old",
      "NOCTURNESAVER.INI.0123456789abcdef",
      ".OTHER.INI.0123456789abcdef",
      "notes.txt",
  };
  for (const auto& name : stale) WriteBytes(folder / name, std::string(1 << 20, 'x'));
  for (const auto& name : others) WriteBytes(folder / name, "keep");
  ASSERT_TRUE(Store.WriteIniValue("SoundCheck", "N"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::vector<std::string> expected = others;
  expected.push_back("NOCTURNESAVER.INI");
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(IniBytes(), "[SOUNDCHECK]\r\nN");
}

// The rewritten file keeps owner read and write only; it does not get default permissions.
TEST_F(IniStore, RewriteKeepsTheFilePermissions) {
  SetIniBytes("[SOUNDCHECK]\r\nJ");
  fs::permissions(IniPath(), fs::perms::owner_read | fs::perms::owner_write);
  Store.WriteIniValue("SoundCheck", "N");
  EXPECT_EQ(fs::status(IniPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// With no user name there is no user file. The user name loses its last dot-part and gets INI, so
// "jan.de.vries" gives "jan.de.INI", and on disk the file is upper-cased to JAN.DE.INI.
TEST_F(IniStore, UserFileIsNamedAfterTheUserWithoutExtension) {
  EXPECT_EQ(Store.UserIniFileName(), "");
  Store.UserName = "jan.de.vries";
  EXPECT_EQ(Store.UserIniFileName(), "jan.de.INI");
  Store.WriteIniValue("SoundCheck", "J", Store.UserIniFileName());
  EXPECT_EQ(ReadBytes(Root / "Program Folder" / "JAN.DE.INI"), "[SOUNDCHECK]\r\nJ");
}

}  // namespace
}  // namespace nocturne::test
