/*
 * Implements the foreign window. Each query wraps one XGetWindowAttributes in an error trap, so a
 * vanished window gives false or an empty rectangle instead of ending the process. Pictures and
 * frames go through a TX11Presenter that is made on the first PutPicture or FrameMemory call.
 * Until then, PutFrame and PresentsThroughShm return false.
 */
#include "platform/desktop/x11_foreign_window.h"

#include <X11/Xlib.h>

namespace nocturne {

TX11ForeignWindow::TX11ForeignWindow(unsigned long windowId, bool allowShm)
    : Connection(), WindowId(windowId), AllowShm(allowShm) {}

TX11ForeignWindow::TX11ForeignWindow(Display* display, unsigned long windowId, bool allowShm)
    : Connection(TX11Display::Borrow(display)), WindowId(windowId), AllowShm(allowShm) {}

TX11ForeignWindow::~TX11ForeignWindow() = default;

bool TX11ForeignWindow::IsVisible() const {
  if (!Connection.IsOpen() || WindowId == 0) return false;
  TX11ErrorTrap trap(Connection.Get());
  XWindowAttributes attributes;
  // Asked before every frame: one round trip, the reply's, and no sync besides.
  const bool ok = XGetWindowAttributes(Connection.Get(), WindowId, &attributes) != 0;
  return ok && trap.Seen() == 0 && attributes.map_state == IsViewable;
}

TRect TX11ForeignWindow::ClientRect() const {
  if (!Connection.IsOpen() || WindowId == 0) return {};
  TX11ErrorTrap trap(Connection.Get());
  XWindowAttributes attributes;
  // Either a failed call or an error the trap recorded means the window is gone; both return the
  // empty rectangle.
  if (!XGetWindowAttributes(Connection.Get(), WindowId, &attributes) || trap.Seen() != 0) return {};
  return Rect(0, 0, attributes.width, attributes.height);
}

bool TX11ForeignWindow::PutPicture(const uint8_t* firstRow, ptrdiff_t stride, int32_t width, int32_t height,
                                   int32_t x, int32_t y) {
  if (!Connection.IsOpen() || WindowId == 0) return false;
  return OwnPresenter().Put(firstRow, stride, width, height, x, y);
}

uint8_t* TX11ForeignWindow::FrameMemory(int32_t width, int32_t height) {
  if (!Connection.IsOpen() || WindowId == 0) return nullptr;
  return OwnPresenter().FrameMemory(width, height);
}

TX11Presenter& TX11ForeignWindow::OwnPresenter() {
  // Made once, with the connection and window id this object holds; AllowShm is read only at this
  // point.
  if (!Presenter) Presenter = std::make_unique<TX11Presenter>(Connection.Get(), WindowId, AllowShm);
  return *Presenter;
}

// Never makes a presenter, so it only succeeds after FrameMemory or PutPicture has made one.
bool TX11ForeignWindow::PutFrame() { return Presenter && Presenter->PutFrame(0, 0); }

bool TX11ForeignWindow::PresentsThroughShm() const { return Presenter && Presenter->UsesShm(); }

unsigned long DefaultRootWindowId() {
  // Opens a connection of its own just to read the id and closes it on return.
  const TX11Display display;
  return display.IsOpen() ? DefaultRootWindow(display.Get()) : 0;
}

}  // namespace nocturne
