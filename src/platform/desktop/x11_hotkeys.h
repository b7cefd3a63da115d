#pragma once
// System-wide hotkeys on X11: a passive key grab on the root window for each
// key, taken with and without the Lock and NumLock modifiers so that the lock
// keys do not matter. A caught key press reaches the handler on the window
// thread with the key's virtual-key code as its identifier.
#include <functional>
#include <map>
#include <memory>

#include "platform/desktop/x11_display.h"
#include "platform/keys.h"

class QAbstractNativeEventFilter;
class QObject;
class QSocketNotifier;

namespace nocturne {

class TX11Hotkeys final : public IHotkeys {
 public:
  using THandler = std::function<void(int virtualKey)>;

  // On Qt's X11 connection when Qt runs on xcb (key presses arrive through a
  // native event filter), otherwise on a connection of its own that Qt's
  // event loop watches. Without any display, Register does nothing.
  explicit TX11Hotkeys(THandler handler);
  // On a given connection; the caller delivers events through HandleEvent
  // (tests, or code that reads that connection itself).
  TX11Hotkeys(Display* display, THandler handler);
  ~TX11Hotkeys() override;  // releases every grab still held

  // A key without an X key code, or one another client has grabbed, is left
  // alone silently: that key then reaches the focused window as usual.
  void Register(int virtualKey) override;
  void Unregister(int virtualKey) override;

  bool IsRegistered(int virtualKey) const { return Grabbed.count(virtualKey) != 0; }
  // True when the last Register of this key was refused by the server.
  bool WasRefused(int virtualKey) const { return Refused.count(virtualKey) != 0; }

  // A key press on the root window whose key code is registered calls the
  // handler and returns true; anything else returns false.
  bool HandleKeyPress(unsigned keycode, unsigned long window);
  bool HandleEvent(const _XEvent& event);
  // Reads and handles everything pending on this object's own connection.
  void DispatchPending();

 private:
  void Grab(unsigned keycode, bool grab);
  unsigned LockMasksFor(int variant) const;
  void DispatchQueuedLater();

  THandler Handler;
  TX11Display Connection;
  unsigned long Root = 0;  // Window
  unsigned NumLockMask = 0;
  std::map<int, unsigned> Grabbed;  // virtual key -> key code
  std::map<int, bool> Refused;
  std::unique_ptr<QObject> Context;  // queued handler calls die with this object
  std::unique_ptr<QAbstractNativeEventFilter> Filter;
  std::unique_ptr<QSocketNotifier> Notifier;
};

// The X key code of a virtual-key code the saver uses (0 when it has none).
unsigned VirtualKeyToKeycode(Display* display, int virtualKey);

}  // namespace nocturne
