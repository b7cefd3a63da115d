// The art slideshow in the real program: mode 'Art' on the loading screen and
// the preview drawing into a window that the test owns.
#include "e2e/saver_harness.h"

// Xlib after gtest: its macros (None, Bool ...) break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace nocturne::e2e {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using TDisplay = std::unique_ptr<Display, DisplayCloser>;

struct TPictureSummary {
  long NonBlack = 0;
  uint64_t Hash = 1469598103934665603ull;
};

// What a window (or the root) shows: how many pixels are not black, and a hash.
TPictureSummary Summarise(Display* d, Window w) {
  TPictureSummary s;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return s;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return s;
  if (img->bits_per_pixel == 32) {
    for (int y = 0; y < a.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(img->data + ptrdiff_t(y) * img->bytes_per_line);
      for (int x = 0; x < a.width; ++x) {
        const uint32_t p = row[x] & 0xFFFFFF;
        if (p) ++s.NonBlack;
        s.Hash = (s.Hash ^ p) * 1099511628211ull;
      }
    }
  }
  XDestroyImage(img);
  return s;
}

class ArtE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
    const fs::path maker = fs::path(NS_BINARY_DIR) / "demo/make_demo_art";
    ASSERT_TRUE(fs::exists(maker));
    ASSERT_EQ(RunCommand({maker.string(), Run.Cabinet.string(), "pong", "pongd", "breakout", "rebound"}), 0);
    Run.WriteAttractSettings(/*functionRadio=*/2);
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
  }
  TSaverRun Run;
  TDisplay display;
};

TEST_F(ArtE2E, ArtModeShowsChangingPicturesAndEscapeEndsWithoutLogLine) {
  Run.Start();
  ASSERT_TRUE(Run.WaitForLog("*************START*************", 10000));
  const Window root = DefaultRootWindow(display.get());
  std::set<uint64_t> seen;
  long nonBlackMax = 0;
  WaitUntil(
      [&] {
        auto s = Summarise(display.get(), root);
        seen.insert(s.Hash);
        nonBlackMax = std::max(nonBlackMax, s.NonBlack);
        // A transition that starts from the black screen can show four
        // mostly-black frames before the first picture is in.
        return seen.size() >= 4 && nonBlackMax > 10000;
      },
      40000);
  EXPECT_GE(seen.size(), 4u) << "the screen should change from picture to picture";
  EXPECT_GT(nonBlackMax, 10000) << "pictures, not a black screen";

  const std::string before = Run.Log();
  PressKey("Escape");
  EXPECT_TRUE(Run.WaitForExit(10000));
  EXPECT_EQ(Run.Log(), before) << "mode 'Art' ends without a log line";
  EXPECT_TRUE(Run.EmulatorProcesses().empty());
}

TEST_F(ArtE2E, PreviewDrawsIntoTheGivenWindowAndEndsWhenItIsUnmapped) {
  Display* d = display.get();
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 152, 112, 0, 0, 0);
  XMapWindow(d, w);
  XSync(d, False);
  Run.Start({"/p", std::to_string(w)});
  EXPECT_TRUE(WaitUntil([&] { return Summarise(d, w).NonBlack > 1000; }, 30000))
      << "the preview should draw pictures into the window";
  EXPECT_FALSE(Run.Exited());
  XUnmapWindow(d, w);
  XSync(d, False);
  EXPECT_TRUE(Run.WaitForExit(15000)) << "the preview ends once its window is gone";
  XDestroyWindow(d, w);
  XSync(d, False);
  EXPECT_FALSE(fs::exists(Run.SaverDir / "mamelog.txt")) << "the preview writes no run log";
}

TEST_F(ArtE2E, PreviewRefusesHandleZero) {
  Run.Start({"/p"});
  EXPECT_TRUE(Run.WaitForExit(10000));
}

}  // namespace
}  // namespace nocturne::e2e
