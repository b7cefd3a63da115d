// Hotkey grabs and XTest key synthesis against a private X server: a key
// typed through XTest must reach the hotkey handler whatever the lock keys,
// a key held by another client must be refused quietly, and synthesised keys
// must arrive in the focused window as the keys the saver means.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/desktop/x11_display.h"
#include "platform/desktop/x11_hotkeys.h"
#include "platform/desktop/x11_key_synth.h"
#include "platform/x11_private_server.h"

namespace nocturne {
namespace {

// Waits for the server to deliver (events are asynchronous), never for a fixed time.
bool WaitUntil(Display* display, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, 20);
  }
  return true;
}

class X11Keys : public test::TPrivateServerTest {
 protected:
  void SetUp() override {
    if (!HaveServer()) GTEST_SKIP() << "no X display for the X11 tests";
    Saver = std::make_unique<TX11Display>(Server->Name.c_str());
    Other = std::make_unique<TX11Display>(Server->Name.c_str());
    ASSERT_TRUE(Saver->IsOpen() && Other->IsOpen());
    Hotkeys = std::make_unique<TX11Hotkeys>(Saver->Get(), [this](int id) { Caught.push_back(id); });
    Keys = std::make_unique<TX11KeySynth>(Other->Get());
    ASSERT_TRUE(Keys->Available()) << "the test server has XTEST";
  }
  void TearDown() override {
    if (!Saver) return;
    SetLocks(0);
    Hotkeys.reset();
  }

  void Type(int virtualKey) {
    Keys->KeyEvent(virtualKey, true);
    Keys->KeyEvent(virtualKey, false);
  }
  // Caught keys after typing, once the server has had time to deliver them.
  bool Delivered(size_t count) {
    return WaitUntil(Saver->Get(), [&] {
      XSync(Saver->Get(), False);
      Hotkeys->DispatchPending();
      return Caught.size() >= count;
    });
  }
  void SetLocks(unsigned mask) {
    const unsigned numLock = XkbKeysymToModifiers(Other->Get(), XK_Num_Lock);
    const unsigned all = LockMask | numLock;
    const unsigned want = ((mask & LockMask) ? LockMask : 0) | ((mask & Mod2Mask) ? numLock : 0);
    XkbLockModifiers(Other->Get(), XkbUseCoreKbd, all, want);
    XSync(Other->Get(), False);
  }
  // Whether another client could take the key with these modifiers (it cannot while we hold it).
  bool OtherCanGrab(KeySym sym, unsigned modifiers) {
    const int keycode = XKeysymToKeycode(Other->Get(), sym);
    TX11ErrorTrap trap(Other->Get());
    XGrabKey(Other->Get(), keycode, modifiers, DefaultRootWindow(Other->Get()), False,
             GrabModeAsync, GrabModeAsync);
    const bool granted = trap.Check() == 0;
    XUngrabKey(Other->Get(), keycode, modifiers, DefaultRootWindow(Other->Get()));
    return granted;
  }

  std::unique_ptr<TX11Display> Saver, Other;
  std::unique_ptr<TX11Hotkeys> Hotkeys;
  std::unique_ptr<TX11KeySynth> Keys;
  std::vector<int> Caught;
};

TEST_F(X11Keys, TypedKeysReachTheHandlerWhateverTheLockKeys) {
  for (int key : {vk::Escape, vk::N, vk::Key1, vk::Key2, vk::Key3, vk::Key4, vk::Key5}) {
    Hotkeys->Register(key);
    EXPECT_TRUE(Hotkeys->IsRegistered(key)) << key;
  }
  const unsigned locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  std::vector<int> expected;
  for (unsigned mask : locks) {
    SetLocks(mask);
    for (int key : {vk::Escape, vk::N, vk::Key3}) {
      Type(key);
      expected.push_back(key);
      ASSERT_TRUE(Delivered(expected.size())) << "key " << key << " with locks " << mask;
    }
  }
  EXPECT_EQ(Caught, expected);
}

TEST_F(X11Keys, UnregisteredKeysAreNoLongerCaughtAndFreeForOthers) {
  Hotkeys->Register(vk::N);
  Hotkeys->Register(vk::Escape);
  EXPECT_FALSE(OtherCanGrab(XK_n, LockMask));
  Hotkeys->Unregister(vk::N);
  for (unsigned modifiers : {0u, unsigned(LockMask)}) EXPECT_TRUE(OtherCanGrab(XK_n, modifiers));
  Type(vk::N);
  Type(vk::Escape);
  ASSERT_TRUE(Delivered(1));
  EXPECT_EQ(Caught, std::vector<int>{vk::Escape}) << "N went to the focused window instead";

  Hotkeys.reset();  // the owner going away releases the rest
  EXPECT_TRUE(OtherCanGrab(XK_Escape, 0));
}

TEST_F(X11Keys, AKeyHeldByAnotherClientIsRefusedQuietlyAndWhole) {
  const int keycode = XKeysymToKeycode(Other->Get(), XK_n);
  const Window root = DefaultRootWindow(Other->Get());
  XGrabKey(Other->Get(), keycode, 0, root, False, GrabModeAsync, GrabModeAsync);
  XSync(Other->Get(), False);

  Hotkeys->Register(vk::N);  // must not end the process
  EXPECT_FALSE(Hotkeys->IsRegistered(vk::N));
  EXPECT_TRUE(Hotkeys->WasRefused(vk::N));
  // None of the lock variants is kept behind either.
  EXPECT_TRUE(OtherCanGrab(XK_n, LockMask));

  // Once the other client lets go, a new attempt succeeds.
  XUngrabKey(Other->Get(), keycode, 0, root);
  XSync(Other->Get(), False);
  Hotkeys->Register(vk::N);
  EXPECT_TRUE(Hotkeys->IsRegistered(vk::N));
  EXPECT_FALSE(Hotkeys->WasRefused(vk::N));
}

TEST_F(X11Keys, SynthesisedKeysArriveInTheFocusedWindowAsTheirKeys) {
  Display* d = Saver->Get();
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
  XSelectInput(d, window, KeyPressMask | KeyReleaseMask | ExposureMask);
  XMapWindow(d, window);
  XEvent event;
  ASSERT_TRUE(WaitUntil(d, [&] { return XCheckTypedWindowEvent(d, window, Expose, &event); }));
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);

  struct Case {
    int virtualKey;
    KeySym sym;
  };
  const Case cases[] = {{vk::Return, XK_Return}, {vk::Escape, XK_Escape}, {vk::Key1, XK_1},
                        {vk::Key2, XK_2},        {vk::Key3, XK_3},        {vk::Key4, XK_4},
                        {vk::Key5, XK_5},        {vk::K, XK_k},           {vk::N, XK_n},
                        {vk::O, XK_o}};
  for (const Case& c : cases) {
    Type(c.virtualKey);
    for (int type : {KeyPress, KeyRelease}) {
      ASSERT_TRUE(WaitUntil(d, [&] { return XCheckTypedWindowEvent(d, window, type, &event); }))
          << "key " << c.virtualKey << " event " << type;
      EXPECT_EQ(XkbKeycodeToKeysym(d, KeyCode(event.xkey.keycode), 0, 0), c.sym) << c.virtualKey;
    }
  }
  Keys->KeyEvent(0x7f, true);  // a key the saver never sends: nothing happens
  XDestroyWindow(d, window);
}

// The hotkey handler synthesises keys while the user may still hold the
// hotkey; the grab that caught it must not swallow them. (A second press of
// the held key itself is dropped by the server, so the test sends another key.)
TEST_F(X11Keys, KeysSynthesisedWhileTheHotkeyIsHeldReachTheFocusedWindow) {
  Display* emulator = Other->Get();
  const Window window = XCreateSimpleWindow(emulator, DefaultRootWindow(emulator), 0, 0, 50, 50, 0, 0, 0);
  XSelectInput(emulator, window, KeyPressMask | ExposureMask);
  XMapWindow(emulator, window);
  XEvent event;
  ASSERT_TRUE(WaitUntil(emulator, [&] { return XCheckTypedWindowEvent(emulator, window, Expose, &event); }));
  XSetInputFocus(emulator, window, RevertToParent, CurrentTime);
  XSync(emulator, False);

  Hotkeys = std::make_unique<TX11Hotkeys>(Saver->Get(), [&](int id) {
    Caught.push_back(id);
    Hotkeys->Unregister(id);
    Type(vk::K);
  });
  Hotkeys->Register(vk::N);
  Keys->KeyEvent(vk::N, true);  // held down, not released yet
  ASSERT_TRUE(Delivered(1));
  ASSERT_TRUE(WaitUntil(emulator, [&] { return XCheckTypedWindowEvent(emulator, window, KeyPress, &event); }))
      << "the synthesised key went to the hotkey owner instead of the focused window";
  EXPECT_EQ(XkbKeycodeToKeysym(emulator, KeyCode(event.xkey.keycode), 0, 0), KeySym(XK_k));
  Keys->KeyEvent(vk::N, false);
  XDestroyWindow(emulator, window);
}

TEST_F(X11Keys, WithoutADisplayNothingHappens) {
  TX11Hotkeys none(nullptr, [](int) { ADD_FAILURE() << "no display, no keys"; });
  none.Register(vk::Escape);
  EXPECT_FALSE(none.IsRegistered(vk::Escape));
  none.DispatchPending();
  TX11KeySynth silent(nullptr);
  EXPECT_FALSE(silent.Available());
  silent.KeyEvent(vk::Escape, true);
}

}  // namespace
}  // namespace nocturne
