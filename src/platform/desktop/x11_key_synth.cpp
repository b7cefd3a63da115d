/*
 * Fakes key events through XTEST on a display connection borrowed from Qt or opened separately;
 * XTEST is checked once at construction, and that result gates every KeyEvent.
 */
#include "platform/desktop/x11_key_synth.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/desktop/x11_hotkeys.h"

namespace nocturne {

namespace {
bool QueryXTest(Display* display) {
  int eventBase, errorBase, major, minor;
  return display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}
}  // namespace

TX11KeySynth::TX11KeySynth()
    : Connection(QtX11Display() ? TX11Display::Borrow(QtX11Display()) : TX11Display()),
      HasXTest(QueryXTest(Connection.Get())) {}

TX11KeySynth::TX11KeySynth(Display* display)
    : Connection(TX11Display::Borrow(display)), HasXTest(QueryXTest(display)) {}

void TX11KeySynth::KeyEvent(int virtualKey, bool down) {
  if (!HasXTest) return;
  const unsigned keycode = VirtualKeyToKeycode(Connection.Get(), virtualKey);
  if (keycode == 0) return;
  XTestFakeKeyEvent(Connection.Get(), keycode, down ? True : False, CurrentTime);
  // Without a flush the event could wait in Xlib's output buffer until some later request.
  XFlush(Connection.Get());
}

}  // namespace nocturne
