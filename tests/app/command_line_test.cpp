/*
 * Tests command-line dispatch, run overrides, ROM name cutting and the /copyscr program copy. The
 * dispatch tests are tables: each row gives the arguments, the XSCREENSAVER_WINDOW value and the
 * start request expected back. The override test feeds Arguments() back after "/s" and expects the
 * same values. The copy tests build a program file and a target under the fixture's Root. Rows
 * that need a small or read-only file system run in a forked child with a private mount namespace
 * and a tmpfs, which reports its faults through a pipe. Where that cannot be set up, the row is
 * skipped.
 */
#include "app/command_line.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <optional>

#include "runs/run_options.h"
#include "settings/store_fixture.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

// Each row fixes the mode, game, window, copy flag and whether an error is expected; several rows
// differ by only one argument or the variable, to pin down which one wins.
TEST(DispatchCommandLine, EveryFormOfTheFirstArgumentPicksItsMode) {
  using M = TStartMode;
  const struct {
    std::vector<std::string> args;
    std::string env;  // $XSCREENSAVER_WINDOW
    M mode;
    std::string game;
    uint64_t window;  // the preview's, or the hack's (0: the root window)
    bool copyScr;
    // Defaults to false, so rows without an error leave it out.
    bool error = false;
  } cases[] = {
      {{}, "", M::Settings, "", 0, false},
      {{"/s"}, "", M::Run, "", 0, false},
      {{"-S"}, "", M::Run, "", 0, false},
      {{"s"}, "", M::Run, "", 0, false},
      {{"/Screen"}, "", M::Run, "", 0, false},
      {{"-settings"}, "", M::Run, "", 0, false},  // the set test: it begins with -s
      {{"/c:4711"}, "", M::Settings, "", 0, false},
      {{"-C"}, "", M::Settings, "", 0, false},
      {{"-commando"}, "", M::Settings, "", 0, false},
      {{"C"}, "", M::Settings, "", 0, false},
      {{"settings"}, "", M::Settings, "", 0, false},
      {{"Settings"}, "", M::Settings, "", 0, false},
      {{"/p", "4711"}, "", M::Preview, "", 4711, false},
      {{"/P", " 47 11 "}, "", M::Preview, "", 4711, false},
      {{"/p", "12abc"}, "", M::Preview, "", 12, false},
      {{"/p", "-5"}, "", M::Preview, "", 0, false},
      {{"/p", "99999999999"}, "", M::Preview, "", 0, false},
      {{"/pacman"}, "", M::Preview, "", 0, false},
      {{"p"}, "", M::Preview, "", 0, false},
      // A bare word is a game: these ROM sets begin with s, c and p.
      {{"pacman"}, "", M::Run, "pacman", 0, false},
      {{"commando"}, "", M::Run, "commando", 0, false},
      {{"scramble"}, "", M::Run, "scramble", 0, false},
      {{"Screen"}, "", M::Run, "Screen", 0, false},
      {{"sf2.zip", "/copyscr"}, "", M::Run, "sf2", 0, true},
      {{"galaga.zip"}, "", M::Run, "galaga", 0, false},
      {{"GALAGA"}, "", M::Run, "GALAGA", 0, false},
      {{"/s", "/copyscr"}, "", M::Run, "", 0, true},
      {{"/c", "/COPYSCR"}, "", M::Settings, "", 0, true},
      {{"galaga", "/copyscr"}, "", M::Run, "galaga", 0, true},
      {{"/p", "/copyscr"}, "", M::Preview, "", 0, false},
      {{"/s", "/copy"}, "", M::Run, "", 0, false},
      // The daemon's options, taken before the mode words.
      {{"--root"}, "", M::Hack, "", 0, false},
      {{"-root"}, "", M::Hack, "", 0, false},
      {{"--root"}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"-root"}, "44040199", M::Hack, "", 44040199, false},
      {{"--window-id", "0x1E00003"}, "", M::Hack, "", 0x1e00003, false},
      {{"-window-id", "31457283"}, "", M::Hack, "", 31457283, false},
      {{"--window-id=0x1e00003"}, "", M::Hack, "", 0x1e00003, false},
      {{"--window-id", "77"}, "0x2a00007", M::Hack, "", 77, false},  // named beats the variable
      {{"--root", "galaga.zip"}, "", M::Hack, "galaga", 0, false},
      {{"/s", "--root"}, "", M::Hack, "", 0, false},
      {{"/c", "--root"}, "", M::Hack, "", 0, false},
      {{"/s", "/copyscr", "--root"}, "", M::Hack, "", 0, false},
      {{"--root", "--fps"}, "", M::Hack, "", 0, false},
      {{"-root", "-fps"}, "", M::Hack, "", 0, false},
      {{"--window-id"}, "", M::UsageError, "", 0, false, true},
      {{"--window-id", "0x"}, "", M::NoWindow, "", 0, false, true},
      {{"--window-id", "12ab"}, "", M::NoWindow, "", 0, false, true},
      {{"--window-id", "0x100000000"}, "", M::NoWindow, "", 0, false, true},
      {{"--window-id", "0"}, "", M::NoWindow, "", 0, false, true},
      {{"--root"}, "garbage", M::NoWindow, "", 0, false, true},
      {{"--root", "-x"}, "", M::UsageError, "", 0, false, true},
      // The variable alone: whatever would save the screen runs as a hack.
      {{}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"/s"}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"/s", "/copyscr"}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"galaga.zip"}, "12", M::Hack, "galaga", 12, false},
      {{"/c"}, "0x2a00007", M::Settings, "", 0, false},
      {{"/p", "4711"}, "0x2a00007", M::Preview, "", 4711, false},
      {{"--add-to-xscreensaver"}, "", M::AddToXScreenSaver, "", 0, false},
      {{"--add-to-xscreensaver"}, "0x2a00007", M::AddToXScreenSaver, "", 0, false},
      {{"--add-to-xscreensaver", "--select"}, "", M::AddToXScreenSaver, "", 0, false},
      {{"--select"}, "", M::UsageError, "", 0, false, true},
      {{"--add-to-xscreensaver", "galaga"}, "", M::UsageError, "", 0, false, true},
      // Help, version and faults need no display and win over the rest.
      {{"--help"}, "", M::Help, "", 0, false},
      {{"-h"}, "", M::Help, "", 0, false},
      {{"/s", "--help"}, "0x2a00007", M::Help, "", 0, false},
      {{"--help", "--bogus"}, "", M::Help, "", 0, false},
      {{"--version"}, "", M::Version, "", 0, false},
      {{"--bogus", "--help"}, "", M::UsageError, "", 0, false, true},
      {{"--bogus"}, "", M::UsageError, "", 0, false, true},
      {{"--bogus=1"}, "", M::UsageError, "", 0, false, true},
      {{"-x"}, "", M::UsageError, "", 0, false, true},
      {{"--settings"}, "", M::Settings, "", 0, false},
      {{"--settings"}, "0x2a00007", M::Settings, "", 0, false},
      {{"--settings", "galaga"}, "", M::UsageError, "", 0, false, true},
      {{"--settings", "--root"}, "", M::UsageError, "", 0, false, true},
      {{"--settings", "--idle", "5"}, "", M::UsageError, "", 0, false, true},
      // Run-only options: values, and where they mean nothing.
      {{"--mode", "art"}, "", M::Run, "", 0, false},
      {{"/s", "--mode=ART+attract", "--minutes", "5", "--no-sound", "--loading"}, "", M::Run, "", 0, false},
      {{"--root", "--mode", "playback"}, "", M::Hack, "", 0, false},
      {{"galaga", "--minutes=999"}, "", M::Run, "galaga", 0, false},
      {{"--mode"}, "", M::UsageError, "", 0, false, true},
      {{"--mode", "banana"}, "", M::UsageError, "", 0, false, true},
      {{"--mode="}, "", M::UsageError, "", 0, false, true},
      {{"--minutes", "0"}, "", M::UsageError, "", 0, false, true},
      {{"--minutes", "1000"}, "", M::UsageError, "", 0, false, true},
      {{"--minutes", "-5"}, "", M::UsageError, "", 0, false, true},
      {{"--sound=yes"}, "", M::UsageError, "", 0, false, true},
      {{"/c", "--mode", "art"}, "", M::UsageError, "", 0, false, true},
      {{"/p", "4711", "--sound"}, "", M::UsageError, "", 0, false, true},
      {{"--add-to-xscreensaver", "--sound"}, "", M::UsageError, "", 0, false, true},
      {{"--idle", "10"}, "", M::Idle, "", 0, false},
      {{"--idle", "10", "--mode", "art"}, "0x2a00007", M::Idle, "", 0, false},
      {{"--idle", "0"}, "", M::UsageError, "", 0, false, true},
      {{"--idle", "546"}, "", M::Idle, "", 0, false},
      {{"--idle", "547"}, "", M::UsageError, "", 0, false, true},  // beyond the server's 16-bit timeout
      {{"--idle"}, "", M::UsageError, "", 0, false, true},
      {{"--idle", "5", "--root"}, "", M::UsageError, "", 0, false, true},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    // The brackets show each argument's own edges, so " 47 11 " is traced as [ 47 11 ] and its
    // spaces are visible.
    SCOPED_TRACE(shown + " XSCREENSAVER_WINDOW=" + c.env);
    const TStartRequest r = DispatchCommandLine(c.args, c.env);
    EXPECT_EQ(r.Mode, c.mode);
    EXPECT_EQ(r.Game, c.game);
    // Hack rows compare the hack's window and all other rows the preview's, so 0 in a hack row
    // means the root window.
    EXPECT_EQ(c.mode == M::Hack ? r.HackWindow : r.PreviewWindow, c.window);
    EXPECT_EQ(r.CopyScr, c.copyScr);
    // Only whether there is an error is compared, not its text; the text is printed when the check
    // fails.
    EXPECT_EQ(!r.Error.empty(), c.error) << r.Error;
  }
}

// Reads the run overrides and the idle time, then checks that they survive being handed to a
// started saver.
TEST(DispatchCommandLine, RunOptionsAndIdleTimeAreRead) {
  const struct {
    std::vector<std::string> args;
    TRunOverrides overrides;
    // Rows without an idle value expect 0; "--idle 10" expects 600, so --idle is read in minutes
    // and --idle-seconds in seconds.
    int64_t idleSeconds = 0;
  } cases[] = {
      {{"/s"}, {}},
      {{"--mode", "attract", "--mode", "art-attract"}, {mode::ArtAttract, {}, {}, {}}},  // the last wins
      {{"--mode=Playback", "--minutes", "007"}, {mode::Playback, 7, {}, {}}},
      {{"--root", "--no-loading", "--sound"}, {{}, {}, false, true}},
      {{"--loading", "--no-sound"}, {{}, {}, true, false}},
      {{"--idle", "10", "--mode", "art"}, {mode::Art, {}, {}, {}}, 600},
      {{"--idle-seconds", "4"}, {}, 4},
  };
  for (const auto& c : cases) {
    // Only the first argument is traced, which is enough to tell these rows apart.
    SCOPED_TRACE(c.args[0]);
    const TStartRequest r = DispatchCommandLine(c.args);
    ASSERT_TRUE(r.Error.empty()) << r.Error;
    EXPECT_EQ(r.Overrides.Mode, c.overrides.Mode);
    EXPECT_EQ(r.Overrides.Minutes, c.overrides.Minutes);
    EXPECT_EQ(r.Overrides.Loading, c.overrides.Loading);
    EXPECT_EQ(r.Overrides.Sound, c.overrides.Sound);
    EXPECT_EQ(r.IdleSeconds, c.idleSeconds);
    // The idle watcher hands them on to the saver it starts: the same again.
    std::vector<std::string> again = {"/s"};
    // Arguments() must write the overrides so that parsing them after "/s" gives the same values
    // again; changing either side alone breaks this.
    for (const auto& a : r.Overrides.Arguments()) again.push_back(a);
    const TStartRequest handedOn = DispatchCommandLine(again);
    EXPECT_EQ(handedOn.Mode, TStartMode::Run);
    EXPECT_EQ(handedOn.Overrides.Mode, r.Overrides.Mode);
    EXPECT_EQ(handedOn.Overrides.Minutes, r.Overrides.Minutes);
    EXPECT_EQ(handedOn.Overrides.Loading, r.Overrides.Loading);
    EXPECT_EQ(handedOn.Overrides.Sound, r.Overrides.Sound);
  }
}

// ApplyTo changes only the overrides that were set (mode and loading) and leaves path, switch and
// sound as they were.
TEST(RunOverrides, ChangeOnlyWhatWasGiven) {
  TRunOptions options;
  options.PathEdit = "/usr/games/mame";
  options.FunctionRadio = mode::Attract;
  options.SwitchEdit = "3";
  options.SoundCheck = true;
  options.LoadingCheck = true;
  TRunOverrides overrides;
  overrides.Mode = mode::Art;
  overrides.Loading = false;
  overrides.ApplyTo(options);
  EXPECT_EQ(options.FunctionRadio, mode::Art);
  EXPECT_FALSE(options.LoadingCheck);
  EXPECT_EQ(options.SwitchEdit, "3");
  EXPECT_TRUE(options.SoundCheck);
  EXPECT_EQ(options.PathEdit, "/usr/games/mame");
}

// Everything from the first dot of the last path part is cut: "a.b.zip" gives "a", a dot in a
// folder name stays ("my.roms/mk"), and ".zip" leaves an empty name.
TEST(GameNameFromArgument, CutsTheExtension) {
  const struct {
    const char* arg;
    const char* game;
  } cases[] = {
      {"sf2.zip", "sf2"},      {"a.b.zip", "a"},          {"dkong", "dkong"},
      {"roms/mk.zip", "roms/mk"}, {"my.roms/mk.zip", "my.roms/mk"}, {".zip", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GameNameFromArgument(c.arg), c.game) << c.arg;
}

// One row of the /copyscr table, checked in this process or, for the rows
// that need a file system of their own, in a child with a private mount.
struct TCopyRow {
  // The row's name, shown in the trace and in the skip message.
  const char* name;
  const char* mount;        // tmpfs options for the target's folder; null: none
  bool readOnly;            // the mount turns read-only after the old file is there
  bool programIsTarget;     // the program file is the target itself...
  bool programIsLink;       // ...or reaches it through a symbolic link (/usr/bin's)
  bool oldTarget;           // an old file is there first
  bool oldReadOnly;         // ...with mode 0444
  bool folderIsFile;        // a file stands where the target's folder should be
  // The result CopyProgramFile must return.
  bool ok;
  const char* after;        // the target's bytes afterwards
  bool note;                // the "nothing copied" line
};

const std::string kProgramBytes(256 * 1024, 'P');  // larger than the small tmpfs

// Empty when the row holds, else what went wrong.
std::string CheckCopyRow(const TCopyRow& row, const fs::path& root, const fs::path& folder) {
  // The target sits one folder below folder, so that folder can be blocked by a file.
  const fs::path target = folder / "xscreensaver" / "nocturnesaver";
  fs::path program = root / "nocturnesaver";
  test::WriteBytes(program, kProgramBytes);
  // The program gets mode 0755, so a copy made from it is expected to keep owner execute; the
  // check below relies on this.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  // An empty file named like the target's folder means the folder cannot be created.
  if (row.folderIsFile) test::WriteBytes(folder / "xscreensaver", "");
  if (row.oldTarget) {
    fs::create_directories(target.parent_path());
    test::WriteBytes(target, "old");
    // Mode 0444, so the old copy cannot be opened for writing and has to be replaced as a whole.
    if (row.oldReadOnly) fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  // The program and the target are the same path, as when the installed copy runs /copyscr.
  if (row.programIsTarget) program = target;
  if (row.programIsLink) {
    fs::create_directories(root / "bin");
    // The link points to the target, so the program reaches the target's own file by a different
    // path.
    fs::create_symlink(target, root / "bin" / "nocturnesaver");
    program = root / "bin" / "nocturnesaver";
  }
  // The remount comes after the old file is written, so the old file exists but nothing new can be
  // written; it works only on the child's own tmpfs.
  if (row.readOnly && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return "cannot remount read-only";

  std::vector<std::string> reports, notes;
  // Reports and notes are gathered apart, so that each can be counted against the row.
  const bool ok = CopyProgramFile(program, target, [&](const std::string& m) { reports.push_back(m); },
                                  [&](const std::string& m) { notes.push_back(m); });
  std::string faults;
  if (ok != row.ok) faults += " result " + std::to_string(ok) + ";";
  // A successful copy must report nothing, and a failed one must report at least once.
  if (ok == !reports.empty()) faults += " reports: " + std::to_string(reports.size()) + ";";
  for (const auto& m : reports)
    if (m.rfind("Fout in ", 0) != 0) faults += " report \"" + m + "\";";
  // Exactly one note when the row expects the "nothing copied" line, and none otherwise.
  if (notes.size() != (row.note ? 1u : 0u)) faults += " notes: " + std::to_string(notes.size()) + ";";
  // With a file standing in for the folder, the target cannot be read; that row expects empty
  // bytes.
  const std::string after = row.folderIsFile ? "" : test::ReadBytes(target);
  // "new" stands for the program's own 256 KiB of bytes.
  const std::string expected = std::string(row.after) == "new" ? kProgramBytes : row.after;
  // Only the size is reported, to keep 256 KiB of bytes out of the failure message.
  if (after != expected) faults += " target holds " + std::to_string(after.size()) + " bytes;";
  // Execute permission is checked only when a copy was actually made: the call succeeded and no
  // note said nothing was copied.
  if (ok && !row.note && (fs::status(target).permissions() & fs::perms::owner_exec) == fs::perms::none)
    faults += " the copy is not executable;";
  std::error_code ec;
  // Any other entry next to the target counts as left behind; with the error code, a folder that
  // cannot be listed gives no entries.
  for (const auto& entry : fs::directory_iterator(target.parent_path(), ec))
    if (entry.path().filename() != "nocturnesaver") faults += " left behind: " + entry.path().string() + ";";
  return faults;
}

// Runs the row in a child with its own mount namespace and a tmpfs on
// folder; nullopt when this machine cannot (not root, no namespaces).
std::optional<std::string> CheckCopyRowOnTmpfs(const TCopyRow& row, const fs::path& root, const fs::path& folder) {
  // The mount point has to exist before the child mounts a tmpfs on it.
  fs::create_directories(folder);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Making / recursively private keeps the tmpfs out of the parent's namespace; exit code 77
    // tells the parent that this machine cannot do it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, row.mount) != 0)
      ::_exit(77);
    const std::string faults = CheckCopyRow(row, root, folder);
    // Faults go to the parent through the pipe; if that write fails, exit code 2 makes the parent
    // report the child as failed.
    if (!faults.empty() && ::write(pipeFds[1], faults.data(), faults.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string faults;
  char buffer[512];
  // The loop reads until end of file, which comes once the child has exited and its write end is
  // closed.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) faults.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Code 77 is the child's "cannot set up" signal, which the caller turns into a skipped row.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  // Any other exit code, or a child that did not exit normally, is reported with its raw status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + std::to_string(status);
  return faults;
}

class CopyScr : public test::StoreFixture {};

// The tmpfs rows need a real file system: "disk full" has 64 KiB, less than the 256 KiB program,
// so the copy must fail and leave "old" in place.
TEST_F(CopyScr, NeverDestroysTheProgramOrTheOldCopy) {
  // name, mount, ro, isTarget, isLink, old, oldRO, folderIsFile, ok, after, note
  const TCopyRow rows[] = {
      {"target missing, folder too", nullptr, false, false, false, false, false, false, true, "new", false},
      {"old copy replaced", nullptr, false, false, false, true, false, false, true, "new", false},
      {"old copy read-only: replaced as a whole", nullptr, false, false, false, true, true, false, true, "new", false},
      {"installed copy runs /copyscr: the same file", nullptr, false, true, false, true, false, false, true, "old", true},
      {"run through the /usr/bin link", nullptr, false, false, true, true, false, false, true, "old", true},
      {"a file where the folder should be", nullptr, false, false, false, false, false, true, false, "", false},
      {"read-only file system", "size=1m", true, false, false, true, false, false, false, "old", false},
      {"disk full", "size=64k", false, false, false, true, false, false, false, "old", false},
  };
  int n = 0;
  for (const TCopyRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own numbered root, so files from one row cannot affect the next.
    const fs::path root = Root / std::to_string(n++);
    const fs::path folder = root / "libexec";
    fs::create_directories(folder);
    // Rows without a mount need no namespace and run in this process.
    if (!row.mount) {
      EXPECT_EQ(CheckCopyRow(row, root, folder), "");
      continue;
    }
    const std::optional<std::string> faults = CheckCopyRowOnTmpfs(row, root, folder);
    // A row that cannot run here is printed as skipped rather than failed.
    if (!faults) {
      std::cout << "skipped (no private tmpfs here): " << row.name << std::endl;
      continue;
    }
    EXPECT_EQ(*faults, "");
  }
}

// With the program missing, the copy returns false with exactly one report starting "Fout in ",
// and the old target keeps its bytes.
TEST_F(CopyScr, AMissingProgramFileIsReported) {
  test::WriteBytes(Root / "target", "old");
  std::vector<std::string> messages;
  EXPECT_FALSE(CopyProgramFile(Root / "missing", Root / "target", [&](const std::string& m) { messages.push_back(m); }));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Fout in ", 0), 0u) << messages[0];
  EXPECT_EQ(test::ReadBytes(Root / "target"), "old");
}

}  // namespace
}  // namespace nocturne
