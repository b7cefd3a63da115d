#include "platform/desktop/x11_display.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {

TX11Display::TX11Display(const char* name) : Handle(XOpenDisplay(name), Closer{true}) {}

TX11Display TX11Display::Borrow(Display* display) {
  return TX11Display(display, false);
}

TX11Display::TX11Display(Display* display, bool owned) : Handle(display, Closer{owned}) {}

void TX11Display::Closer::operator()(Display* d) const {
  if (Owned) XCloseDisplay(d);
}

namespace {
// The innermost live trap; Xlib's handler is a plain function, so it finds
// its trap here. All X calls are made on the window thread.
TX11ErrorTrap* CurrentTrap = nullptr;

using THandler = int (*)(Display*, XErrorEvent*);

int HandleXError(Display* display, XErrorEvent* error) {
  TX11ErrorTrap::RecordError(display, error->error_code);
  return 0;
}

// Waits for the server unless it has answered every request made so far:
// then every error is in already, and a round trip would only cost time
// (a frame's present would pay it twice).
void SyncIfPending(Display* display) {
  if (display && NextRequest(display) - 1 != LastKnownRequestProcessed(display)) XSync(display, False);
}
}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : Dpy(display), Outer(CurrentTrap) {
  // Errors of earlier requests belong to whoever made them, not to this scope.
  SyncIfPending(Dpy);
  Previous = reinterpret_cast<void*>(XSetErrorHandler(&HandleXError));
  CurrentTrap = this;
}

TX11ErrorTrap::~TX11ErrorTrap() {
  SyncIfPending(Dpy);
  CurrentTrap = Outer;
  XSetErrorHandler(reinterpret_cast<THandler>(Previous));
}

int TX11ErrorTrap::Check() {
  if (Dpy) XSync(Dpy, False);
  return FirstError;
}

void TX11ErrorTrap::RecordError(Display* display, int errorCode) {
  // An error on another connection inside the scope is dropped rather than
  // handed to a handler that might end the process.
  for (TX11ErrorTrap* trap = CurrentTrap; trap; trap = trap->Outer) {
    if (trap->Dpy == display) {
      if (trap->FirstError == 0) trap->FirstError = errorCode;
      break;
    }
  }
}

void TX11GCDeleter::operator()(_XGC* gc) const { XFreeGC(Dpy, gc); }

void TX11ImageDeleter::operator()(XImage* image) const {
  XDestroyImage(image);  // frees image->data with free()
}

TX11ServerClock::TX11ServerClock(Display* display) {
  if (!display) return;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) Pid = peer.pid;
}

double TX11ServerClock::CpuMs() const {
  if (Pid <= 0) return 0;
  // schedstat counts nanoseconds; /proc/PID/stat would only count 10 ms ticks.
  // The server's drawing runs on its main thread, whose time the process file gives.
  const std::string path = "/proc/" + std::to_string(Pid) + "/schedstat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return 0;
  unsigned long long ns = 0;
  const bool read = std::fscanf(file, "%llu", &ns) == 1;
  std::fclose(file);
  return read ? double(ns) / 1e6 : 0;
}

Display* QtX11Display() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

}  // namespace nocturne
