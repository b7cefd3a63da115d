/*
 * Shows the walking sprite as a 32 x 39 widget whose mask is the non-black pixels of the current
 * frame. TWindow adapts the form to ISpriteWindow, so TSpriteWalk decides moves, frames and
 * parenting while the form only carries them out. StartSprite builds a fresh walk and a
 * TSpriteThread whose rounds are queued back onto this object; each round calls Step with the
 * cursor position unless the executable dialog is open. The form switches between being a child of
 * the settings window and a top-level window, keeping its position across each switch.
 */
#include "ui/sprite_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "ui/sprite_thread.h"

namespace nocturne {

namespace {

// The frame is drawn 2 pixels down in the 32 x 39 client area.
constexpr QPoint FrameOffset(0, 2);

// Used while the sprite walks on the desktop: no frame, kept above other windows, and no shadow
// around the masked outline.
constexpr Qt::WindowFlags TopLevelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;

QImage BuiltInFrame(int number) {
  QImage image(QStringLiteral(":/sprite/frame%1.png").arg(number));
  if (image.isNull()) {
    // Only a broken build lacks the pictures; an empty frame keeps the sprite harmless.
    image = QImage(TSpriteForm::SpriteWidth, TSpriteForm::SpriteHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

// The pixels of the figure: every run of non-black pixels in each row.
QRegion FigureOf(const QImage& frame) {
  QRegion region;
  for (int y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    // For a row of black, red, red, black, blue this adds rects at x=1 of width 2 and at x=4 of
    // width 1. Only the RGB bytes count; alpha is ignored.
    for (int x = 0; x < frame.width();) {
      while (x < frame.width() && (row[x] & 0xffffff) == 0) ++x;
      const int start = x;
      while (x < frame.width() && (row[x] & 0xffffff) != 0) ++x;
      if (x > start) region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

TSpritePoint ToSprite(QPoint p) { return {p.x(), p.y()}; }
QPoint ToQt(TSpritePoint p) { return {p.X, p.Y}; }

}  // namespace

class TSpriteForm::TWindow final : public ISpriteWindow {
 public:
  explicit TWindow(TSpriteForm& form) : Form(form) {}
  TSpritePoint Position() const override { return ToSprite(Form.pos()); }
  void MoveTo(TSpritePoint topLeft) override { Form.move(ToQt(topLeft)); }
  void MakeChild() override { Form.MakeChild(); }
  void MakeTopLevel() override { Form.MakeTopLevel(); }
  TSpritePoint ClientOriginOnScreen() const override { return ToSprite(Form.mapToGlobal(QPoint(0, 0))); }
  void ShowFrame(TSpriteFrame frame) override { Form.ShowFrame(frame); }
  void BringToFront() override {
    // Raising a child repaints it even when it is on top already.
    if (!Form.isWindow() && Form.parentWidget()->children().last() == &Form) return;
    Form.raise();
  }
  void ShowSettingsWindow() override { Form.SettingsWindow->show(); }
  void BringSettingsWindowToFront() override { Form.SettingsWindow->raise(); }
  bool ApplicationActive() const override {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
  }

 private:
  TSpriteForm& Form;
};

TSpriteForm::TSpriteForm(QWidget* settingsWindow, QPoint rizavirImagePos,
                         std::function<bool()> pickingExecutable, int rizavirImageWidth)
    : QWidget(settingsWindow),
      SettingsWindow(settingsWindow),
      RizavirImagePos(rizavirImagePos),
      RizavirImageWidth(rizavirImageWidth),
      PickingExecutable(std::move(pickingExecutable)),
      Window(std::make_unique<TWindow>(*this)) {
  setFixedSize(SpriteWidth, SpriteHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::ClickFocus);
  // Black is see-through: only the figure is part of the window, so the
  // platform picture (or the desktop) shows around it without a compositor.
  for (size_t i = 0; i < 3; ++i) {
    const QImage facingRight = BuiltInFrame(int(i) + 1);
    const QImage facingLeft = facingRight.mirrored(true, false);
    Images[i] = QPixmap::fromImage(facingRight);
    Images[i + 3] = QPixmap::fromImage(facingLeft);
    // Each mask is shifted by FrameOffset, like the painted pixmap, and clipped to the widget, so
    // figure pixels shifted below row 38 are cut off.
    Figures[i] = FigureOf(facingRight).translated(FrameOffset) & rect();
    Figures[i + 3] = FigureOf(facingLeft).translated(FrameOffset) & rect();
  }
  ShowFrame(TSpriteFrame::Image2);
  // No animation thread may outlive the application.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { FormClose(); });
  show();
}

// Stops and joins the thread before Window and CurrentWalk go, since each round reaches both
// through Step.
TSpriteForm::~TSpriteForm() { Thread.reset(); }

const QPixmap& TSpriteForm::FramePicture(TSpriteFrame frame) const { return Images[size_t(frame) - 1]; }

void TSpriteForm::StartSprite() {
  // Stops the old thread first, so no round from the previous walk runs against the new
  // CurrentWalk.
  Thread.reset();
  const QPoint imageOnScreen = SettingsWindow->mapToGlobal(RizavirImagePos);
  CurrentWalk = std::make_unique<TSpriteWalk>(TSpriteStage{
      ToSprite(RizavirImagePos), RizavirImageWidth, SpriteWidth, imageOnScreen.y()});
  CurrentWalk->Start(*Window);
  Thread = std::make_unique<TSpriteThread>(
      [this](std::function<void()> fn) {
        // The call is queued on this object, so it runs on the form's thread and is dropped if the
        // form no longer exists.
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
      },
      [this] {
        // A paused round skips the step, and the thread then waits the longer pause gap.
        if (PickingExecutable && PickingExecutable()) return TSpriteThread::TRound::Paused;
        Step(QCursor::pos());
        return TSpriteThread::TRound::Stepped;
      });
}

void TSpriteForm::Step(QPoint mouse) {
  if (CurrentWalk) CurrentWalk->Step(*Window, ToSprite(mouse));
}

void TSpriteForm::FormClose() {
  // Forget the thread at once; stopping wakes it from any wait, so the join is short.
  Thread.reset();
}

void TSpriteForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TSpriteForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TSpriteForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.drawPixmap(FrameOffset, FramePicture(Frame));
}

void TSpriteForm::ShowFrame(TSpriteFrame frame) {
  // An unchanged frame is skipped only once a mask exists, so the constructor's first call still
  // sets the mask.
  if (frame == Frame && !mask().isEmpty()) return;
  Frame = frame;
  // TSpriteFrame counts from Image1 while the arrays start at zero, hence the -1, as in
  // FramePicture.
  setMask(Figures[size_t(frame) - 1]);
  update();
}

void TSpriteForm::MakeChild() {
  if (!isWindow()) return;
  const QPoint at = pos();
  // setParent hides the widget, so the saved position is reapplied and the form is shown again.
  setParent(SettingsWindow, Qt::Widget);
  move(at);
  show();
  raise();
}

void TSpriteForm::MakeTopLevel() {
  if (isWindow()) return;
  const QPoint at = pos();
  // SettingsWindow stays the parent even with window flags, so it still owns and deletes the form.
  setParent(SettingsWindow, TopLevelFlags);
  move(at);
  show();
}

}  // namespace nocturne
