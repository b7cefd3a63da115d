// Hotkeys inside a Qt program: on the xcb platform the grab is made on Qt's
// own connection and caught keys come through its native event filter; on
// any other platform (offscreen) a connection of our own is watched by the
// event loop. Both on a private X server.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/desktop/x11_display.h"
#include "platform/desktop/x11_hotkeys.h"
#include "platform/desktop/x11_key_synth.h"
#include "platform/x11_private_server.h"

namespace nocturne {
namespace {

class X11HotkeysInQt : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Server = std::make_unique<test::TPrivateXServer>();
    if (Server->Name.empty()) GTEST_SKIP() << "no X display for the X11 tests";
    if (QCoreApplication::instance()) GTEST_SKIP() << "another Qt application is running";
    setenv("DISPLAY", Server->Name.c_str(), 1);
    static int argc = 3;
    static char name[] = "test_platform", option[] = "-platform";
    static char platform[16];
    std::snprintf(platform, sizeof platform, "%s", GetParam());
    static char* argv[] = {name, option, platform, nullptr};
    App = std::make_unique<QGuiApplication>(argc, argv);
    Typist = std::make_unique<TX11Display>(Server->Name.c_str());
    ASSERT_TRUE(Typist->IsOpen());
  }
  void TearDown() override { App.reset(); }

  void Type(int virtualKey) {
    TX11KeySynth keys(Typist->Get());
    keys.KeyEvent(virtualKey, true);
    keys.KeyEvent(virtualKey, false);
  }
  // Runs Qt's event loop until count keys were caught (bounded, not timed).
  bool Caught(const std::vector<int>& keys, size_t count) {
    QElapsedTimer clock;
    clock.start();
    while (keys.size() < count && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return keys.size() >= count;
  }

  std::unique_ptr<test::TPrivateXServer> Server;
  std::unique_ptr<QGuiApplication> App;
  std::unique_ptr<TX11Display> Typist;
};

TEST_P(X11HotkeysInQt, CaughtKeysArriveThroughTheEventLoop) {
  EXPECT_EQ(QtX11Display() != nullptr, QGuiApplication::platformName() == QLatin1String("xcb"));
  std::vector<int> keys;
  TX11Hotkeys hotkeys([&](int id) { keys.push_back(id); });
  hotkeys.Register(vk::Escape);
  hotkeys.Register(vk::Key5);
  ASSERT_TRUE(hotkeys.IsRegistered(vk::Escape));

  Type(vk::Escape);
  EXPECT_TRUE(keys.empty()) << "nothing runs before the event loop does";
  ASSERT_TRUE(Caught(keys, 1));
  Type(vk::Key5);
  Type(vk::Escape);
  ASSERT_TRUE(Caught(keys, 3));
  EXPECT_EQ(keys, (std::vector<int>{vk::Escape, vk::Key5, vk::Escape}));
}

TEST_P(X11HotkeysInQt, AGrabRefusedOnQtsConnectionIsNotFatal) {
  Display* other = Typist->Get();
  const int keycode = XKeysymToKeycode(other, XK_n);
  XGrabKey(other, keycode, 0, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);
  std::vector<int> keys;
  TX11Hotkeys hotkeys([&](int id) { keys.push_back(id); });
  hotkeys.Register(vk::N);
  EXPECT_TRUE(hotkeys.WasRefused(vk::N));
  hotkeys.Register(vk::Escape);  // the connection still works
  Type(vk::Escape);
  ASSERT_TRUE(Caught(keys, 1));
  EXPECT_EQ(keys, std::vector<int>{vk::Escape});
}

INSTANTIATE_TEST_SUITE_P(Platforms, X11HotkeysInQt, ::testing::Values("xcb", "offscreen"));

}  // namespace
}  // namespace nocturne
