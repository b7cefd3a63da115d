// The sprite's walk driven step by step on a fake window: no thread, no display.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/sprite_walk.h"

namespace nocturne {
namespace {

using F = TSpriteFrame;
// Tests compare the set of distinct frames shown on a leg with one of these two sets.
const std::set<F> FacingRight{F::Image1, F::Image2, F::Image3};
const std::set<F> FacingLeft{F::Image4, F::Image5, F::Image6};

// A sprite window that only keeps numbers. The settings window's client
// origin lies at SettingsOrigin on the screen.
class TFakeSpriteWindow final : public ISpriteWindow {
 public:
  TSpritePoint Position() const override { return Pos; }
  void MoveTo(TSpritePoint p) override { Pos = p; }
  void MakeChild() override { Child = true; }
  void MakeTopLevel() override { Child = false; }
  // As a child, the position is relative to the settings client area, so the origin is added. For
  // example, (290, 282) gives (590, 402). At top level the position already is the screen
  // position.
  TSpritePoint ClientOriginOnScreen() const override {
    return Child ? TSpritePoint{Pos.X + SettingsOrigin.X, Pos.Y + SettingsOrigin.Y} : Pos;
  }
  void ShowFrame(TSpriteFrame f) override { Frames.push_back(f); }
  void BringToFront() override { ++Raised; }
  void ShowSettingsWindow() override { ++SettingsShown; }
  void BringSettingsWindowToFront() override { ++SettingsRaised; }
  bool ApplicationActive() const override { return Active; }

  // Pos starts at (-1, -1) so the tests can see that Start placed the sprite.
  TSpritePoint Pos{-1, -1};
  bool Child = false;
  TSpritePoint SettingsOrigin{300, 120};
  std::vector<TSpriteFrame> Frames;
  bool Active = true;
  int Raised = 0, SettingsShown = 0, SettingsRaised = 0;
};

// With the default width of 241, the right turning point is 255 + 241 - 32 - 30 = 434.
TSpriteStage Stage(int imageWidth = 241) {
  // The platform picture at (255, 280) in the settings window, whose client
  // area starts at (300, 120) on the screen.
  return TSpriteStage{{255, 280}, imageWidth, 32, 400};
}

struct TWalkFixture {
  // Start runs in the constructor, so every fixture begins with the sprite placed and one frame
  // shown.
  explicit TWalkFixture(int imageWidth = 241) : Walk(Stage(imageWidth)) { Walk.Start(Window); }

  // Steps while the walk heads for goal; returns the frames shown meanwhile
  // and the positions after every step.
  std::vector<TSpriteFrame> StepWhileGoal(int goal, std::vector<TSpritePoint>* path = nullptr,
                                          TSpritePoint mouse = {}) {
    // Only the frames shown during this call are returned, not those from earlier legs.
    const size_t first = Window.Frames.size();
    // The 10000 cap only bounds the loop. The EXPECT_NE below reports a goal that never changed.
    for (int i = 0; i < 10000 && Walk.GoalIndex() == goal; ++i) {
      Walk.Step(Window, mouse);
      if (path) path->push_back(Window.Pos);
    }
    EXPECT_NE(Walk.GoalIndex(), goal) << "goal " << goal << " never reached";
    return {Window.Frames.begin() + std::ptrdiff_t(first), Window.Frames.end()};
  }

  TFakeSpriteWindow Window;
  TSpriteWalk Walk;
};

// Drops the first skipFirst frames and keeps each remaining frame once. It gives an empty set when
// there are no more frames than that.
std::set<F> Distinct(std::vector<F> frames, size_t skipFirst) {
  if (frames.size() <= skipFirst) return {};
  return {frames.begin() + std::ptrdiff_t(skipFirst), frames.end()};
}

TEST(SpriteWalk, StartsAtTheLeftEndOfThePlatformStandingInsideTheSettingsWindow) {
  TWalkFixture f;
  // The start is 35 right of the platform's left end and 2 below its top: (290, 282).
  EXPECT_EQ(f.Window.Pos, (TSpritePoint{255 + 35, 280 + 2}));
  EXPECT_TRUE(f.Window.Child);
  EXPECT_EQ(f.Window.SettingsShown, 1);
  ASSERT_EQ(f.Window.Frames.size(), 1u);
  EXPECT_EQ(f.Window.Frames.back(), F::Image2);
  EXPECT_EQ(f.Walk.GoalIndex(), 0);
}

TEST(SpriteWalk, WalksRightTurnsAtTheRightEndWalksBackAndTurnsAgain) {
  TWalkFixture f;
  // For example, left is 290, right is 434, and every step stays on row 282.
  const int32_t left = 255 + 35, right = 255 + 241 - 32 - 30, y = 282;
  const struct {
    int goal;
    int32_t target;
    const std::set<F>& facing;
  } legs[] = {{0, right, FacingRight}, {1, left, FacingLeft}, {2, right, FacingRight}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.goal);
    std::vector<TSpritePoint> path;
    const int32_t from = f.Window.Pos.X;
    // The frame right after a turn may still belong to the previous leg.
    const std::set<F> frames = Distinct(f.StepWhileGoal(leg.goal, &path), 1);
    EXPECT_EQ(frames, leg.facing) << "all three frames of the leg's direction, none other";
    for (const TSpritePoint& p : path) {
      EXPECT_EQ(p.Y, y);
      // The path stays between the leg's two ends, give or take the 2-pixel step.
      EXPECT_GE(p.X, std::min(from, leg.target) - 2);
      EXPECT_LE(p.X, std::max(from, leg.target) + 2);
    }
    EXPECT_LE(std::abs(f.Window.Pos.X - leg.target), 2);
    EXPECT_TRUE(f.Window.Child);
  }
}

// On an odd distance the sprite ends a pixel short or over; it still counts as
// arrived instead of stepping back and forth around the goal.
TEST(SpriteWalk, ArrivesWithinTwoPixelsOnOddDistances) {
  // Four widths in a row give goal distances of both parities.
  for (int width : {240, 241, 242, 243}) {
    SCOPED_TRACE(width);
    TWalkFixture f(width);
    const int32_t goalX = f.Walk.Goals()[0].Position.X;
    std::vector<TSpritePoint> path;
    f.StepWhileGoal(0, &path);
    // X never decreases on the way to the first goal, so the walk never steps back.
    for (size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].X, path[i - 1].X) << "turned back";
    EXPECT_LE(std::abs(path.back().X - goalX), 2);
    EXPECT_EQ(f.Walk.GoalIndex(), 1);
  }
}

TEST(SpriteWalk, LeavesForTheDesktopWhereItStandsAndWalksToTheLeftEdge) {
  TWalkFixture f;
  for (int goal = 0; goal < 3; ++goal) f.StepWhileGoal(goal);
  // The sprite is still a child here, so its screen place is its position plus the settings origin
  // (300, 120).
  const TSpritePoint onScreen{f.Window.Pos.X + 300, f.Window.Pos.Y + 120};

  f.Walk.Step(f.Window, {});
  EXPECT_FALSE(f.Window.Child);
  // After leaving, Pos is in screen coordinates. The 2 subtracted is that step's move to the left.
  EXPECT_EQ(f.Window.Pos, (TSpritePoint{onScreen.X - 2, onScreen.Y})) << "kept its place on the screen";
  EXPECT_GE(f.Window.SettingsRaised, 1);

  std::vector<TSpritePoint> path;
  const std::set<F> frames = Distinct(f.StepWhileGoal(3, &path), 0);
  EXPECT_EQ(frames, FacingLeft);
  EXPECT_LE(f.Window.Pos.X, 2);
  EXPECT_EQ(f.Window.Pos.Y, onScreen.Y);
  EXPECT_EQ(f.Walk.GoalIndex(), 4);
}

struct TFollowFixture : TWalkFixture {
  TFollowFixture() {
    // Goals 0 to 3 take the sprite out to the left edge of the desktop, so the next goal follows
    // the mouse.
    for (int goal = 0; goal < 4; ++goal) StepWhileGoal(goal);
  }
  // Steps with a still mouse; returns the frames shown.
  std::vector<F> Follow(TSpritePoint mouse, int steps) {
    const size_t first = Window.Frames.size();
    for (int i = 0; i < steps; ++i) Walk.Step(Window, mouse);
    return {Window.Frames.begin() + std::ptrdiff_t(first), Window.Frames.end()};
  }
};

TEST(SpriteWalk, FollowsAStillMouseOntoItAndStopsWithTheStandingFrame) {
  const struct {
    const char* name;
    int32_t dx, dy;
  } cases[] = {{"right, odd distances", 61, -33}, {"left", -40, 20}, {"diagonal", 30, 30},
               {"already there", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFollowFixture f;
    const TSpritePoint mouse{f.Window.Pos.X + c.dx, f.Window.Pos.Y + c.dy};
    f.Follow(mouse, 300);
    EXPECT_EQ(f.Window.Pos, mouse);
    EXPECT_FALSE(f.Window.Child);
    ASSERT_FALSE(f.Window.Frames.empty());
    const F last = f.Window.Frames.back();
    // Image2 and Image5 are the standing frames for the two directions.
    EXPECT_TRUE(last == F::Image2 || last == F::Image5) << int(last);
    EXPECT_TRUE(f.Follow(mouse, 30).empty()) << "no more frames once it stands";
    EXPECT_EQ(f.Window.Pos, mouse);
  }
}

TEST(SpriteWalk, StraightUpOrDownUsesTheMirroredFrames) {
  // Without any horizontal distance, the left-facing frames are the ones used.
  for (int32_t dy : {-90, 90}) {
    SCOPED_TRACE(dy);
    TFollowFixture f;
    const TSpritePoint mouse{f.Window.Pos.X, f.Window.Pos.Y + dy};
    const std::set<F> frames = Distinct(f.Follow(mouse, 60), 0);
    EXPECT_EQ(frames, FacingLeft);
  }
}

TEST(SpriteWalk, MovesTwiceAndChangesItsPictureOnceInEveryThreeSteps) {
  TWalkFixture f;
  std::vector<TSpritePoint> path;
  for (int i = 0; i < 6; ++i) {
    f.Walk.Step(f.Window, {});
    path.push_back(f.Window.Pos);
  }
  // The sprite starts at 290 and moves 2, 2, 0, 2, 2 pixels: two moves in every three steps, so it
  // is at 298 after five.
  EXPECT_EQ(path[0].X, 292);
  EXPECT_EQ(path[1].X, 294);
  EXPECT_EQ(path[2].X, 294);
  EXPECT_EQ(path[4].X, 298);
  // Image2 comes from Start. Over six steps the picture changes only twice, both times to Image1.
  EXPECT_EQ(f.Window.Frames, (std::vector<F>{F::Image2, F::Image1, F::Image1}));
}

// The sprite is raised on each step only while the application is not active: 0 raises, then 2.
TEST(SpriteWalk, ComesToTheFrontOnlyWhileAnotherApplicationIsActive) {
  TWalkFixture f;
  f.Walk.Step(f.Window, {});
  EXPECT_EQ(f.Window.Raised, 0);
  f.Window.Active = false;
  f.Walk.Step(f.Window, {});
  f.Walk.Step(f.Window, {});
  EXPECT_EQ(f.Window.Raised, 2);
}

}  // namespace
}  // namespace nocturne
