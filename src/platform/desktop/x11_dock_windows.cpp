#include "platform/desktop/x11_dock_windows.h"

#include <algorithm>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace nocturne {

namespace {

// Reads a property of 32-bit items (atoms, windows); empty when absent or the window is gone.
std::vector<unsigned long> ReadList(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                         &count, &remaining, &data) == Success &&
      data && actualType == type && format == 32) {
    // Xlib hands 32-bit items back as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

}  // namespace

TDockWindows::TDockWindows() : Connection() {}
TDockWindows::TDockWindows(Display* display) : Connection(TX11Display::Borrow(display)) {}

std::vector<unsigned long> TDockWindows::FindVisibleDocks() {
  Display* display = Connection.Get();
  const Window root = DefaultRootWindow(display);
  const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);

  // The root's children, and the window manager's clients in case it put
  // the panels inside frames of its own.
  std::vector<Window> candidates;
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned childCount = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) && children)
    candidates.assign(children, children + childCount);
  if (children) XFree(children);
  for (unsigned long client : ReadList(display, root, clientList, XA_WINDOW))
    candidates.push_back(Window(client));
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<unsigned long> docks;
  TX11ErrorTrap trap(display);  // any of them may vanish while we look
  for (Window window : candidates) {
    const auto types = ReadList(display, window, windowType, XA_ATOM);
    if (std::find(types.begin(), types.end(), dockType) == types.end()) continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      docks.push_back(window);
  }
  return docks;
}

void TDockWindows::Hide() {
  if (!Connection.IsOpen()) return;
  const std::vector<unsigned long> docks = FindVisibleDocks();
  TX11ErrorTrap trap(Connection.Get());
  for (unsigned long window : docks) {
    XUnmapWindow(Connection.Get(), window);
    if (std::find(Hidden.begin(), Hidden.end(), window) == Hidden.end()) Hidden.push_back(window);
  }
}

void TDockWindows::Show() {
  if (!Connection.IsOpen()) return;
  TX11ErrorTrap trap(Connection.Get());  // a panel that quit meanwhile is simply skipped
  for (unsigned long window : Hidden) XMapWindow(Connection.Get(), window);
  Hidden.clear();
}

namespace {
// The loading screen hides and start-up shows, at different points of the
// process's life; one record of what was hidden serves both.
TDockWindows& ProcessDocks() {
  static TDockWindows docks;
  return docks;
}
}  // namespace

void HideTaskbar() { ProcessDocks().Hide(); }
void ShowTaskbar() { ProcessDocks().Show(); }

}  // namespace nocturne
