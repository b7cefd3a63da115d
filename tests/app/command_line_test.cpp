#include "app/command_line.h"

#include "settings/store_fixture.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

TEST(DispatchCommandLine, EveryFormOfTheFirstArgumentPicksItsMode) {
  using M = TStartMode;
  const struct {
    std::vector<std::string> args;
    std::string env;  // $XSCREENSAVER_WINDOW
    M mode;
    std::string game;
    uint64_t window;  // the preview's, or the hack's (0: the root window)
    bool copyScr;
    bool error = false;
  } cases[] = {
      {{}, "", M::Settings, "", 0, false},
      {{"/s"}, "", M::Run, "", 0, false},
      {{"-S"}, "", M::Run, "", 0, false},
      {{"s"}, "", M::Run, "", 0, false},
      {{"Screen"}, "", M::Run, "", 0, false},
      {{"/c:4711"}, "", M::Settings, "", 0, false},
      {{"-C"}, "", M::Settings, "", 0, false},
      {{"commando"}, "", M::Settings, "", 0, false},
      {{"/p", "4711"}, "", M::Preview, "", 4711, false},
      {{"/P", " 47 11 "}, "", M::Preview, "", 4711, false},
      {{"/p", "12abc"}, "", M::Preview, "", 12, false},
      {{"/p", "-5"}, "", M::Preview, "", 0, false},
      {{"/p", "99999999999"}, "", M::Preview, "", 0, false},
      {{"pacman"}, "", M::Preview, "", 0, false},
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
      {{"--window-id"}, "", M::Hack, "", 0, false, true},
      {{"--window-id", "0x"}, "", M::Hack, "", 0, false, true},
      {{"--window-id", "12ab"}, "", M::Hack, "", 0, false, true},
      {{"--window-id", "0x100000000"}, "", M::Hack, "", 0, false, true},
      {{"--root"}, "garbage", M::Hack, "", 0, false, true},
      // The variable alone: whatever would save the screen runs as a hack.
      {{}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"/s"}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"/s", "/copyscr"}, "0x2a00007", M::Hack, "", 0x2a00007, false},
      {{"galaga.zip"}, "12", M::Hack, "galaga", 12, false},
      {{"/c"}, "0x2a00007", M::Settings, "", 0, false},
      {{"/p", "4711"}, "0x2a00007", M::Preview, "", 4711, false},
      {{"--add-to-xscreensaver"}, "", M::AddToXScreenSaver, "", 0, false},
      {{"--add-to-xscreensaver"}, "0x2a00007", M::AddToXScreenSaver, "", 0, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown + " XSCREENSAVER_WINDOW=" + c.env);
    const TStartRequest r = DispatchCommandLine(c.args, c.env);
    EXPECT_EQ(r.Mode, c.mode);
    EXPECT_EQ(r.Game, c.game);
    EXPECT_EQ(c.mode == M::Hack ? r.HackWindow : r.PreviewWindow, c.window);
    EXPECT_EQ(r.CopyScr, c.copyScr);
    EXPECT_EQ(!r.Error.empty(), c.error) << r.Error;
  }
}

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

class CopyScr : public test::StoreFixture {};

TEST_F(CopyScr, ReplacesTheTargetAndCreatesItsFolder) {
  const fs::path program = Root / "nocturnesaver";
  test::WriteBytes(program, "new program");
  const fs::path target = Root / "libexec" / "xscreensaver" / "nocturnesaver";
  std::vector<std::string> messages;
  auto report = [&](const std::string& m) { messages.push_back(m); };

  ASSERT_TRUE(CopyProgramFile(program, target, report));
  EXPECT_EQ(test::ReadBytes(target), "new program");
  test::WriteBytes(program, "newer");
  ASSERT_TRUE(CopyProgramFile(program, target, report));
  EXPECT_EQ(test::ReadBytes(target), "newer");
  EXPECT_TRUE(messages.empty());
}

TEST_F(CopyScr, FailedCopyIsReported) {
  test::WriteBytes(Root / "program", "p");
  test::WriteBytes(Root / "blocker", "");
  std::vector<std::string> messages;
  auto report = [&](const std::string& m) { messages.push_back(m); };
  EXPECT_FALSE(CopyProgramFile(Root / "program", Root / "blocker" / "nocturnesaver", report));
  EXPECT_FALSE(CopyProgramFile(Root / "missing", Root / "target", report));
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) EXPECT_EQ(m.rfind("Fout in ", 0), 0u) << m;
}

}  // namespace
}  // namespace nocturne
