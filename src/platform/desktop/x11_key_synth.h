#pragma once
// Synthesised key events through the XTEST extension: they enter the
// server's input queue as if typed, so the focused window (normally the
// emulator) receives them. The waits around them belong to the caller.
#include "platform/desktop/x11_display.h"
#include "platform/keys.h"

namespace nocturne {

class TX11KeySynth final : public IKeySynth {
 public:
  // On Qt's X11 connection when there is one, otherwise on a connection of its own.
  TX11KeySynth();
  explicit TX11KeySynth(Display* display);  // borrowed

  // Keys without an X key code, and any call without a display or without
  // XTEST, do nothing.
  void KeyEvent(int virtualKey, bool down) override;
  bool Available() const { return HasXTest; }

 private:
  TX11Display Connection;
  bool HasXTest = false;
};

}  // namespace nocturne
