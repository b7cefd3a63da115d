#pragma once
// The sprite's walk, step by step: the goals on the platform, the leave to
// the desktop, following the mouse, and which frame shows when. It only
// talks to ISpriteWindow, so it runs without a thread or a display.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nocturne {

struct TSpritePoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TSpritePoint&, const TSpritePoint&) = default;
};

// The six frames: 1-3 face right (stride, legs together, other stride),
// 4-6 are their mirror images facing left.
enum class TSpriteFrame { Image1 = 1, Image2, Image3, Image4, Image5, Image6 };

struct TGoal {
  TSpritePoint Position;
};

// Owns its goals; indexed like the walk counts them.
class TGoalList {
 public:
  void Add(TSpritePoint position) { Items.push_back(TGoal{position}); }
  int Count() const { return int(Items.size()); }
  TGoal& operator[](int index) { return Items.at(std::size_t(index)); }
  const TGoal& operator[](int index) const { return Items.at(std::size_t(index)); }

 private:
  std::vector<TGoal> Items;
};

// What a step does to the sprite window. Positions are in the settings
// window's client coordinates while the sprite is its child, in screen
// coordinates once it is a top-level window.
class ISpriteWindow {
 public:
  virtual ~ISpriteWindow() = default;
  virtual TSpritePoint Position() const = 0;
  virtual void MoveTo(TSpritePoint topLeft) = 0;
  // Both keep the position's numbers; nothing happens when already so.
  virtual void MakeChild() = 0;
  virtual void MakeTopLevel() = 0;
  virtual TSpritePoint ClientOriginOnScreen() const = 0;
  virtual void ShowFrame(TSpriteFrame frame) = 0;
  virtual void BringToFront() = 0;
  virtual void ShowSettingsWindow() = 0;
  virtual void BringSettingsWindowToFront() = 0;
  virtual bool ApplicationActive() const = 0;
};

// Where the sprite walks: the platform picture inside the settings window.
struct TSpriteStage {
  TSpritePoint ImagePos;          // picture's top-left, settings window client coordinates
  int ImageWidth = 241;
  int SpriteWidth = 32;
  int32_t ImageScreenTop = 0;     // screen Y of the picture's top
};

class TSpriteWalk {
 public:
  explicit TSpriteWalk(const TSpriteStage& stage);

  // Puts the sprite, as a child of the shown settings window, at the left
  // end of the platform with the standing frame.
  void Start(ISpriteWindow& window);
  // One step of the animation; mouse is the pointer's screen position.
  void Step(ISpriteWindow& window, TSpritePoint mouse);

  TSpritePoint StartPoint() const { return StartPos; }
  const TGoalList& Goals() const { return GoalList; }
  int GoalIndex() const { return GoalNo; }
  int FrameIndex() const { return FrameNo; }

 private:
  void Move(ISpriteWindow& window, TSpritePoint mouse);
  void Animate(ISpriteWindow& window);

  TSpritePoint StartPos;
  TGoalList GoalList;
  TSpritePoint LastPos;  // the window's position before its latest move
  int FrameNo = 0;       // animation phase 0 ... 7
  int GoalNo = 0;        // from Goals().Count() on, the sprite follows the mouse
  int Tick = 0;          // steps within a group of three
};

}  // namespace nocturne
