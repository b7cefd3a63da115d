// The saver pointed at the Debian MAME as installed (/usr/games/mame, whose
// folder has no roms/): the games, the recorded inputs and the art come from
// the user's own folders that MAME's configuration names.
#include <png.h>

#include "e2e/saver_harness.h"

// Xlib after gtest: its macros (None, Bool ...) break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne::e2e {
namespace {

constexpr int kLaunchMs = 30000;
const char* kDebianMame = "/usr/games/mame";

// A picture of one colour nobody else draws, so the screen tells whether it is shown.
bool WriteSolidPng(const fs::path& file, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(w);
  image.height = uint32_t(h);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The share of the root window's pixels that have exactly this colour.
double ShareOfColour(uint32_t rgb) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a{};
  XGetWindowAttributes(d, root, &a);
  XImage* img = XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  long hits = 0;
  if (img && img->bits_per_pixel == 32)
    for (int y = 0; y < a.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(img->data + ptrdiff_t(y) * img->bytes_per_line);
      for (int x = 0; x < a.width; ++x) hits += (row[x] & 0xFFFFFF) == rgb;
    }
  if (img) XDestroyImage(img);
  XCloseDisplay(d);
  return double(hits) / (double(a.width) * a.height);
}

class DebianMameE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
    if (!fs::exists(kDebianMame)) GTEST_SKIP() << "needs the Debian mame package";
    // Empty folders: these games need no ROM files.
    fs::create_directories(Run.Home / "mame/roms/pong");
    fs::create_directories(Run.Home / "mame/roms/breakout");
    fs::create_directories(Run.Home / "mame/snap");
    ASSERT_TRUE(WriteSolidPng(Run.Home / "mame/snap/pong.png", 64, 48, 0xFF, 0x00, 0xFF));
  }

  void WriteSettings(int functionRadio) {
    Run.WriteSettings({{"FILTERRADIO", {"0"}},
                       {"FUNCTIONRADIO", {std::to_string(functionRadio)}},
                       {"LOADINGCHECK", {"J"}},
                       {"PATHEDIT", {kDebianMame}},
                       {"RIZAVIRCHECKBOX", {"N"}},
                       {"SOUNDCHECK", {"N"}},
                       {"SWITCHEDIT", {"1"}}});
  }

  // Games of this run (started below the saver, through a keeper): the
  // emulator, not a probe.
  std::vector<TProcInfo> Games() const {
    const std::vector<TProcInfo> all = ListProcesses();
    std::set<int> family{Run.Pid};
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& p : all)
        if (family.count(p.ParentPid) && family.insert(p.Pid).second) grew = true;
    }
    std::vector<TProcInfo> out;
    for (const auto& p : all)
      if (family.count(p.ParentPid) && p.Name == "mame" && p.State != 'Z' &&
          p.CommandLine.find("-show") == std::string::npos && !p.CommandLine.empty())
        out.push_back(p);
    return out;
  }

  void EndWithEscape() {
    EXPECT_TRUE(Run.PressUntilLogged("Escape", " END BECAUSE OF ESCAPE KEY")) << Run.Log();
    EXPECT_TRUE(Run.WaitForExit(15000));
  }

  TSaverRun Run;
};

TEST_F(DebianMameE2E, AttractPlaysTheGamesOfTheUsersRomPathWithMamesOwnRomPath) {
  WriteSettings(0);
  Run.Start();
  ASSERT_TRUE(WaitUntil([&] { return !Games().empty(); }, kLaunchMs)) << Run.Log();
  const TProcInfo game = Games().at(0);
  EXPECT_TRUE(game.CommandLine.find("mame pong ") != std::string::npos ||
              game.CommandLine.find("mame breakout ") != std::string::npos)
      << game.CommandLine;
  EXPECT_EQ(game.CommandLine.find("-rompath"), std::string::npos) << "MAME keeps the user's own";
  EXPECT_NE(Run.Log().find(" ROMS FROM THE EMULATOR'S ROMPATH: " + Run.Home.string() + "/mame/roms;"),
            std::string::npos)
      << Run.Log();
  EXPECT_EQ(Run.Log().find("No roms found"), std::string::npos) << Run.Log();
  EndWithEscape();
}

TEST_F(DebianMameE2E, ArtShowsThePictureOfTheUsersSnapFolder) {
  WriteSettings(2);
  Run.Start();
  // The picture fills the screen once its transition is over, for 2 s each time.
  double best = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        best = std::max(best, ShareOfColour(0xFF00FF));
        return best > 0.5;
      },
      60000))
      << "largest share of the picture's colour on screen: " << best;
  // As a user would: press until the saver reacts.
  EXPECT_TRUE(WaitUntil(
      [&] {
        PressKey("Escape");
        return Run.WaitForExit(1500);
      },
      20000));
}

TEST_F(DebianMameE2E, PlaybackFindsTheInputFileInMamesInputFolder) {
  // A short recording made by MAME itself, into its own input folder.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("HOME=", 0) != 0) env.push_back(*e);
  env.push_back("HOME=" + Run.Home.string());
  std::vector<char*> cenv;
  for (auto& s : env) cenv.push_back(s.data());
  cenv.push_back(nullptr);
  ASSERT_EQ(RunCommand({kDebianMame, "pong", "-input_directory", (Run.Home / ".mame/inp").string(), "-record",
                        "pong.inp", "-seconds_to_run", "3", "-video", "none", "-sound", "none", "-skip_gameinfo"},
                       cenv.data()),
            0);
  ASSERT_TRUE(fs::exists(Run.Home / ".mame/inp/pong.inp"));
  fs::remove_all(Run.Home / "mame/roms/breakout");  // one game, so the one with the recording runs
  WriteSettings(1);
  Run.Start();
  ASSERT_TRUE(WaitUntil([&] { return !Games().empty(); }, kLaunchMs)) << Run.Log();
  const std::string command = Games().at(0).CommandLine;
  EXPECT_NE(command.find("-playback pong.inp -input_directory " + (Run.Home / ".mame/inp").string()),
            std::string::npos)
      << command;
  EndWithEscape();
}

}  // namespace
}  // namespace nocturne::e2e
