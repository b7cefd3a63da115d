#include "platform/desktop/x11_hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace nocturne {

namespace {

KeySym VirtualKeyToKeysym(int virtualKey) {
  switch (virtualKey) {
    case vk::Return: return XK_Return;
    case vk::Escape: return XK_Escape;
    case vk::Insert: return XK_Insert;
    case vk::Delete: return XK_Delete;
    case vk::F4: return XK_F4;
    default: break;
  }
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
  // Letter keys are named by their capital; the key itself types the small letter.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  return NoSymbol;
}

unsigned FindNumLockMask(Display* display) {
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  if (numLock == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
        mask = 1u << modifier;
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// Hands key presses that Qt's xcb connection receives to the hotkeys.
class THotkeyEventFilter final : public QAbstractNativeEventFilter {
 public:
  explicit THotkeyEventFilter(TX11Hotkeys& owner) : Owner(owner) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    return Owner.HandleKeyPress(press->detail, press->event);
  }

 private:
  TX11Hotkeys& Owner;
};

}  // namespace

unsigned VirtualKeyToKeycode(Display* display, int virtualKey) {
  const KeySym sym = VirtualKeyToKeysym(virtualKey);
  return sym == NoSymbol || !display ? 0 : XKeysymToKeycode(display, sym);
}

TX11Hotkeys::TX11Hotkeys(THandler handler)
    : Handler(std::move(handler)),
      Connection(QtX11Display() ? TX11Display::Borrow(QtX11Display()) : TX11Display()) {
  if (QCoreApplication::instance()) {
    // Under Qt the handler runs later from the event loop, never inside the
    // native event dispatch that delivered the key.
    Context = std::make_unique<QObject>();
    if (QtX11Display()) {
      Filter = std::make_unique<THotkeyEventFilter>(*this);
      QCoreApplication::instance()->installNativeEventFilter(Filter.get());
    } else if (Connection.IsOpen()) {
      Notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(Connection.Get()),
                                                   QSocketNotifier::Read);
      QObject::connect(Notifier.get(), &QSocketNotifier::activated, Context.get(),
                       [this] { DispatchPending(); });
    }
  }
  if (Connection.IsOpen()) {
    Root = DefaultRootWindow(Connection.Get());
    NumLockMask = FindNumLockMask(Connection.Get());
  }
}

TX11Hotkeys::TX11Hotkeys(Display* display, THandler handler)
    : Handler(std::move(handler)), Connection(TX11Display::Borrow(display)) {
  if (Connection.IsOpen()) {
    Root = DefaultRootWindow(Connection.Get());
    NumLockMask = FindNumLockMask(Connection.Get());
  }
}

TX11Hotkeys::~TX11Hotkeys() {
  if (Filter) {
    // Qt's connection closes with the application; its grabs went with it.
    if (!QCoreApplication::instance()) return;
    QCoreApplication::instance()->removeNativeEventFilter(Filter.get());
  }
  while (!Grabbed.empty()) Unregister(Grabbed.begin()->first);
}

unsigned TX11Hotkeys::LockMasksFor(int variant) const {
  return ((variant & 1) ? unsigned(LockMask) : 0u) | ((variant & 2) ? NumLockMask : 0u);
}

void TX11Hotkeys::Grab(unsigned keycode, bool grab) {
  Display* display = Connection.Get();
  const int variants = NumLockMask ? 4 : 2;
  for (int variant = 0; variant < variants; ++variant) {
    if (grab)
      XGrabKey(display, int(keycode), LockMasksFor(variant), Root, False, GrabModeAsync,
               GrabModeAsync);
    else
      XUngrabKey(display, int(keycode), LockMasksFor(variant), Root);
  }
}

void TX11Hotkeys::Register(int virtualKey) {
  if (!Connection.IsOpen() || Grabbed.count(virtualKey)) return;
  const unsigned keycode = VirtualKeyToKeycode(Connection.Get(), virtualKey);
  if (keycode == 0) return;
  TX11ErrorTrap trap(Connection.Get());
  Grab(keycode, true);
  if (trap.Check() != 0) {
    // Another client holds the key: give back whatever variants we did get.
    Grab(keycode, false);
    Refused[virtualKey] = true;
    return;
  }
  Refused.erase(virtualKey);
  Grabbed[virtualKey] = keycode;
  DispatchQueuedLater();
}

void TX11Hotkeys::Unregister(int virtualKey) {
  auto it = Grabbed.find(virtualKey);
  if (it == Grabbed.end()) return;
  {
    // Synced, so a key synthesised right after this no longer meets the grab.
    TX11ErrorTrap trap(Connection.Get());
    Grab(it->second, false);
  }
  Grabbed.erase(it);
  DispatchQueuedLater();
}

void TX11Hotkeys::DispatchQueuedLater() {
  // A sync may have read key events into Xlib's queue, where the socket
  // notifier can no longer see them.
  if (Notifier && XQLength(Connection.Get()) > 0)
    QMetaObject::invokeMethod(Context.get(), [this] { DispatchPending(); }, Qt::QueuedConnection);
}

bool TX11Hotkeys::HandleKeyPress(unsigned keycode, unsigned long window) {
  if (window != Root) return false;
  for (const auto& [virtualKey, code] : Grabbed) {
    if (code != keycode) continue;
    // The passive grab turned into a grab of the whole keyboard until the key
    // is released; let go at once so keys synthesised now reach the focused window.
    XUngrabKeyboard(Connection.Get(), CurrentTime);
    XFlush(Connection.Get());
    const int id = virtualKey;
    if (Context) {
      QMetaObject::invokeMethod(Context.get(), [this, id] { Handler(id); }, Qt::QueuedConnection);
    } else {
      Handler(id);
    }
    return true;
  }
  return false;
}

bool TX11Hotkeys::HandleEvent(const XEvent& event) {
  if (event.type != KeyPress) return false;
  return HandleKeyPress(event.xkey.keycode, event.xkey.window);
}

void TX11Hotkeys::DispatchPending() {
  if (!Connection.IsOpen() || Filter) return;
  Display* display = Connection.Get();
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    HandleEvent(event);
  }
}

}  // namespace nocturne
