// The command line scripts rely on: what each option sets, and that every
// mistake is refused with a message instead of running something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/options.h"

namespace nocturne::workbench {
namespace {

// The names ParseOptions is told are registered; --all selects these in this order, and names must
// match them exactly, so "tfadeeffect" is refused.
const std::vector<std::string_view> kRegistered = {"TPlainEffect", "TFadeEffect"};

// Each case gives the arguments and every field they should set, so an untouched field must keep
// its default: 640x480, picture size 0x0, seed 1, folder "transitions-out", no PNG paths, and
// frames and animation off.
TEST(WorkbenchOptions, GoodCommandLinesSetWhatTheySay) {
  using TMode = TOptions::TMode;
  struct TCase {
    std::vector<std::string> Args;
    TMode Mode;
    std::vector<std::string> Effects;
    int32_t W, H, PictureW, PictureH;
    uint32_t Seed;
    std::string Out, Old, New;
    bool Frames, Animate;
  };
  // The cases reach the edges: seed 4294967295 is the largest uint32_t, 16384 is the largest
  // accepted side, seed 0 and a 1x1 picture are the smallest. "--help" after "--effect" still
  // gives Help.
  const std::vector<TCase> cases = {
      {{"--effect", "TFadeEffect"}, TMode::Run, {"TFadeEffect"}, 640, 480, 0, 0, 1, "transitions-out", "", "", false, false},
      {{"--all"}, TMode::Run, {"TPlainEffect", "TFadeEffect"}, 640, 480, 0, 0, 1, "transitions-out", "", "", false, false},
      {{"--all", "--size", "1920x1080", "--seed", "4294967295", "--out", "o", "--frames", "--animate"},
       TMode::Run, {"TPlainEffect", "TFadeEffect"}, 1920, 1080, 0, 0, 4294967295u, "o", "", "", true, true},
      {{"--effect", "TPlainEffect", "--old", "a.png", "--new", "b.png", "--picture", "1x1", "--seed", "0"},
       TMode::Run, {"TPlainEffect"}, 640, 480, 1, 1, 0, "transitions-out", "a.png", "b.png", false, false},
      // Either picture may be given alone; the other stays built in.
      {{"--new", "b.png", "--effect", "TPlainEffect", "--size", "16384x1"},
       TMode::Run, {"TPlainEffect"}, 16384, 1, 0, 0, 1, "transitions-out", "", "b.png", false, false},
      {{"--list"}, TMode::List, {}, 640, 480, 0, 0, 1, "transitions-out", "", "", false, false},
      {{"--effect", "TFadeEffect", "--help"}, TMode::Help, {}, 640, 480, 0, 0, 1, "transitions-out", "", "", false, false},
      {{"-h"}, TMode::Help, {}, 640, 480, 0, 0, 1, "transitions-out", "", "", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TParsed p = ParseOptions(c.Args, kRegistered);
    ASSERT_EQ(p.Error, "");
    const TOptions& o = p.Options;
    EXPECT_EQ(o.Mode, c.Mode);
    // Effects are compared only for Run; for List and Help the test makes no claim about them.
    if (c.Mode == TMode::Run) {
      EXPECT_EQ(o.Effects, c.Effects);
    }
    EXPECT_EQ(o.Width, c.W);
    EXPECT_EQ(o.Height, c.H);
    EXPECT_EQ(o.PictureWidth, c.PictureW);
    EXPECT_EQ(o.PictureHeight, c.PictureH);
    EXPECT_EQ(o.Seed, c.Seed);
    EXPECT_EQ(o.Out, c.Out);
    EXPECT_EQ(o.OldPng, c.Old);
    EXPECT_EQ(o.NewPng, c.New);
    EXPECT_EQ(o.Frames, c.Frames);
    EXPECT_EQ(o.Animate, c.Animate);
    // No case above names --real-clock, so each must leave it Off.
    EXPECT_EQ(o.Real, TOptions::TReal::Off);
  }
  // --real-clock takes a path word, and each of "control" and "window" must set its own TReal
  // value.
  for (const auto& [path, real] : {std::pair{"control", TOptions::TReal::Control}, {"window", TOptions::TReal::Window}})
    EXPECT_EQ(ParseOptions({"--all", "--real-clock", path}, kRegistered).Options.Real, real) << path;
}

// A case passes when the error contains InMessage anywhere, so the words around it may change; an
// empty Error fails, since find then gives npos.
TEST(WorkbenchOptions, MistakesAreRefusedWithAMessageNamingThem) {
  struct TCase {
    std::vector<std::string> Args;
    std::string InMessage;
  };
  // The cases cover a missing value, --effect with --all, --real-clock with --frames, seeds one
  // below 0 and one above the uint32_t range, trailing letters, and a zero picture side.
  const std::vector<TCase> cases = {
      {{}, "nothing to run"},
      {{"--size", "800x600"}, "nothing to run"},
      {{"--effect", "TNoSuchEffect"}, "unknown effect 'TNoSuchEffect'"},
      {{"--effect", "tfadeeffect"}, "unknown effect"},  // class names are exact
      {{"--effect", "TFadeEffect", "--all"}, "not both"},
      {{"--effect"}, "--effect needs a value"},
      {{"--all", "--real-clock"}, "--real-clock needs a value"},
      {{"--all", "--real-clock", "screen"}, "bad path 'screen'"},
      {{"--all", "--real-clock", "window", "--frames"}, "measures only"},
      {{"--all", "--size"}, "--size needs a value"},
      {{"--all", "--frame"}, "unknown option '--frame'"},
      {{"--all", "extra"}, "unknown option 'extra'"},
      {{"--all", "--out", ""}, "--out needs a folder"},
      {{"--all", "--seed", "-1"}, "bad seed"},
      {{"--all", "--seed", "4294967296"}, "bad seed"},
      {{"--all", "--seed", "12a"}, "bad seed"},
      {{"--all", "--picture", "0x10"}, "bad picture size"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TParsed p = ParseOptions(c.Args, kRegistered);
    EXPECT_NE(p.Error.find(c.InMessage), std::string::npos) << p.Error;
  }
}

// ParseSize takes decimal digits only, a lowercase x, and sides from 1 to 16384, with leading
// zeros allowed ("007x3" gives 7 by 3). Signs, spaces, an uppercase X, a third part and
// overflowing numbers such as "99999999999x1" are refused.
TEST(WorkbenchOptions, SizesAreTwoPositiveNumbersWithAnXBetween) {
  struct TCase {
    const char* Text;
    bool Good;
    int32_t W, H;
  };
  const TCase cases[] = {
      {"640x480", true, 640, 480},  {"1x1", true, 1, 1},        {"16384x16384", true, 16384, 16384},
      {"007x3", true, 7, 3},        {"0x480", false, 0, 0},     {"640x0", false, 0, 0},
      {"16385x10", false, 0, 0},    {"640", false, 0, 0},       {"640x", false, 0, 0},
      {"x480", false, 0, 0},        {"640X480", false, 0, 0},   {"640x480x3", false, 0, 0},
      {"-640x480", false, 0, 0},    {"+640x480", false, 0, 0},  {" 640x480", false, 0, 0},
      {"99999999999x1", false, 0, 0}, {"", false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    int32_t w = 0, h = 0;
    EXPECT_EQ(ParseSize(c.Text, w, h), c.Good);
    // On a refusal w and h go unchecked, so the test makes no claim about what ParseSize leaves in
    // them.
    if (c.Good) {
      EXPECT_EQ(w, c.W);
      EXPECT_EQ(h, c.H);
    }
  }
}

}  // namespace
}  // namespace nocturne::workbench
