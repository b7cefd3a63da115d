/*
 * Parses the command line of nocturne-transitions into TOptions and supplies the usage text.
 * ParseOptions walks the arguments once, taking the value after each option that needs one and
 * noting flags; after the loop help wins over list, and both skip the remaining checks. Otherwise
 * the real-clock conflict is checked and the effect choice is resolved against the registered
 * names. Any failure returns at once with its message in Error and the options read so far.
 * Numbers are accepted only as plain decimal digits.
 */
#include "workbench/options.h"

#include <algorithm>
#include <charconv>

namespace nocturne::workbench {
namespace {

// Larger areas would only measure the swap file.
constexpr int32_t kLargestSide = 16384;

// Empty text and a leading sign are refused up front; the whole text must be consumed, so "12x"
// fails, and values above 4294967295 fail with from_chars' range error.
bool ParseNumber(std::string_view text, uint32_t& value) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseSize(std::string_view text, int32_t& width, int32_t& height) {
  // Only the first 'x' splits: in "10x20x30" the height part "20x30" is not all digits and fails.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  uint32_t w = 0, h = 0;
  if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
  // Each side must be 1 .. kLargestSide, so "0x480" and "20000x10" fail; width and height are
  // written only after every check passes, and stay unchanged on failure.
  if (w < 1 || h < 1 || w > uint32_t(kLargestSide) || h > uint32_t(kLargestSide)) return false;
  width = int32_t(w);
  height = int32_t(h);
  return true;
}

TParsed ParseOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& registered) {
  TParsed parsed;
  TOptions& o = parsed.Options;
  bool all = false, list = false, help = false;
  std::string effect;
  // Stores the message and returns parsed as it stands at that point.
  auto fail = [&](std::string message) {
    parsed.Error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The options that take a value.
    if (a == "--effect" || a == "--size" || a == "--picture" || a == "--seed" || a == "--old" || a == "--new" ||
        a == "--out" || a == "--real-clock") {
      // A value-taking option as the last argument fails.
      if (i + 1 >= args.size()) return fail(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--effect") {
        // A later --effect replaces an earlier one; the name is checked only after the loop.
        effect = v;
      } else if (a == "--size") {
        if (!ParseSize(v, o.Width, o.Height)) return fail("bad size '" + v + "' (want WxH, e.g. 1920x1080)");
      } else if (a == "--picture") {
        if (!ParseSize(v, o.PictureWidth, o.PictureHeight))
          return fail("bad picture size '" + v + "' (want WxH, e.g. 320x240)");
      } else if (a == "--seed") {
        // The seed is parsed straight into the unsigned 32-bit field, so its full range is
        // allowed.
        if (!ParseNumber(v, o.Seed)) return fail("bad seed '" + v + "' (want a number 0 .. 4294967295)");
      } else if (a == "--old") {
        o.OldPng = v;
      } else if (a == "--new") {
        o.NewPng = v;
      } else if (a == "--real-clock") {
        // Only "control" and "window" are accepted, matched exactly.
        if (v != "control" && v != "window") return fail("bad path '" + v + "' for --real-clock (want control or window)");
        o.Real = v == "control" ? TOptions::TReal::Control : TOptions::TReal::Window;
      } else {
        // Only --out is left for this branch, since every other value option is matched above; an
        // empty folder is refused.
        if (v.empty()) return fail("--out needs a folder");
        o.Out = v;
      }
    } else if (a == "--all") {
      all = true;
    } else if (a == "--frames") {
      o.Frames = true;
    } else if (a == "--animate") {
      o.Animate = true;
    } else if (a == "--list") {
      list = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else {
      // Anything unrecognised, including a stray value, stops parsing, even with --help elsewhere
      // on the line.
      return fail("unknown option '" + a + "'");
    }
  }
  // Decided after the loop, so --help and --list work anywhere on the line, and the effect checks
  // below are skipped for them.
  if (help) {
    o.Mode = TOptions::TMode::Help;
    return parsed;
  }
  if (list) {
    o.Mode = TOptions::TMode::List;
    return parsed;
  }
  // A real-clock run with --frames or --animate is refused.
  if (o.Real != TOptions::TReal::Off && (o.Frames || o.Animate))
    return fail("--real-clock measures only; it writes no frames or animation");
  if (all && !effect.empty()) return fail("give either --effect NAME or --all, not both");
  if (all) {
    o.All = true;
    // --all runs every registered name, in the order registered lists them.
    o.Effects.assign(registered.begin(), registered.end());
  } else if (effect.empty()) {
    return fail("nothing to run: give --effect NAME or --all");
  } else if (std::find(registered.begin(), registered.end(), effect) == registered.end()) {
    return fail("unknown effect '" + effect + "' (--list shows the registered ones)");
  } else {
    o.Effects = {effect};
  }
  return parsed;
}

// The defaults it names (640x480, seed 1, transitions-out) are the initial values in TOptions, so
// a change to one needs the other.
std::string UsageText() {
  return R"(Usage: nocturne-transitions [--effect NAME | --all] [--size WxH] [--seed N]
                            [--old A.png --new B.png] [--out DIR] [--frames] [--animate]
                            [--real-clock control|window]
       nocturne-transitions --list
       nocturne-transitions --help

Runs transitions headless on a virtual clock, from an old picture to a new one,
and shows what they do and how long their frames take to compute.

  --effect NAME   run the effect with this class name (e.g. TFadeEffect)
  --all           run every registered effect, in the draw list's order
  --size WxH      the drawing area (default 640x480; the saver's is the screen, e.g. 1920x1080)
  --picture WxH   the built-in new picture's own size (default: the area's)
  --seed N        the random generator's seed before each effect (default 1)
  --old A.png     the old picture, stretched over the area (default: a built-in one)
  --new B.png     the new picture, at its own size (default: a built-in one)
  --out DIR       where the pictures go (default transitions-out)
  --frames        also write every frame: DIR/NAME/frame-0001.png ...
  --animate       also write DIR/NAME.webp, an animated WebP of the transition;
                  each frame lasts its virtual time, at least 20 ms
  --real-clock P  also run each effect on the wall clock in a window of the area's
                  size on the X display (DISPLAY), presenting every frame the way
                  the saver does: P is control (the picture control of /s) or
                  window (a window of another client, as /p and hack mode draw)
  --list          print the registered effect class names, one a line

Every effect writes DIR/NAME.png, a contact sheet: the area before the
transition, then about 12 frames picked evenly over it plus the first and the
last, each labelled with its frame number and virtual time. It prints one line
on standard output:

  NAME frames=N virtual_ms=N median_ms=F worst_ms=F first_ms=F cpu_median_ms=F cpu_worst_ms=F
       prepare_ms=F prepare_cpu_ms=F ends_on_new=yes|no timed_out=yes|no          (all on one line)

frames: frames shown; virtual_ms: the transition's length on the virtual clock
(each round of messages costs 1 ms there, so effects with no frame time advance);
median_ms, worst_ms, first_ms: wall-clock compute time per frame, the first
frame counting from the end of the effect's preparation (the workbench's own
work, recording and drawing built-in pictures, left out); cpu_median_ms,
cpu_worst_ms: the same in processor time, steadier on a busy machine;
prepare_ms, prepare_cpu_ms: making the effect (its picture) and its set-up,
which the saver does while the previous picture holds; ends_on_new: whether the
last frame equals the new picture stretched over the area; timed_out: whether
the effect was stopped after 120 s of virtual time.

With --real-clock each effect first runs on the virtual clock (for
virtual_ms; no files are written), then on the real screen, and the line
goes on with

  real_ms=N real_median_ms=F real_worst_ms=F real_first_ms=F
  cost_median_ms=F cost_worst_ms=F cost_first_ms=F real_prepare_ms=F prepare_cost_ms=F

real_ms: the transition's length on the wall clock, from the end of its
preparation; real_*: the time between frames reaching the screen, the first
from the end of the preparation (what the user sees as a frozen picture once
the hold is over); cost_*: processor time per frame, presenting included, of
the whole program plus the X server (when it runs on this machine);
real_prepare_ms, prepare_cost_ms: the preparation on the wall clock and in
processor time, hidden in the saver in the previous picture's hold.

Exit status: 0 done, 1 a picture could not be read or written, 2 a bad command line.
)";
}

}  // namespace nocturne::workbench
