// Where a cabinet's games, recorded inputs and art are: the classic folder
// beside the emulator, or the emulator's own configuration (-showconfig),
// and what the catalogue and the launch make of each.
#include "runs/game_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/process.h"
#include "runs/catalogue.h"
#include "runs/game_runs_rig.h"

namespace nocturne::test {
namespace {

// What Debian's MAME prints, cut down, with the lines around the ones read.
const char* kDebianConfig =
    "#\n# CORE SEARCH PATH OPTIONS\n#\n"
    "homepath                  .\n"
    "rompath                   $HOME/mame/roms;/usr/local/share/games/mame/roms;/usr/share/games/mame/roms\n"
    "artpath                   $HOME/mame/artwork\n"
    "input_directory           $HOME/.mame/inp\n";

// Only rompath and input_directory lines are read. Rompath is split at semicolons with blanks
// trimmed, quotes are removed, a CR before the LF is ignored, and lines starting with # are
// skipped. Answered is true only when a non-empty rompath was found, and then Failure is empty.
// Otherwise Failure holds a reason, even when input_directory was read.
TEST(ParseShowConfig, ReadsTheRomPathAndTheInputFolder) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool Answered;
    std::vector<std::string> RomPath;
    std::string Input;
  };
  const std::vector<TCase> cases = {
      {"Debian's answer", kDebianConfig, true,
       {"$HOME/mame/roms", "/usr/local/share/games/mame/roms", "/usr/share/games/mame/roms"}, "$HOME/.mame/inp"},
      {"quoted values, CR LF, blanks around entries", "rompath \"/my roms; /more\"\r\ninput_directory \"/my inp\"\r\n",
       true, {"/my roms", "/more"}, "/my inp"},
      {"a comment is no value", "#rompath /nope\nrompath /yes\n", true, {"/yes"}, ""},
      {"garbage", "Segmentation fault\n\x01\x02 rompath\n", false, {}, ""},
      {"an empty rompath", "rompath \"\"\ninput_directory inp\n", false, {}, "inp"},
      {"nothing", "", false, {}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TEmulatorConfig config = ParseShowConfig(c.Text);
    EXPECT_EQ(config.Answered, c.Answered);
    EXPECT_EQ(config.RomPath, c.RomPath);
    EXPECT_EQ(config.InputDirectory, c.Input);
    EXPECT_EQ(config.Failure.empty(), c.Answered);
  }
}

// $NAME and ${NAME} take the environment function's value, and a leading ~ alone or before a slash
// takes HOME. An unset variable becomes empty, so "$GAMES/$UNSET/roms" gives "/srv/games//roms". A
// ~user prefix, a $ with no name after it and an unclosed ${ stay as written.
TEST(ExpandConfigPath, ExpandsTheHomeAndVariablesAsTheEmulatorDoes) {
  const std::map<std::string, std::string> vars = {{"HOME", "/home/ann"}, {"GAMES", "/srv/games"}};
  // TEnvironment is a lookup from name to optional value, so the tests supply variables without
  // touching the process environment.
  const TEnvironment env = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$HOME/mame/roms", "/home/ann/mame/roms"},
      {"${HOME}/mame", "/home/ann/mame"},
      {"~/mame/roms", "/home/ann/mame/roms"},
      {"~", "/home/ann"},
      {"~bob/roms", "~bob/roms"},
      {"$GAMES/$UNSET/roms", "/srv/games//roms"},
      {"/price$/roms", "/price$/roms"},
      {"${HOME", "${HOME"},
      {"/plain/path", "/plain/path"},
  };
  for (const auto& [path, expanded] : cases) EXPECT_EQ(ExpandConfigPath(path, env), expanded) << path;
}

// Each test gets a fresh cabinet with an emulator file at emu/mame and a HOME inside the cabinet.
// It also gets a fake launcher whose Config text is returned when the emulator is asked for its
// configuration.
class GameFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Home = Cabinet.Path + "/home";
    Cabinet.File("emu/mame");
    // Env captures this and reads Home on each call, so it sees the Home set just above.
    Env = [this](const std::string& name) -> std::optional<std::string> {
      if (name == "HOME") return Home;
      return std::nullopt;
    };
  }
  std::string Emulator() const { return Cabinet.Path + "/emu/mame"; }
  TGameFolders Find(TEmulatorProbe& probe) { return FindGameFolders(Emulator(), probe, Env); }

  TTempDir Cabinet;
  std::string Home;
  TEnvironment Env;
  TFakeEventLoop Loop;
  TFakeLauncher Launcher{Loop};
};

// A roms folder beside the emulator, in either case, wins without asking the emulator, even though
// a config is available. PassRomPath is set so the launch passes that folder, inputs go to INP
// beside the emulator, and the default art folder is the emulator's folder.
TEST_F(GameFoldersTest, TheClassicLayoutAsksNothingAndPassesItsRomFolder) {
  for (const char* roms : {"emu/roms/pong", "emu/ROMS/pong"}) {
    SCOPED_TRACE(roms);
    TTempDir cabinet;
    cabinet.File("emu/mame");
    cabinet.Folder(roms);
    TFakeEventLoop loop;
    TFakeLauncher launcher(loop);
    launcher.Config = kDebianConfig;
    TEmulatorProbe probe(launcher);
    const TGameFolders folders = FindGameFolders(cabinet.Path + "/emu/mame", probe, Env);
    EXPECT_TRUE(folders.PassRomPath);
    EXPECT_TRUE(launcher.Probes.empty());
    EXPECT_EQ(folders.InputFolder, cabinet.Path + "/emu/INP/");
    EXPECT_EQ(folders.LogNote, "");
    EXPECT_EQ(DefaultArtFolder(cabinet.Path + "/emu/mame", folders, folders.RomFolders[0]), cabinet.Path + "/emu/");
  }
}

// With no roms folder beside the emulator, the rompath from the config is used in order. $HOME is
// expanded, folders gain a trailing slash, and PassRomPath is false. The missing folder is skipped
// but named in LogNote.
TEST_F(GameFoldersTest, TheEmulatorsRomPathInOrderMissingFoldersSkippedEachSetOnce) {
  Cabinet.Folder("home/mame/roms/pong");
  Cabinet.Folder("home/mame/roms/breakout");
  // Pong exists in two folders, yet the catalogue below lists it once.
  Cabinet.Folder("shared/roms/pong");     // also in the first folder: counted once
  Cabinet.File("shared/roms/rebound.zip", "PK");
  Cabinet.Folder("home/.mame/inp");
  Launcher.Config = "rompath $HOME/mame/roms;" + Cabinet.Path + "/missing;" + Cabinet.Path +
                    "/shared/roms\ninput_directory $HOME/.mame/inp\n";
  TEmulatorProbe probe(Launcher);
  const TGameFolders folders = Find(probe);

  EXPECT_FALSE(folders.PassRomPath);
  EXPECT_EQ(folders.RomFolders, (std::vector<std::string>{Home + "/mame/roms/", Cabinet.Path + "/shared/roms/"}));
  EXPECT_EQ(folders.InputFolder, Home + "/.mame/inp/");
  EXPECT_NE(folders.LogNote.find(Cabinet.Path + "/missing"), std::string::npos) << folders.LogNote;

  TRunOptions options;
  options.PathEdit = Emulator();
  TFakeMessages messages;
  std::string used;
  // The catalogue merges folders and archives from every found folder, sorted. Through used it
  // reports the first folder that held games.
  EXPECT_EQ(BuildCatalogue(options, folders, messages, &used),
            (std::vector<std::string>{"breakout", "pong", "rebound"}));
  EXPECT_EQ(used, Home + "/mame/roms/");
  // The default art folder is the parent of the used roms folder: home/mame/roms/ gives
  // home/mame/.
  EXPECT_EQ(DefaultArtFolder(Emulator(), folders, used), Home + "/mame/");
  EXPECT_TRUE(messages.Shown.empty());

  // Both questions were asked, once each, and are remembered.
  Find(probe);
  // Finding again adds no probes. The two recorded are one -showusage and one -showconfig, so both
  // answers were kept.
  ASSERT_EQ(Launcher.Probes.size(), 2u);
  std::set<std::string> asked;
  for (const auto& p : Launcher.Probes) asked.insert(p.Arguments.at(0));
  EXPECT_EQ(asked, (std::set<std::string>{"-showusage", "-showconfig"}));
}

// Neither rompath entry exists, so RomFolders is empty. The message quotes the rompath with $HOME
// expanded and semicolons kept, and art falls back to the emulator's folder when no roms folder
// was used.
TEST_F(GameFoldersTest, NoGamesInAnyFolderNamesEveryFolderLookedIn) {
  Launcher.Config = "rompath $HOME/mame/roms;/nonexistent/roms\n";
  TEmulatorProbe probe(Launcher);
  const TGameFolders folders = Find(probe);
  EXPECT_TRUE(folders.RomFolders.empty());
  TRunOptions options;
  options.PathEdit = Emulator();
  TFakeMessages messages;
  EXPECT_TRUE(BuildCatalogue(options, folders, messages).empty());
  EXPECT_EQ(messages.Shown, std::vector<std::string>{"No roms found in " + Home + "/mame/roms;/nonexistent/roms"});
  EXPECT_EQ(DefaultArtFolder(Emulator(), folders, ""), Cabinet.Path + "/emu/");
}

// Whether the emulator said nothing or printed no rompath line, the classic roms folder beside the
// emulator is used even though it does not exist. PassRomPath stays set, and LogNote names both
// the reason and that folder.
TEST_F(GameFoldersTest, NoUsableAnswerFallsBackToTheClassicLayoutAndSaysWhy) {
  struct TCase {
    const char* Name;
    std::optional<std::string> Config;
    const char* Reason;
  };
  const std::vector<TCase> cases = {
      {"no answer", std::nullopt, "no answer within"},
      {"garbage", std::string("\x7f" "ELF\x02 ???\n"), "printed no rompath"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Launcher.Config = c.Config;
    TEmulatorProbe probe(Launcher);
    const TGameFolders folders = Find(probe);
    EXPECT_TRUE(folders.PassRomPath);
    EXPECT_EQ(folders.RomFolders, std::vector<std::string>{Cabinet.Path + "/emu/roms/"});
    EXPECT_NE(folders.LogNote.find(c.Reason), std::string::npos) << folders.LogNote;
    EXPECT_NE(folders.LogNote.find(Cabinet.Path + "/emu/roms/"), std::string::npos) << folders.LogNote;
  }
}

// A real process that hangs past the limit: the probe gives up at the limit
// and the launch goes on with the classic layout.
TEST_F(GameFoldersTest, AnEmulatorThatHangsIsGivenUpAtTheLimit) {
  // The file is rewritten as a shell script that sleeps 30 seconds and made executable so the real
  // launcher can run it. The probe's limit is 300 ms, which the log note quotes. A later For on
  // the same executable still reports no answer.
  const std::string script = Cabinet.Path + "/emu/mame";
  Cabinet.File("emu/mame", "#!/bin/sh\nexec sleep 30\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  TProcessLauncher launcher;
  TEmulatorProbe probe(launcher, 300);
  const TGameFolders folders = FindGameFolders(script, probe, Env);
  EXPECT_TRUE(folders.PassRomPath);
  EXPECT_NE(folders.LogNote.find("no answer within 300 ms"), std::string::npos) << folders.LogNote;
  EXPECT_FALSE(probe.For(script, Cabinet.Path + "/emu/").Answered);
}

// With PassRomPath false, no -rompath is added even though the modern usage knows it. PONG.inp is
// found without case for game pong and passed by its name on disk. The input folder follows
// -input_directory without its trailing slash. The log holds the folders' LogNote first, then the
// arguments, each preceded by a blank.
TEST(LaunchGame, WithTheEmulatorsOwnFoldersItKeepsItsRomPathAndFindsItsInputs) {
  TRunsRig rig;
  rig.Launcher.Usage = kModernUsage;
  rig.Options.FunctionRadio = mode::Playback;
  TTempDir home;
  home.File(".mame/inp/PONG.inp");
  TGameFolders folders;
  folders.PassRomPath = false;
  folders.RomFolders = {home.Path + "/mame/roms/"};
  folders.InputFolder = home.Path + "/.mame/inp/";
  folders.LogNote = " ROMS FROM THE EMULATOR'S ROMPATH: " + home.Path + "/mame/roms";
  TGameRuns& runs = rig.Make();
  runs.UseGameFolders(folders);
  runs.LaunchGame("pong");

  // The input folder is given to -input_directory without the trailing slash it has in
  // TGameFolders.
  const std::string inp = home.Path + "/.mame/inp";
  ASSERT_EQ(rig.Launcher.Children.size(), 1u);
  EXPECT_EQ(rig.Launcher.Children[0]->Command.Arguments,
            (std::vector<std::string>{"pong", "-playback", "PONG.inp", "-input_directory", inp, "-skip_gameinfo",
                                      "-sound", "none"}));
  EXPECT_EQ(rig.LogLines, (std::vector<std::string>{folders.LogNote, " pong -playback PONG.inp -input_directory " +
                                                                         inp + " -skip_gameinfo -sound none"}));
}

}  // namespace
}  // namespace nocturne::test
