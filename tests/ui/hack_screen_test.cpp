// The loading screen of hack mode, drawn into a window of another client.
#include "ui/hack_screen.h"

#include <cstdlib>

#include "platform/x11_private_server.h"

// After gtest: Xlib's macros (None ...) break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {
namespace {

class TFixedFont final : public IBannerFont {
 public:
  TTextExtent Measure(const std::string& text, int32_t points) override {
    return {int32_t(text.size()) * points / 5, points};
  }
  TGlyphMask Render(const std::string& text, int32_t points) override {
    const TTextExtent e = Measure(text, points);
    return {e.Width, e.Height, std::vector<uint8_t>(size_t(e.Width * e.Height), 1)};
  }
};

class HackScreen : public test::TPrivateServerTest {
 protected:
  void SetUp() override {
    if (!HaveServer()) GTEST_SKIP() << "no X display for the X11 tests";
    // The screen opens its own connection, as the saver does, from DISPLAY.
    const char* display = std::getenv("DISPLAY");
    SavedDisplay = display ? display : "";
    ::setenv("DISPLAY", Server->Name.c_str(), 1);
    Daemon = std::make_unique<TX11Display>(Server->Name.c_str());
    Display* d = Daemon->Get();
    // White, so a picture that never arrives shows.
    Target = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, 0, WhitePixel(d, 0));
    XMapWindow(d, Target);
    XSync(d, False);
  }
  void TearDown() override {
    if (!SavedDisplay.empty()) ::setenv("DISPLAY", SavedDisplay.c_str(), 1);
  }
  unsigned long PixelAt(int x, int y) {
    XImage* shot = XGetImage(Daemon->Get(), Target, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!shot) return ~0ul;
    const unsigned long pixel = XGetPixel(shot, 0, 0) & 0xffffff;
    XDestroyImage(shot);
    return pixel;
  }

  std::string SavedDisplay;
  std::unique_ptr<TX11Display> Daemon;
  unsigned long Target = 0;
};

TEST_F(HackScreen, DrawsAtTheWindowsSizeFollowsItAndClosesOnce) {
  int closed = 0;
  THackScreen screen(Target, [&] { ++closed; }, std::make_unique<TFixedFont>());
  EXPECT_EQ(screen.Width(), 200);
  EXPECT_EQ(screen.Height(), 100);
  EXPECT_TRUE(screen.IsVisible());

  screen.DrawBanner("", clBlack, clBlack, true, -1);
  EXPECT_EQ(PixelAt(0, 0), 0u);
  EXPECT_EQ(PixelAt(199, 99), 0u);

  // What the slideshow draws arrives row for row, top row first.
  TBitmap& picture = screen.Picture();
  ASSERT_EQ(picture.Width(), 200);
  ASSERT_EQ(picture.Height(), 100);
  // Drawn straight into the window's shared-memory image: the server's 32-bit pixels.
  ASSERT_EQ(picture.PixelFormat(), 32);
  picture.ScanLine(0)[2] = 0xFF;    // red at 0, 0 (bytes blue, green, red, unused)
  picture.ScanLine(99)[4 * 5] = 0xFF;  // blue at 5, 99
  screen.Repaint();
  EXPECT_EQ(PixelAt(0, 0), 0xFF0000u);
  EXPECT_EQ(PixelAt(5, 99), 0x0000FFu);

  // The daemon may resize its window; the next banner fills the new size.
  XResizeWindow(Daemon->Get(), Target, 300, 150);
  XSync(Daemon->Get(), False);
  screen.DrawBanner("LOADING", clWhite, clWhite, true, -1);
  EXPECT_EQ(screen.Width(), 300);
  EXPECT_EQ(screen.Picture().Height(), 150);
  EXPECT_EQ(PixelAt(299, 149), 0u);

  screen.Close();
  screen.Close();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace nocturne
