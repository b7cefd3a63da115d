#include "ui/splash_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/desktop/x11_dock_windows.h"
#include "platform/keys.h"

namespace nocturne {

namespace {
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(0, 0);
}
}  // namespace

TSplashForm::TSplashForm(std::unique_ptr<IBannerFont> font, bool hideTaskbar)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      Font(font ? std::move(font) : std::make_unique<TQtBannerFont>()),
      ImageControl(new TPictureControl(this)) {
  setWindowTitle(QStringLiteral("Nocturne ScreenSaver"));
  FormCreate(hideTaskbar);
}

TSplashForm::~TSplashForm() { RestoreCursor(); }

void TSplashForm::FormCreate(bool hideTaskbar) {
  // The picture covers every pixel, so the window never erases first; Qt
  // double-buffers widgets already.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  // Full-screen state asks the window manager to put it above the panels too.
  setWindowState(windowState() | Qt::WindowFullScreen);
  move(0, 0);
  DrawBanner(std::string(), clBlack, clBlack, true, -1);
  if (hideTaskbar) HideTaskbar();
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  CursorIsHidden = true;
}

void TSplashForm::RestoreCursor() {
  if (!CursorIsHidden) return;
  CursorIsHidden = false;
  QGuiApplication::restoreOverrideCursor();
}

void TSplashForm::BringToFront() {
  show();
  raise();
  activateWindow();
}

int TSplashForm::DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear,
                            int y) {
  // Sized anew each time, so a changed screen resolution shows at the next banner.
  const QSize size = ScreenSize();
  if (this->size() != size) resize(size);
  ImageControl->setGeometry(0, 0, size.width(), size.height());
  const int result = nocturne::DrawBanner(ImageControl->Picture(), size.width(), size.height(),
                                          text, top, bottom, clear, y, *Font, &LastPoints);
  ImageControl->Repaint();
  return result;
}

int TSplashForm::LastTextHeight() { return Font->Measure("X", LastPoints).Height; }

void TSplashForm::Close() { close(); }

void TSplashForm::resizeEvent(QResizeEvent*) { ImageControl->setGeometry(rect()); }

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  const int virtualKey = QtKeyToVirtualKey(event->key());
  if (virtualKey != 0 && KeyHandler) KeyHandler(virtualKey);
}

int QtKeyToVirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_F4: return vk::F4;
    default: break;
  }
  // Qt numbers letter and digit keys by their capital ASCII code, as Windows does.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;
  return 0;
}

void TSplashForm::closeEvent(QCloseEvent* event) {
  RestoreCursor();
  event->accept();
}

}  // namespace nocturne
