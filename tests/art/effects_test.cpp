// The transition runner: choosing, never nesting, surviving a failed effect,
// waiting, pacing frames, taking the old picture, and the two drawing targets.
#include "art/effects.h"

#include <map>
#include <set>
#include <stdexcept>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

// An effect whose Run is whatever the test puts in Body.
class TProbeEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override { return PrepareBody ? PrepareBody(*this) : true; }
  void Run() override { Body(*this); }

  using TDrawEffect::DrawPicture;
  using TDrawEffect::EndFrame;
  using TDrawEffect::PaceFrame;
  using TDrawEffect::Pause;
  using TDrawEffect::PrepareStep;
  using TDrawEffect::ProcessMessages;
  using TDrawEffect::GrabScreen;
  using TDrawEffect::GrabScreenDIB;
  using TDrawEffect::Picture;
  using TDrawEffect::ScreenRect;
  using TDrawEffect::Wait;
  TEffects& Runner() { return Effects; }

  // Set by each test before it runs the probe.
  static inline std::function<void(TProbeEffect&)> Body;
  static inline std::function<bool(TProbeEffect&)> PrepareBody;
};

std::unique_ptr<TDrawEffect> NewProbe(TEffects& effects) { return std::make_unique<TProbeEffect>(effects); }

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRandom().SetSeed(1234);
    Effects.Control = &Control;
    Effects.Colours = {clWhite};
  }
  void TearDown() override {
    TProbeEffect::Body = nullptr;
    TProbeEffect::PrepareBody = nullptr;
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{20, 10};
};

TEST(DrawList, FollowsItsTableInOrderAndWeight) {
  const TDrawList list;
  std::vector<std::string_view> expected, classes;
  std::set<std::string_view> names;
  std::set<TEffectFactory> factories;
  for (const TEffectRegistration& r : TDrawList::Registrations()) {
    SCOPED_TRACE(r.Name);
    EXPECT_NE(r.Make, nullptr);
    EXPECT_GE(r.Weight, 1);
    EXPECT_TRUE(names.insert(r.Name).second) << "listed twice";
    EXPECT_TRUE(factories.insert(r.Make).second) << "shares its factory";
    expected.insert(expected.end(), size_t(r.Weight), r.Name);
    classes.push_back(r.Name);
    EXPECT_EQ(list.Find(r.Name), r.Make);
    EXPECT_EQ(list.NameOf(r.Make), r.Name);
  }
  std::vector<std::string_view> got;
  for (int i = 0; i < list.Count(); ++i) got.push_back(list.Name(i));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(list.Names(), classes);
  EXPECT_EQ(list.Find("TNoSuchEffect"), nullptr);
}

TEST(DrawList, RandomChoiceFollowsTheWeights) {
  const TDrawList list;
  ProgramRandom().SetSeed(99);
  std::map<std::string_view, int> chosen;
  const int draws = 170000;
  for (int i = 0; i < draws; ++i) ++chosen[list.Name(Random(list.Count()))];
  for (const TEffectRegistration& r : TDrawList::Registrations())
    EXPECT_NEAR(chosen[r.Name] / double(draws), r.Weight / double(list.Count()), 0.005) << r.Name;
}

TEST_F(EffectsTest, RunEffectNeverNestsButTakesOverTheWindow) {
  TFakeWindow other(5, 5);
  int runs = 0;
  TProbeEffect::Body = [&](TProbeEffect& e) {
    ++runs;
    EXPECT_TRUE(e.Runner().Busy());
    e.Runner().RunEffect(NewProbe, &other);  // as a timer tick during the transition would
    EXPECT_EQ(e.Runner().WindowHandle(), &other);
  };
  Effects.RunEffect(NewProbe);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(Effects.Busy());
  Effects.RunEffect(NewProbe);
  EXPECT_EQ(runs, 2);
}

TEST_F(EffectsTest, AFailingEffectDoesNotStopTheNextButSaysSo) {
  TProbeEffect::Body = [](TProbeEffect&) { throw std::runtime_error("broken picture"); };
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(Effects.RunEffect(NewProbe));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "nocturnesaver: transition (unlisted) failed: broken picture\n");
  EXPECT_FALSE(Effects.Busy());
  TProbeEffect::Body = [](TProbeEffect&) { throw 42; };  // not even an exception class
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(Effects.RunEffect(NewProbe));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "nocturnesaver: transition (unlisted) failed: unknown exception\n");

  bool ran = false;
  TProbeEffect::Body = [&](TProbeEffect&) { ran = true; };
  Effects.RunEffect(NewProbe);
  EXPECT_TRUE(ran);
}

// A transition made ahead runs only on the area it was made for, showing what
// it showed then; otherwise a new random one runs in its place.
TEST_F(EffectsTest, AMadeAheadTransitionIsDroppedWhenItsAreaChanged) {
  TFakeWindow window(20, 10), other(20, 10);
  TFakeControl otherControl(20, 10);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Runs;
  };
  const std::vector<TCase> cases = {
      {"nothing changed", [] {}, true},
      {"a frame was drawn", [&] { Effects.GetCanvas(); }, false},
      {"the area grew", [&] { Control.W = 21; }, false},
      {"another control", [&] { Effects.Control = &otherControl; }, false},
      {"into a window", [&] { Effects.Control = nullptr; }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control.W = 20;
    Effects.Control = &Control;
    FillSolid(Control.Bitmap, 20, 10, clBlack);
    int runs = 0;
    TProbeEffect::Body = [&](TProbeEffect&) { ++runs; };
    Effects.PrepareEffect(NewProbe);
    ASSERT_TRUE(Effects.HasPreparedEffect());
    Effects.PrepareEffect(NewProbe);  // one at a time
    EXPECT_EQ(Effects.Requests.size(), 1u);
    c.Change();
    Effects.Requests.clear();
    Effects.RunPreparedEffect(std::string(c.Name) == "into a window" ? &window : nullptr);
    EXPECT_EQ(runs, c.Runs ? 1 : 0);
    EXPECT_EQ(Effects.Requests.empty(), c.Runs);  // a new one loads its picture
    EXPECT_FALSE(Effects.HasPreparedEffect());
    Effects.Requests.clear();
  }

  // Made for one window, run for another.
  Effects.Control = nullptr;
  int runs = 0;
  TProbeEffect::Body = [&](TProbeEffect&) { ++runs; };
  Effects.PrepareEffect(NewProbe, &window);
  Effects.RunPreparedEffect(&other);
  EXPECT_EQ(runs, 0);
  Effects.PrepareEffect(NewProbe, &window);
  Effects.RunPreparedEffect(&window);
  EXPECT_EQ(runs, 1);
}

// A long preparation keeps the program responsive, stops when it may not go
// on (and is not run then), and one that fails costs only its own turn.
TEST_F(EffectsTest, PreparingProcessesMessagesAndStopsWhenTheEffectMayNotGoOn) {
  int steps = 0, runs = 0;
  TProbeEffect::PrepareBody = [&](TProbeEffect& e) {
    EXPECT_TRUE(e.Runner().Preparing() || e.Runner().Busy());
    e.Runner().RunPreparedEffect();  // a tick inside the preparation: refused
    for (int i = 0; i < 10; ++i) {
      ++steps;
      if (!e.PrepareStep()) return false;
    }
    return true;
  };
  TProbeEffect::Body = [&](TProbeEffect&) { ++runs; };
  Loop.CostPerProcess = 1;
  Loop.After(4, [&] { Control.Visible = false; });  // a key press during the fourth step
  Effects.PrepareEffect(NewProbe);
  EXPECT_EQ(steps, 4);
  EXPECT_FALSE(Effects.Preparing());
  EXPECT_FALSE(Effects.HasPreparedEffect());
  EXPECT_EQ(runs, 0);
  Control.Visible = true;
  steps = 0;
  Effects.RunEffect(NewProbe);  // run directly, it prepares first too
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(runs, 1);

  TProbeEffect::PrepareBody = [](TProbeEffect&) -> bool { throw std::runtime_error("no memory"); };
  ::testing::internal::CaptureStderr();
  Effects.PrepareEffect(NewProbe);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "nocturnesaver: transition (unlisted) failed: no memory\n");
  ASSERT_TRUE(Effects.HasPreparedEffect());
  const uint32_t seed = ProgramRandom().GetSeed();
  Effects.Requests.clear();
  Effects.RunPreparedEffect();  // its turn passes without a transition or a draw
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Effects.Requests.empty());
  EXPECT_EQ(ProgramRandom().GetSeed(), seed);
  EXPECT_FALSE(Effects.Busy());
}

TEST_F(EffectsTest, WaitEndsAsSoonAsTheEffectMayNotGoOn) {
  const int64_t start = Loop.NowMs();
  Loop.At(start + 300, [&] { Control.Visible = false; });  // a key press hides the saver
  bool result = true;
  TProbeEffect::Body = [&](TProbeEffect& e) { result = e.Wait(2000); };
  Effects.RunEffect(NewProbe);
  EXPECT_FALSE(result);
  EXPECT_EQ(Loop.NowMs(), start + 300);

  Control.Visible = true;
  const int64_t again = Loop.NowMs();
  EXPECT_TRUE(Effects.Wait(2000));
  EXPECT_EQ(Loop.NowMs(), again + 2001);  // more than 2000 ms
}

// Drawing on the canvas shows by itself, as on a window that paints itself:
// every way of letting time pass shows what was drawn since the last showing,
// and only that.
TEST_F(EffectsTest, DrawingThenWaitingShowsTheFrameWithoutAnUpdate) {
  Control.KeepFrames = true;
  struct TCase {
    const char* Wait;
    std::function<void(TProbeEffect&)> Call;
  };
  const TColor kColours[] = {RGBColor(255, 0, 0), RGBColor(0, 255, 0), RGBColor(0, 0, 255)};
  const std::vector<TCase> cases = {
      {"Wait", [](TProbeEffect& e) { e.Wait(5); }},
      {"Pause", [](TProbeEffect& e) { e.Pause(5); }},
      {"PaceFrame", [](TProbeEffect& e) { e.PaceFrame(5); }},
      {"ProcessMessages", [](TProbeEffect& e) { e.ProcessMessages(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Wait);
    Control.Frames.clear();
    Control.Repaints = 0;
    TProbeEffect::Body = [&](TProbeEffect& e) {
      for (TColor colour : kColours) {
        TBitmap solid;
        FillSolid(solid, 3, 3, colour);
        e.DrawPicture(e.ScreenRect, solid);
        c.Call(e);
      }
      c.Call(e);  // nothing new drawn: nothing shown again
    };
    Effects.RunEffect(NewProbe);
    ASSERT_EQ(Control.Frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      TBitmap expected;
      FillSolid(expected, 20, 10, kColours[i]);
      EXPECT_EQ(Control.Frames[i], PixelsOf(expected)) << "frame " << i;
    }
  }
}

TEST_F(EffectsTest, FramesLastAtLeastTheirMinimumAndStopWithTheTarget) {
  std::vector<int64_t> frameEnds;
  TProbeEffect::Body = [&](TProbeEffect& e) {
    for (int i = 0; i < 100 && e.EndFrame(10); ++i) frameEnds.push_back(e.Runner().Loop().NowMs());
  };
  const int64_t start = Loop.NowMs();
  Loop.At(start + 50, [&] { Control.Visible = false; });
  Effects.RunEffect(NewProbe);
  // More than 10 ms each: 11 ms apart on a clock that only moves when waited on.
  EXPECT_EQ(frameEnds, (std::vector<int64_t>{start + 11, start + 22, start + 33, start + 44}));
  EXPECT_EQ(Control.Repaints, 5);
}

TEST_F(EffectsTest, TheOldPictureOfABlackScreenIsARandomPicture) {
  Effects.Colours = {RGBColor(200, 0, 0), RGBColor(0, 200, 0)};  // new picture, then the grab's
  TBitmap grabbed;
  TProbeEffect::Body = [&](TProbeEffect& e) { e.GrabScreen(grabbed); };
  Effects.RunEffect(NewProbe);
  ASSERT_EQ(Effects.Requests.size(), 2u);
  EXPECT_EQ(Effects.Requests[1], std::make_pair(true, std::string()));
  EXPECT_EQ(grabbed.Width(), 20);
  EXPECT_EQ(grabbed.Height(), 10);
  EXPECT_TRUE(AllPixels(grabbed, RGBColor(0, 200, 0)));

  // A screen with anything on it is taken as it is.
  Control.Picture().Dib().Clear(RGBColor(0, 0, 1));
  Effects.Requests.clear();
  TFastDIB surface;
  TProbeEffect::Body = [&](TProbeEffect& e) { e.GrabScreenDIB(surface); };
  Effects.RunEffect(NewProbe);
  EXPECT_EQ(Effects.Requests.size(), 1u);
  TBitmap back;
  back.SetSize(20, 10);
  surface.Draw(back.Canvas(), 0, 0);
  EXPECT_TRUE(AllPixels(back, RGBColor(0, 0, 1)));
}

TEST_F(EffectsTest, WithoutAVisibleTargetNothingIsDrawn) {
  TFakeWindow window(8, 6);
  window.Visible = false;
  Effects.Control = nullptr;
  bool couldGoOn = true;
  TProbeEffect::Body = [&](TProbeEffect& e) {
    couldGoOn = e.CanContinue();
    e.DrawPicture(e.ScreenRect, e.Picture);
  };
  Effects.RunEffect(NewProbe, &window);
  EXPECT_FALSE(couldGoOn);
  EXPECT_EQ(window.Presents, 0);

  Effects.RunEffect(NewProbe, nullptr);  // no control and no window at all
  EXPECT_FALSE(couldGoOn);

  Effects.Control = &Control;
  Control.Visible = false;
  Effects.RunEffect(NewProbe);
  EXPECT_FALSE(couldGoOn);
  EXPECT_TRUE(AllPixels(Control.Picture(), clBlack));
}

TEST_F(EffectsTest, AForeignWindowIsDrawnThroughAPersistentFrame) {
  TFakeWindow window(8, 6);
  Effects.Control = nullptr;
  Effects.Colours = {RGBColor(10, 20, 30)};
  Effects.RunEffect(Effects.DrawList().Find("TPlainEffect"), &window);
  ASSERT_EQ(window.Presents, 1);
  EXPECT_EQ(window.LastWidth, 8);
  EXPECT_EQ(window.LastFrame.size(), 8u * 6u * 3u);
  EXPECT_EQ(window.LastFrame[0], 30);  // blue first

  // The next transition finds the last picture still there as its old picture.
  TBitmap grabbed;
  Effects.Colours = {clWhite};
  Effects.Requests.clear();
  TProbeEffect::Body = [&](TProbeEffect& e) { e.GrabScreen(grabbed); };
  Effects.RunEffect(NewProbe, &window);
  EXPECT_EQ(Effects.Requests.size(), 1u);
  EXPECT_TRUE(AllPixels(grabbed, RGBColor(10, 20, 30)));

  Effects.SetPresenting(false);
  Effects.RunEffect(Effects.DrawList().Find("TPlainEffect"), &window);
  EXPECT_EQ(window.Presents, 1);
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct TCase {
    int32_t A, B, C, Result;
  };
  for (const TCase& c : std::vector<TCase>{{255, 1, 15, 17},
                                            {255, 7, 15, 119},
                                            {255, 1, 2, 128},
                                            {-255, 1, 2, -128},
                                            {255, -1, 2, -128},
                                            {1 << 30, 8, 16, 1 << 29},
                                            {255, 0, 0, -1}})
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << "*" << c.B << "/" << c.C;
}

TEST(RandomDirection, MapsTheFourDrawsToDirections) {
  std::vector<int32_t> got;
  for (int32_t draw = 0; draw < 4; ++draw) {
    ProgramRandom().SetSeed(SeedGiving({{4, draw}}));
    got.push_back(RandomDirection());
  }
  EXPECT_EQ(got, (std::vector<int32_t>{3, 4, 1, 2}));
}

}  // namespace
}  // namespace nocturne::test
