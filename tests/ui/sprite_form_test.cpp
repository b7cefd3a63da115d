// The real sprite window on Qt's platform of the test run (offscreen in the
// suite; the same tests run on an X display too): frames, see-through black,
// start, stop and restart, ESC, the pause while the executable dialog is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

#include "support/qt_app_suite.h"
#include "ui/sprite_form.h"

namespace nocturne {
namespace {

using F = TSpriteFrame;
const QPoint PlatformPos(257, 282);
const QPoint StartPoint = PlatformPos + QPoint(35, 2);
const QColor Stage(0, 128, 64);

class SpriteForm : public test::TQtAppSuite {
 protected:
  void SetUp() override {
    Settings = std::make_unique<QWidget>();
    Settings->setFixedSize(500, 423);
    Settings->move(100, 60);
    QPixmap scene(241, 60);
    scene.fill(Stage);
    auto* platform = new QLabel(Settings.get());
    platform->setGeometry(QRect(PlatformPos, scene.size()));
    platform->setPixmap(scene);
    Settings->show();
    Sprite = new TSpriteForm(Settings.get(), PlatformPos, [this] {
      ++PickingAsked;
      return Picking;
    });
  }

  // Steps by hand (no events are processed, so the thread's rounds wait).
  void StepUntilGoal(int goal) {
    for (int i = 0; i < 10000 && Sprite->Walk()->GoalIndex() < goal; ++i) Sprite->Step(QPoint(0, 0));
    ASSERT_EQ(Sprite->Walk()->GoalIndex(), goal);
  }

  // Processes events until done() holds; the deadline only keeps a broken build from hanging.
  static bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  std::unique_ptr<QWidget> Settings;  // owns the sprite
  TSpriteForm* Sprite = nullptr;
  bool Picking = false;
  int PickingAsked = 0;
};

TEST_F(SpriteForm, MirrorsItsFramesAndLeavesTheBlackOutOfTheWindow) {
  for (int i = 1; i <= 3; ++i) {
    const QImage right = Sprite->FramePicture(F(i)).toImage();
    const QImage left = Sprite->FramePicture(F(i + 3)).toImage();
    ASSERT_EQ(right.size(), QSize(32, 39));
    EXPECT_NE(left, right) << "the art is not symmetric, so a mirror image differs";
    EXPECT_EQ(left, right.mirrored(true, false)) << "frame " << i;
  }
  // The frame on show is drawn 2 pixels down; the window is only where it is not black.
  EXPECT_EQ(Sprite->ShownFrame(), F::Image2);
  const QImage frame = Sprite->FramePicture(F::Image2).toImage().convertToFormat(QImage::Format_RGB32);
  const QRegion mask = Sprite->mask();
  int figure = 0;
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool black = y < 2 || (frame.pixel(x, y - 2) & 0xffffff) == 0;
      figure += !black;
      EXPECT_EQ(mask.contains(QPoint(x, y)), !black) << x << "," << y;
    }
  EXPECT_GT(figure, 100);
}

TEST_F(SpriteForm, StartsStandingAtTheLeftEndOfThePlatformInsideTheSettingsWindow) {
  Sprite->StartSprite();
  EXPECT_TRUE(Sprite->Running());
  EXPECT_FALSE(Sprite->isWindow());
  EXPECT_EQ(Sprite->parentWidget(), Settings.get());
  EXPECT_EQ(Sprite->pos(), StartPoint);
  EXPECT_EQ(Sprite->ShownFrame(), F::Image2);
  EXPECT_TRUE(Sprite->isVisible());
}

TEST_F(SpriteForm, LeavesTheSettingsWindowKeepingItsPlaceOnTheScreen) {
  Sprite->StartSprite();
  StepUntilGoal(3);
  const QPoint onScreen = Sprite->mapToGlobal(QPoint(0, 0));
  Sprite->Step(QPoint(0, 0));
  EXPECT_TRUE(Sprite->isWindow());
  EXPECT_TRUE(Sprite->isVisible());
  EXPECT_EQ(Sprite->pos(), onScreen - QPoint(2, 0));
}

TEST_F(SpriteForm, CloseStopsItASecondCloseDoesNothingAndStartingAgainBeginsAtTheFirstGoal) {
  Sprite->StartSprite();
  StepUntilGoal(4);  // out on the desktop, following the mouse
  Sprite->close();
  EXPECT_FALSE(Sprite->Running());
  EXPECT_FALSE(Sprite->isVisible());
  Sprite->close();
  EXPECT_FALSE(Sprite->Running());
  EXPECT_FALSE(Sprite->isVisible());

  Sprite->show();
  Sprite->StartSprite();
  EXPECT_TRUE(Sprite->Running());
  EXPECT_FALSE(Sprite->isWindow());
  EXPECT_EQ(Sprite->pos(), StartPoint);
  EXPECT_EQ(Sprite->ShownFrame(), F::Image2);
  EXPECT_EQ(Sprite->Walk()->GoalIndex(), 0);
}

TEST_F(SpriteForm, EscapeClosesItOtherKeysDoNot) {
  Sprite->StartSprite();
  QKeyEvent other(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier);
  QCoreApplication::sendEvent(Sprite, &other);
  EXPECT_TRUE(Sprite->Running());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(Sprite, &escape);
  EXPECT_FALSE(Sprite->Running());
  EXPECT_FALSE(Sprite->isVisible());
}

TEST_F(SpriteForm, StandsStillWhileTheExecutableDialogIsOpen) {
  Picking = true;
  Sprite->StartSprite();
  ASSERT_TRUE(PumpUntil([&] { return PickingAsked >= 3; }));
  EXPECT_EQ(Sprite->pos(), StartPoint);
  EXPECT_EQ(Sprite->ShownFrame(), F::Image2);

  Picking = false;
  ASSERT_TRUE(PumpUntil([&] { return Sprite->pos() != StartPoint; }));
  EXPECT_GT(Sprite->pos().x(), StartPoint.x());
}

// The settings window may outlive the event loop; the animation thread must not.
TEST_F(SpriteForm, StopsWhenTheApplicationQuits) {
  Sprite->StartSprite();
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  EXPECT_FALSE(Sprite->Running());
}

// What the screen shows where the sprite stands: the figure, and the platform
// picture through its black.
void ExpectFigureOnPlatform(QWidget& settings, TSpriteForm& sprite) {
  settings.repaint();
  sprite.repaint();
  QCoreApplication::processEvents();
  const QPoint at = sprite.mapToGlobal(QPoint(0, 0));
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, at.x(), at.y(), 32, 39)
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(32, 39));
  const QImage frame =
      sprite.FramePicture(sprite.ShownFrame()).toImage().convertToFormat(QImage::Format_RGB32);
  int wrong = 0;
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb figure = y < 2 ? 0 : frame.pixel(x, y - 2) & 0xffffff;
      const QRgb expected = figure ? figure : Stage.rgb() & 0xffffff;
      wrong += (shot.pixel(x, y) & 0xffffff) != expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SpriteForm, ShowsThePlatformPictureThroughItsBlackInsideTheSettingsWindow) {
  Picking = true;  // the thread's rounds change nothing while the test looks
  Sprite->StartSprite();
  StepUntilGoal(3);
  ASSERT_FALSE(Sprite->isWindow());
  ExpectFigureOnPlatform(*Settings, *Sprite);
}

// Right after leaving, the top-level sprite still stands over the platform.
TEST_F(SpriteForm, ShowsWhatLiesBehindThroughItsBlackAsATopLevelWindow) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    GTEST_SKIP() << "window masks of top-level windows need an X display";
  Picking = true;
  Sprite->StartSprite();
  StepUntilGoal(3);
  Sprite->Step(QPoint(0, 0));
  ASSERT_TRUE(Sprite->isWindow());
  ExpectFigureOnPlatform(*Settings, *Sprite);
}

}  // namespace
}  // namespace nocturne
