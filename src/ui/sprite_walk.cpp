#include "ui/sprite_walk.h"

#include <algorithm>
#include <cstdlib>

namespace nocturne {

namespace {

constexpr int32_t Stride = 2;  // pixels per move and axis; also the arrival tolerance

// One stride towards target, which may be overshot by a pixel on odd
// distances; arrival is judged with the same tolerance.
int32_t Towards(int32_t from, int32_t target) {
  if (from > target) return from - Stride;
  if (from < target) return from + Stride;
  return from;
}

// One stride towards target without passing it.
int32_t UpTo(int32_t from, int32_t target) {
  if (from > target) return std::max(target, from - Stride);
  if (from < target) return std::min(target, from + Stride);
  return from;
}

TSpritePoint OnImage(const TSpriteStage& stage, int32_t x, int32_t y) {
  return {stage.ImagePos.X + x, stage.ImagePos.Y + y};
}

}  // namespace

TSpriteWalk::TSpriteWalk(const TSpriteStage& stage) : StartPos(OnImage(stage, 35, 2)) {
  const TSpritePoint rightEnd = OnImage(stage, stage.ImageWidth - stage.SpriteWidth - 30, 2);
  GoalList.Add(rightEnd);
  GoalList.Add(StartPos);
  GoalList.Add(rightEnd);
  // The screen's left edge; its height is taken when the sprite leaves the window.
  GoalList.Add({0, stage.ImageScreenTop + 2});
}

void TSpriteWalk::Start(ISpriteWindow& window) {
  window.MakeChild();
  window.ShowSettingsWindow();
  window.MoveTo(StartPos);
  window.ShowFrame(TSpriteFrame::Image2);
}

void TSpriteWalk::Step(ISpriteWindow& window, TSpritePoint mouse) {
  ++Tick;
  if (Tick == 1 || Tick == 2) {
    Move(window, mouse);
  } else {
    Animate(window);
    Tick = 0;
  }
  if (!window.ApplicationActive()) window.BringToFront();
}

void TSpriteWalk::Move(ISpriteWindow& window, TSpritePoint mouse) {
  LastPos = window.Position();
  if (GoalNo < GoalList.Count()) {
    if (GoalNo != GoalList.Count() - 1) {
      window.MakeChild();
    } else {
      // Leave the settings window where the sprite stands on the screen.
      window.MoveTo(window.ClientOriginOnScreen());
      GoalList[GoalNo].Position = {0, window.Position().Y};
      window.MakeTopLevel();
      window.BringSettingsWindowToFront();
      // The move that follows is measured on the screen too, so the frame
      // after it faces the way the sprite really walks.
      LastPos = window.Position();
    }
    const TSpritePoint goal = GoalList[GoalNo].Position;
    const TSpritePoint at = window.Position();
    const TSpritePoint to{Towards(at.X, goal.X), Towards(at.Y, goal.Y)};
    window.MoveTo(to);
    if (std::abs(goal.X - to.X) <= Stride && std::abs(goal.Y - to.Y) <= Stride) ++GoalNo;
  } else {
    window.MakeTopLevel();
    const TSpritePoint at = window.Position();
    window.MoveTo({UpTo(at.X, mouse.X), UpTo(at.Y, mouse.Y)});
  }
}

void TSpriteWalk::Animate(ISpriteWindow& window) {
  const TSpritePoint at = window.Position();
  // Standing still once the walk cycle has reached the legs-together frame.
  if (at == LastPos && FrameNo == 3) return;
  const bool movingRight = at.X > LastPos.X;
  static constexpr TSpriteFrame right[8] = {
      TSpriteFrame::Image1, TSpriteFrame::Image1, TSpriteFrame::Image2, TSpriteFrame::Image2,
      TSpriteFrame::Image3, TSpriteFrame::Image3, TSpriteFrame::Image2, TSpriteFrame::Image2};
  static constexpr TSpriteFrame left[8] = {
      TSpriteFrame::Image4, TSpriteFrame::Image4, TSpriteFrame::Image5, TSpriteFrame::Image5,
      TSpriteFrame::Image6, TSpriteFrame::Image6, TSpriteFrame::Image5, TSpriteFrame::Image5};
  window.ShowFrame(movingRight ? right[FrameNo] : left[FrameNo]);
  FrameNo = (FrameNo + 1) % 8;
}

}  // namespace nocturne
