#pragma once
// The X server's own screen-saver timer as the idle counter of a bare X
// session. We set its timeout to the idle time and register an invisible
// (input-only) saver window through the MIT-SCREEN-SAVER extension, so the
// server tells us when the time has passed and blanks nothing itself. The
// timer is the one programs already talk to: a video player that suspends it
// (XScreenSaverSuspend), resets it (XResetScreenSaver) or turns the timeout
// off holds us off too, and waiting costs no processor time at all.
#include <cstdint>
#include <string>

#include "platform/desktop/x11_display.h"

namespace nocturne {

class TX11IdleWatch {
 public:
  // Opens the display named by DISPLAY; Error() says why it cannot watch.
  explicit TX11IdleWatch(int64_t idleSeconds);
  // Gives the server back its own timeout and saver.
  ~TX11IdleWatch();
  TX11IdleWatch(const TX11IdleWatch&) = delete;
  TX11IdleWatch& operator=(const TX11IdleWatch&) = delete;

  const std::string& Error() const { return Failure; }

  enum class TWake { Idle, Other, DisplayGone };
  // Blocks until the server's timer fires (Idle), otherFd becomes readable
  // (Other), or the connection ends.
  TWake Wait(int otherFd);
  // Starts the server's timer afresh (as input would), so the next Idle comes
  // a whole idle time later.
  void Restart();
  // True when a window of another program covers the whole screen: the
  // active window in full-screen state under a window manager, or without
  // one the top-most mapped window that covers the screen (a game played
  // with a joystick makes no X input, yet must not be covered by the saver).
  bool FullScreenWindowShown();

 private:
  TX11Display Connection;
  std::string Failure;
  int EventBase = 0;
  bool Registered = false;
  // The server's settings before ours, given back at the end.
  int OldTimeout = 0, OldInterval = 0, OldBlanking = 0, OldExposures = 0;
};

}  // namespace nocturne
