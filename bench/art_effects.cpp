// The pixel work of one frame of each transition on a 1920 x 1080 area, with
// showing the frames switched off. Each iteration plays a whole transition;
// the reported time (and the counter median_frame_ms) is the median of its
// frames, the first one left out because it also takes the old picture.
// Pacing is taken out by a clock that jumps instead of sleeping. Frames are
// timed in processor time of this thread, so other work on a shared machine
// does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "art/effects.h"
#include "gfx/random.h"

namespace nocturne {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Virtual time for the effects; each message processing ends a frame.
class TFrameClock final : public IEventLoop {
 public:
  int64_t NowMs() const override { return Now; }
  void ProcessMessages() override {
    const double t = ThreadCpuMs();
    Frames.push_back(t - Last);
    Last = t;
  }
  void WaitForMessages(int64_t untilMs) override { Now = std::max(Now, untilMs); }
  void Start() {
    Frames.clear();
    Last = ThreadCpuMs();
  }

  int64_t Now = 0;
  std::vector<double> Frames;
  double Last = 0;
};

class TBenchControl final : public IPictureControl {
 public:
  TBitmap& Picture() override { return Bitmap; }
  int32_t Width() const override { return kWidth; }
  int32_t Height() const override { return kHeight; }
  bool IsVisible() const override { return true; }
  void Repaint() override {}
  TBitmap Bitmap;
};

void Pattern(TBitmap& b, int32_t w, int32_t h, uint8_t seed) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<PixelTriple*>(b.ScanLine(y));
    for (int32_t x = 0; x < w; ++x) row[x] = {uint8_t(x + seed), uint8_t(y * 3), uint8_t(x ^ y)};
  }
}

// Pictures the size of typical art (640 x 480) without any archive work,
// whose making is not counted as part of a frame.
class TBenchEffects final : public TEffects {
 public:
  explicit TBenchEffects(TFrameClock& clock) : TEffects(clock), Clock(clock) {}
  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string&) override {
    Pattern(bitmap, fit ? bitmap.Width() : 640, fit ? bitmap.Height() : 480, uint8_t(++Count * 40));
    Clock.Start();
    return true;
  }
  void LoadPictureDIB(TFastDIB& surface, bool) override {
    TBitmap b;
    Pattern(b, surface.Width(), surface.RowCount(), uint8_t(++Count * 40));
    surface.CopyFromBitmap(b);
    Clock.Start();
  }
  TFrameClock& Clock;
  int Count = 0;
};

// A seed that makes the effect take the variant named by draws.
uint32_t SeedGiving(const std::vector<std::pair<int32_t, int32_t>>& draws) {
  for (uint32_t seed = 1;; ++seed) {
    TRandom r(seed);
    bool ok = true;
    for (const auto& [n, value] : draws) ok = ok && r.Random(n) == value;
    if (ok) return seed;
  }
}

void RunTransition(benchmark::State& state, const char* effect, std::vector<std::pair<int32_t, int32_t>> draws) {
  TFrameClock clock;
  TBenchControl control;
  TBenchEffects effects(clock);
  effects.Control = &control;
  effects.SetPresenting(false);
  const uint32_t seed = SeedGiving(draws);
  const TEffectFactory factory = effects.DrawList().Find(effect);
  std::vector<double> all;
  for (auto _ : state) {
    Pattern(control.Bitmap, kWidth, kHeight, 7);  // an old picture on the screen
    ProgramRandom().SetSeed(seed);
    effects.RunEffect(factory);
    std::vector<double> frames(clock.Frames.begin() + std::min<size_t>(1, clock.Frames.size()), clock.Frames.end());
    if (frames.empty()) frames.push_back(0);
    std::nth_element(frames.begin(), frames.begin() + long(frames.size() / 2), frames.end());
    const double median = frames[frames.size() / 2];
    state.SetIterationTime(median / 1000);
    all.push_back(median);
    state.counters["frames"] = double(clock.Frames.size());
  }
  std::sort(all.begin(), all.end());
  state.counters["median_frame_ms"] = all[all.size() / 2];
}

// Circle: growing, one central circle, soft edge, nothing blackened.
void BM_CircleFrame(benchmark::State& s) { RunTransition(s, "TCircleEffect", {{2, 0}, {2, 1}, {4, 1}, {4, 1}}); }
// Roll: rightwards, unrolling the new picture, not over black; and upwards.
void BM_RollFrameAcross(benchmark::State& s) { RunTransition(s, "TRollEffect", {{4, 1}, {2, 1}, {4, 1}}); }
void BM_RollFrameUpward(benchmark::State& s) { RunTransition(s, "TRollEffect", {{4, 2}, {2, 1}, {4, 1}}); }
// Fade: from the old picture to the new one.
void BM_FadeFrame(benchmark::State& s) { RunTransition(s, "TFadeEffect", {{8, 0}}); }
// The cut is one frame: the whole stretch of the picture onto the area.
void BM_PlainFrame(benchmark::State& s) {
  TFrameClock clock;
  TBenchControl control;
  TBenchEffects effects(clock);
  effects.Control = &control;
  effects.SetPresenting(false);
  const TEffectFactory factory = effects.DrawList().Find("TPlainEffect");
  for (auto _ : s) {
    effects.RunEffect(factory);  // the picture's making restarts the clock
    s.SetIterationTime(clock.Frames.empty() ? 0 : clock.Frames.back() / 1000);
  }
}

}  // namespace
}  // namespace nocturne

BENCHMARK(nocturne::BM_PlainFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(nocturne::BM_CircleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_RollFrameAcross)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_RollFrameUpward)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_FadeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
