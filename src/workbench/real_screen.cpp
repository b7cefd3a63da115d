/*
 * Opens a window of the asked size on the X display and sets Target to the picture control that
 * frames are presented through. On the PictureControl path the window is itself a TPictureControl.
 * On the other path a bare native widget is shown, and a THackScreen is built on its window id
 * once it is exposed. Any failure sets Failure and returns early, so callers check Error() before
 * they use Control().
 */
#include "workbench/real_screen.h"

#include <QApplication>
#include <QWindow>

#include "ui/hack_screen.h"
#include "ui/picture_control.h"

namespace nocturne::workbench {
namespace {

bool ShowAndWaitUntilExposed(QWidget& widget) {
  widget.show();
  // Up to 500 rounds of event processing, of at most 10 ms each, while the window is not yet
  // exposed.
  for (int i = 0; i < 500 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  // One more full round, so that events which came with the exposure are handled.
  QApplication::processEvents();
  return widget.windowHandle() && widget.windowHandle()->isExposed();
}

}  // namespace

TRealScreen::TRealScreen(TPresentPath path, int32_t width, int32_t height) {
  Display* display = QtX11Display();
  if (!display) {
    Failure = "a real screen needs an X display (DISPLAY)";
    return;
  }
  ServerClock = std::make_unique<TX11ServerClock>(display);
  if (path == TPresentPath::PictureControl) {
    auto* control = new TPictureControl;
    Host.reset(control);
    Target = control;
  } else {
    Host = std::make_unique<QWidget>();
    Host->setAttribute(Qt::WA_NativeWindow);
    // Only the foreign-window puts draw on it; Qt must not paint over them.
    Host->setAttribute(Qt::WA_OpaquePaintEvent);
    Host->setAttribute(Qt::WA_NoSystemBackground);
  }
  Host->setWindowTitle("nocturne-transitions");
  Host->setFixedSize(width, height);
  Host->move(0, 0);
  // A screen smaller than the asked size gives a window of a different size, and timings from it
  // would not match the run's size.
  if (!ShowAndWaitUntilExposed(*Host) || Host->width() != width || Host->height() != height) {
    Failure = "the window did not get " + std::to_string(width) + "x" + std::to_string(height) +
              " on the screen: is the screen smaller?";
    return;
  }
  if (path == TPresentPath::PictureControl) static_cast<TPictureControl*>(Host.get())->PresentDirectly();
  if (path == TPresentPath::ForeignWindow) {
    // The THackScreen is built only after exposure, because it needs the native window id that the
    // shown widget has by then.
    Foreign = std::make_unique<THackScreen>(static_cast<unsigned long>(Host->winId()), [] {});
    Target = Foreign.get();
  }
}

TRealScreen::~TRealScreen() = default;

}  // namespace nocturne::workbench
