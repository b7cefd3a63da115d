#pragma once
// Owners for the X11 resources the platform layer uses, and a scoped trap for
// X protocol errors. Xlib's default error handler ends the process, which a
// vanished preview window or a key grabbed by another client must never do.
#include <memory>

// Xlib's own header defines macros (None, KeyPress, Bool ...) that break Qt's
// headers, so ours only name its types.
typedef struct _XDisplay Display;
struct _XGC;
struct _XImage;
union _XEvent;

namespace nocturne {

// One Xlib connection, closed when the owner goes.
class TX11Display {
 public:
  // Opens the display named by DISPLAY (or the given name); IsOpen() is false when it cannot.
  explicit TX11Display(const char* name = nullptr);
  // Wraps a connection owned by someone else (Qt's); it is never closed here.
  static TX11Display Borrow(Display* display);

  bool IsOpen() const { return Handle != nullptr; }
  Display* Get() const { return Handle.get(); }
  operator Display*() const { return Handle.get(); }

 private:
  struct Closer {
    bool Owned = true;
    void operator()(Display* d) const;
  };
  TX11Display(Display* display, bool owned);
  std::unique_ptr<Display, Closer> Handle;
};

// While alive, X errors are recorded instead of ending the process. The
// destructor waits for the server (XSync) so that errors of the requests made
// inside the scope are seen before the previous handler comes back.
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Syncs and returns the first error code seen in the scope so far (0 = none).
  int Check();
  // The same without the sync: enough after a request that waits for its
  // reply, whose error has then come in its place.
  int Seen() const { return FirstError; }

  // Called by the installed handler: files an error with the innermost trap of its connection.
  static void RecordError(Display* display, int errorCode);

 private:
  Display* Dpy;
  void* Previous;  // the handler that was installed before
  TX11ErrorTrap* Outer;
  int FirstError = 0;
};

// Owners for server-side and client-side objects made on one connection.
struct TX11GCDeleter {
  Display* Dpy;
  void operator()(_XGC* gc) const;
};
using TX11GC = std::unique_ptr<_XGC, TX11GCDeleter>;

struct TX11ImageDeleter {
  void operator()(_XImage* image) const;  // frees the pixel buffer too
};
using TX11Image = std::unique_ptr<_XImage, TX11ImageDeleter>;

// The processor time the X server behind a connection has used, for
// measuring what presenting costs on both sides. Only a local server (a Unix
// socket) can be asked; Known() is false for any other.
class TX11ServerClock {
 public:
  explicit TX11ServerClock(Display* display);
  bool Known() const { return Pid > 0; }
  // Milliseconds of processor time since the server started; 0 when unknown.
  double CpuMs() const;

 private:
  int Pid = 0;
};

// The display Qt's xcb platform uses, or nullptr on another platform (offscreen).
Display* QtX11Display();

}  // namespace nocturne
