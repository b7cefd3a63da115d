// The settings window of the real program on the test display: a screenshot
// kept as an artifact (build dir, artifacts/settings_window.png), the sprite
// walking on the platform picture, and the close box storing the field being
// typed in.
// gtest and Qt before Xlib: its macros (None, Bool, Status) clash with both.
#include "e2e/saver_harness.h"

#include <QImage>
#include <cstring>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x11_window_lookup.h"

namespace nocturne::e2e {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

const char* const Caption = "Nocturne ScreenSaver Settings v2.5";

bool Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// What the screen shows over the window's client area (children included).
QImage Grab(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return {};
  QImage out(a.width, a.height, QImage::Format_RGB32);
  if (img->bits_per_pixel == 32)
    for (int row = 0; row < a.height; ++row)
      std::memcpy(out.scanLine(row), img->data + ptrdiff_t(row) * img->bytes_per_line, size_t(a.width) * 4);
  XDestroyImage(img);
  return out;
}

class SettingsWindowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the test display";
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
  }

  Window WaitForWindow() {
    Window w = 0;
    WaitUntil([&] {
      w = test::FindWindowByName(display.get(), DefaultRootWindow(display.get()), Caption);
      return w && Viewable(display.get(), w);
    }, 15000);
    return w;
  }

  TSaverRun Run;
  std::unique_ptr<Display, DisplayCloser> display;
};

TEST_F(SettingsWindowE2E, OpensWithTheSpriteWalkingOnThePlatform) {
  Run.WriteSettings({{"PATHEDIT", {(Run.Cabinet / "mame").string()}}, {"RIZAVIRCHECKBOX", {"J"}}});
  Run.Start({"/c"});
  const Window w = WaitForWindow();
  ASSERT_NE(w, 0u) << "no settings window";

  // The platform picture lies at 255, 280 of the client area; the sprite walks
  // on its black part and shows there as pixels the picture does not have.
  const QImage platform(QString(NS_SOURCE_DIR) + "/assets/platform_scene.png");
  ASSERT_FALSE(platform.isNull());
  long spritePixels = 0;
  QImage shot;
  WaitUntil([&] {
    shot = Grab(display.get(), w);
    if (shot.size() != QSize(500, 423)) return false;
    spritePixels = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 241; ++x)
        if (shot.pixel(255 + x, 280 + y) != platform.pixel(x, y)) ++spritePixels;
    return spritePixels > 40;
  }, 10000);
  const fs::path artifacts = fs::path(NS_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  ASSERT_TRUE(shot.save(QString::fromStdString((artifacts / "settings_window.png").string())));
  EXPECT_EQ(shot.size(), QSize(500, 423));
  EXPECT_GT(spritePixels, 40) << "no sprite on the platform picture";
  EXPECT_FALSE(Run.Exited());
}

TEST_F(SettingsWindowE2E, CloseBoxStoresTheFocusedFieldAndEndsTheProgram) {
  Run.WriteSettings({{"PATHEDIT", {(Run.Cabinet / "mame").string()}}, {"RIZAVIRCHECKBOX", {"N"}}});
  Run.Start({"/c"});
  const Window w = WaitForWindow();
  ASSERT_NE(w, 0u) << "no settings window";

  // The path field has the focus when the window opens, its text selected.
  RunCommand({"xdotool", "windowfocus", "--sync", std::to_string(w)});
  RunCommand({"xdotool", "type", "--delay", "20", "/typed/mame"});

  // The close box: the window manager's WM_DELETE_WINDOW message.
  Display* d = display.get();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &close);
  XFlush(d);

  ASSERT_TRUE(Run.WaitForExit(10000)) << "the settings window did not close";
  const std::string settings = ReadFile(Run.SaverDir / "NOCTURNESAVER.INI");
  EXPECT_NE(settings.find("[PATHEDIT]\r\n/typed/mame"), std::string::npos) << settings;
  EXPECT_FALSE(fs::exists(Run.SaverDir / "mamelog.txt"));  // settings mode writes no log
}

// A first start with no emulator chosen: the window itself, straight away
// (a message box before it would keep it from showing), with the field marked
// and the reason in red beside its caption.
TEST_F(SettingsWindowE2E, WithNoEmulatorChosenOpensAtOnceWithTheFieldMarked) {
  Run.Start({"/c"});
  const Window w = WaitForWindow();
  ASSERT_NE(w, 0u) << "no settings window: a message box may stand before it";
  long red = 0;
  QImage shot;
  WaitUntil([&] {
    shot = Grab(display.get(), w);
    if (shot.size() != QSize(500, 423)) return false;
    red = 0;
    for (int y = 4; y < 44; ++y)
      for (int x = 90; x < 252; ++x) {
        const QRgb p = shot.pixel(x, y);
        red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
      }
    return red > 60;
  }, 10000);
  const fs::path artifacts = fs::path(NS_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  ASSERT_TRUE(shot.save(QString::fromStdString((artifacts / "settings_window_no_emulator.png").string())));
  EXPECT_GT(red, 60) << "no red note or frame at the emulator field";
  EXPECT_FALSE(Run.Exited());
}

}  // namespace
}  // namespace nocturne::e2e
