#include "platform/desktop/x11_idle_watch.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>

namespace nocturne {

namespace {

bool HasAtom(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &remaining, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    found = std::find(atoms, atoms + count, wanted) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// A window named by a property of the root window (0: none).
Window RootWindowProperty(Display* display, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  Window window = 0;
  const Atom property = XInternAtom(display, name, True);
  if (property != None &&
      XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &remaining, &data) == Success &&
      data && type == XA_WINDOW && format == 32 && count == 1)
    window = *reinterpret_cast<const unsigned long*>(data);
  if (data) XFree(data);
  return window;
}

}  // namespace

TX11IdleWatch::TX11IdleWatch(int64_t idleSeconds) {
  if (!Connection.IsOpen()) {
    Failure = "cannot open the X display";
    return;
  }
  Display* display = Connection.Get();
  int errorBase = 0;
  if (!XScreenSaverQueryExtension(display, &EventBase, &errorBase)) {
    Failure = "the X server has no MIT-SCREEN-SAVER extension";
    return;
  }
  const Window root = DefaultRootWindow(display);
  XGetScreenSaver(display, &OldTimeout, &OldInterval, &OldBlanking, &OldExposures);
  {
    TX11ErrorTrap trap(display);
    // An input-only saver window: the server shows nothing, we are told.
    XSetWindowAttributes attributes{};
    XScreenSaverSetAttributes(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    if (trap.Check() != 0) {
      Failure = "another program is the X server's screen saver already";
      return;
    }
  }
  Registered = true;
  XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
  // The protocol's timeout is a 16-bit count of seconds.
  XSetScreenSaver(display, int(std::min<int64_t>(idleSeconds, 32767)), 0, DontPreferBlanking, AllowExposures);
  XResetScreenSaver(display);
  XSync(display, False);
}

TX11IdleWatch::~TX11IdleWatch() {
  if (!Connection.IsOpen() || EventBase == 0) return;
  Display* display = Connection.Get();
  TX11ErrorTrap trap(display);
  if (Registered) XScreenSaverUnsetAttributes(display, DefaultRootWindow(display));
  XSetScreenSaver(display, OldTimeout, OldInterval, OldBlanking, OldExposures);
  XSync(display, False);
}

TX11IdleWatch::TWake TX11IdleWatch::Wait(int otherFd) {
  Display* display = Connection.Get();
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != EventBase + ScreenSaverNotify) continue;
      const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
      if (notify.state == ScreenSaverOn) return TWake::Idle;
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {otherFd, POLLIN, 0}};
    if (::poll(fds, otherFd >= 0 ? 2 : 1, -1) < 0) continue;  // EINTR
    if (otherFd >= 0 && (fds[1].revents & POLLIN)) return TWake::Other;
    if (fds[0].revents & (POLLERR | POLLHUP)) return TWake::DisplayGone;
    // Reads what arrived. A server that went away ends the process here
    // (Xlib's I/O error), which is the end of the session we watched.
    if (fds[0].revents & POLLIN) XEventsQueued(display, QueuedAfterReading);
  }
}

void TX11IdleWatch::Restart() {
  XResetScreenSaver(Connection.Get());
  // What the timer said meanwhile (the saver ran for a while) is over.
  XSync(Connection.Get(), True);
}

bool TX11IdleWatch::FullScreenWindowShown() {
  Display* display = Connection.Get();
  TX11ErrorTrap trap(display);  // windows may go while we look
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  if (RootWindowProperty(display, "_NET_SUPPORTING_WM_CHECK") != 0) {
    // Under a window manager the desktop's own windows cover the screen
    // too; only the active window's state tells.
    const Window active = RootWindowProperty(display, "_NET_ACTIVE_WINDOW");
    if (!active) return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    return HasAtom(display, active, state, fullScreen);
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  bool covered = false;
  // Top-most first: the first viewable output window decides.
  for (unsigned int i = count; i-- > 0 && !covered;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
    covered = a.x <= 0 && a.y <= 0 && a.x + a.width >= width && a.y + a.height >= height;
    break;
  }
  if (children) XFree(children);
  return covered;
}

}  // namespace nocturne
