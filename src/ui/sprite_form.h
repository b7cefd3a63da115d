#pragma once
// The Rizavir: a small running figure that walks over the platform picture of
// the settings window, then leaves it for the desktop and follows the mouse.
//
// How the settings window uses it:
//   on:  if (!Sprite)
//          Sprite = new TSpriteForm(this, rizavirImageTopLeft, [this] { return PickingExecutable; },
//                                   rizavirImageWidth);
//        Sprite->show(); Sprite->StartSprite(); show();
//   off: if (Sprite) Sprite->close();
// The form is a Qt child of the settings window, which therefore owns and
// deletes it (keep it in a QPointer); it stays so while it walks on the
// desktop as a frameless top-level window. Closing only hides it and stops
// the animation; StartSprite brings it back to the start point. The
// animation thread is joined when the form closes, when it is destroyed and
// when the application quits, so none outlives the application.
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "ui/sprite_walk.h"

namespace nocturne {

class TSpriteThread;

class TSpriteForm : public QWidget {
 public:
  // settingsWindow: the window it walks in (and its owner).
  // rizavirImagePos: top-left of the platform picture in settingsWindow's
  //   client coordinates (the picture's position in its panel plus the panel's).
  // pickingExecutable: true while the executable dialog is open; the sprite
  //   stands still meanwhile. Called on the window thread only.
  // rizavirImageWidth: width of the platform picture.
  // Creating the form shows it.
  TSpriteForm(QWidget* settingsWindow, QPoint rizavirImagePos,
              std::function<bool()> pickingExecutable, int rizavirImageWidth = 241);
  ~TSpriteForm() override;

  // Puts the sprite at the left end of the platform and starts a new walk
  // (from its first goal) on a fresh animation thread.
  void StartSprite();

  // True while an animation thread runs for this form.
  bool Running() const { return Thread != nullptr; }
  // The frame on show (Image1 ... Image6).
  TSpriteFrame ShownFrame() const { return Frame; }
  // The built-in frame picture; Image4-6 are the mirror images of Image1-3.
  const QPixmap& FramePicture(TSpriteFrame frame) const;
  // One animation step with the given mouse position (in screen
  // coordinates); the thread runs it with the real pointer position.
  void Step(QPoint mouse);
  // The walk in progress, if any (for inspection).
  const TSpriteWalk* Walk() const { return CurrentWalk.get(); }

  static constexpr int SpriteWidth = 32, SpriteHeight = 39;

 protected:
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  class TWindow;
  void FormClose();
  void ShowFrame(TSpriteFrame frame);
  void MakeChild();
  void MakeTopLevel();

  QWidget* SettingsWindow;
  QPoint RizavirImagePos;
  int RizavirImageWidth;
  std::function<bool()> PickingExecutable;
  std::array<QPixmap, 6> Images;   // Image1 ... Image6
  std::array<QRegion, 6> Figures;  // where each frame is not black
  TSpriteFrame Frame = TSpriteFrame::Image2;
  std::unique_ptr<TWindow> Window;
  std::unique_ptr<TSpriteWalk> CurrentWalk;
  std::unique_ptr<TSpriteThread> Thread;
};

}  // namespace nocturne
