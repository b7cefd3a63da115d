// An installed copy: the program's folder cannot be written by the user, so
// the settings file, the run log and extracted art go to the user's folders,
// and nothing waits on errors that cannot pass. Root may write anywhere, so
// under root the test runs itself again as the user "nobody" (setpriv).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "runs/run_log.h"
#include "settings/store_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildMark = "NS_UNPRIVILEGED_CHILD";

// True when the calling test already ran in an unprivileged child (the
// caller then returns); false when this process is not root and runs it.
bool RanAsNobody() {
  if (::geteuid() != 0) return false;
  if (std::getenv(kChildMark)) return true;  // setpriv kept us root: nothing to see
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv(kChildMark, "1", 1);
    ::execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", exe.c_str(),
             filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test as user nobody failed";
  return true;
}

class UserPlaces : public GlobalStoreFixture {
 protected:
  void SetUp() override {
    GlobalStoreFixture::SetUp();
    Home = Root / "home";
    fs::create_directories(Home);
    ::setenv("HOME", Home.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) ::unsetenv(name);
  }
  void TearDown() override {
    fs::permissions(Root / "Program Folder", fs::perms::owner_all);
    GlobalStoreFixture::TearDown();
  }
  void ProgramFolderReadOnly() {
    fs::permissions(Root / "Program Folder", fs::perms::owner_read | fs::perms::owner_exec);
  }

  fs::path Home;
};

TEST_F(UserPlaces, ReadOnlyProgramStoresAndLogsInTheUsersFoldersWithoutWaiting) {
  if (RanAsNobody()) return;
  SetIniBytes("[PATHEDIT]\r\n/usr/games/mame\r\n[SOUNDCHECK]\r\nJ");  // left by an administrator
  ProgramFolderReadOnly();
  TProgramma& p = Programma();
  p.DecidePlaces();
  const fs::path config = Home / ".config/nocturnesaver";
  const fs::path state = Home / ".local/state/nocturnesaver";
  EXPECT_EQ(p.IniFolder(), config.string() + "/");
  EXPECT_EQ(p.LogFolder(), state.string() + "/");

  // The file beside the program gives the starting values.
  EXPECT_EQ(p.ReadIniValue("SoundCheck"), "J");
  EXPECT_TRUE(p.WriteIniValue("FunctionRadio", "2"));
  EXPECT_EQ(ReadBytes(config / "NOCTURNESAVER.INI"),
            "[FUNCTIONRADIO]\r\n2\r\n[PATHEDIT]\r\n/usr/games/mame\r\n[SOUNDCHECK]\r\nJ");
  AppendLogLine(kRunLogName, " *************START*************", true);
  EXPECT_EQ(ReadBytes(state / "mamelog.txt"), " *************START*************\r\n");
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(VirtualNow, 0);

  // Access denied cannot pass by waiting: reported at once, the line skipped.
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(state / "mamelog.txt", fs::perms::owner_read);
  EXPECT_FALSE(p.WriteIniValue("FunctionRadio", "0"));
  AppendLogLine(kRunLogName, " lost", true);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_NE(Reports[0].find("Permission denied"), std::string::npos) << Reports[0];
  EXPECT_EQ(VirtualNow, 0);
  fs::permissions(config, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(Root / "Program Folder" / "mamelog.txt"));
}

// Neither the program's folder nor the home can be written: the values beside
// the program are used, a write says why it failed, and the run log goes to
// standard error.
TEST_F(UserPlaces, ReadOnlyProgramAndHomeUseTheValuesBesideTheProgramAndSayWhy) {
  if (RanAsNobody()) return;
  SetIniBytes("[PATHEDIT]\r\n/usr/games/mame\r\n[SOUNDCHECK]\r\nJ");
  ProgramFolderReadOnly();
  fs::permissions(Home, fs::perms::owner_read | fs::perms::owner_exec);
  TProgramma& p = Programma();
  p.DecidePlaces();

  EXPECT_EQ(p.ReadIniValue("PathEdit"), "/usr/games/mame");
  EXPECT_EQ(p.ReadIniValue("SoundCheck"), "J");
  EXPECT_FALSE(p.WriteIniValue("FunctionRadio", "2"));
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_NE(Reports[0].find("Permission denied"), std::string::npos) << Reports[0];

  testing::internal::CaptureStderr();
  AppendLogLine(kRunLogName, " *************START*************", true);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  EXPECT_NE(err.find(" *************START*************\n"), std::string::npos) << err;
  EXPECT_EQ(VirtualNow, 0);
  fs::permissions(Home, fs::perms::owner_all);
}

// A settings file nobody may read (mode 000): told once, and an edit writes
// nothing over it, so every key survives for when it can be read again.
TEST_F(UserPlaces, AnUnreadableSettingsFileKeepsEveryKey) {
  if (RanAsNobody()) return;
  const std::string keys =
      "[FILTERRADIO]\r\n1\r\n[FUNCTIONRADIO]\r\n2\r\n[GAMEINI]\r\nPONG\r\n[LOADINGCHECK]\r\nJ\r\n"
      "[PATHEDIT]\r\n/usr/games/mame\r\n[RIZAVIRCHECKBOX]\r\nN\r\n[SOUNDCHECK]\r\nJ\r\n[SWITCHEDIT]\r\n3";
  SetIniBytes(keys);
  fs::permissions(IniPath(), fs::perms::none);
  TProgramma& p = Programma();
  p.DecidePlaces();
  EXPECT_EQ(p.ReadIniValue("SoundCheck"), "");
  EXPECT_FALSE(p.WriteIniValue("SoundCheck", "N"));
  EXPECT_FALSE(p.WriteIniValue("FunctionRadio", "0"));
  std::vector<std::string> games{"BREAKOUT"};
  EXPECT_FALSE(p.WriteIniLines("GAMEINI", games));
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_NE(Reports[0].find("Permission denied"), std::string::npos) << Reports[0];
  EXPECT_EQ(fs::status(IniPath()).permissions(), fs::perms::none);
  fs::permissions(IniPath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(IniBytes(), keys);
}

TEST_F(UserPlaces, WritableProgramFolderKeepsEverythingBesideIt) {
  if (RanAsNobody()) return;
  TProgramma& p = Programma();
  p.DecidePlaces();
  EXPECT_TRUE(p.Places.BesideProgram());
  EXPECT_TRUE(p.WriteIniValue("FunctionRadio", "2"));
  AppendLogLine(kRunLogName, "x", false);
  EXPECT_EQ(IniBytes(), "[FUNCTIONRADIO]\r\n2");
  EXPECT_EQ(ReadBytes(Root / "Program Folder" / "mamelog.txt"), "x");
  EXPECT_FALSE(fs::exists(Home / ".config"));
  EXPECT_FALSE(fs::exists(Home / ".local"));
}

}  // namespace
}  // namespace nocturne::test
