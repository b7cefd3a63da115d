#pragma once
// Finding a top-level window of the program under test on the X display by
// its caption. Include after gtest and Qt: Xlib's macros clash with both.
#include <string>

#include <X11/Xlib.h>

namespace nocturne::test {

// The first window below w, depth first, whose name is name; 0 when none.
inline Window FindWindowByName(Display* d, Window w, const std::string& name) {
  char* title = nullptr;
  if (XFetchName(d, w, &title) && title) {
    const bool match = name == title;
    XFree(title);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWindowByName(d, children[i], name);
  if (children) XFree(children);
  return found;
}

}  // namespace nocturne::test
