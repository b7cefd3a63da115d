#pragma once
// Keyboard access the saver needs beyond its own windows: system-wide hotkeys
// and synthesised key presses. Keys are named by their Windows virtual-key
// codes (27 ESC, 13 Enter, 49-53 the digits 1-5, 75 K, 78 N, 79 O), which
// are also the hotkey identifiers.
#include <functional>

namespace nocturne {

namespace vk {
constexpr int Return = 13, Escape = 27, Key1 = 49, Key2 = 50, Key3 = 51, Key4 = 52, Key5 = 53,
              K = 75, N = 78, O = 79, Insert = 45, Delete = 46, F4 = 115;
}

// Sends one key event through the system's input queue, as if typed.
class IKeySynth {
 public:
  virtual ~IKeySynth() = default;
  virtual void KeyEvent(int virtualKey, bool down) = 0;
};

// System-wide hotkeys without modifiers; a caught key arrives through the
// handler given to the implementation. A refused grab is not reported.
class IHotkeys {
 public:
  virtual ~IHotkeys() = default;
  virtual void Register(int virtualKey) = 0;
  virtual void Unregister(int virtualKey) = 0;
};

}  // namespace nocturne
