// The pixel work of every frame of each transition on a 1920 x 1080 area,
// with showing the frames switched off, by wall clock. Each iteration plays a
// whole transition; the first frame counts with all it does before it
// (creating the effect, grabbing the screen, resizing, fitting the new
// picture). Only the making of the stand-in picture, which replaces reading
// an archive and decoding a PNG, is left out. Reported per transition: the
// median frame (also the iteration time), the first frame and the worst
// frame, each the median over the iterations; on a shared machine the first
// and worst frame's processor time of this thread show how much of the wall
// clock was waiting for a turn. Pacing is taken out by a clock that jumps
// instead of sleeping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "art/effects.h"
#include "base/random.h"

namespace nocturne {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
    const double t = WallMs(), cpu = ThreadCpuMs();
    Frames.push_back(t - Last);
    CpuFrames.push_back(cpu - LastCpu);
    Last = t;
    LastCpu = cpu;
  }
  void WaitForMessages(int64_t untilMs) override { Now = std::max(Now, untilMs); }
  void Start() {
    Frames.clear();
    CpuFrames.clear();
    Last = WallMs();
    LastCpu = ThreadCpuMs();
  }
  // Takes the time spent since `since` (wall and processor) out of the current frame.
  void LeaveOut(std::pair<double, double> since) {
    Last += WallMs() - since.first;
    LastCpu += ThreadCpuMs() - since.second;
  }
  static std::pair<double, double> Mark() { return {WallMs(), ThreadCpuMs()}; }

  int64_t Now = 0;
  std::vector<double> Frames, CpuFrames;
  double Last = 0, LastCpu = 0;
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

// The art source's work without any archive: a picture the size of typical
// art (640 x 480), made off the clock, and stretched to the area when fitted,
// on the clock, as the saver's source does.
class TBenchEffects final : public TEffects {
 public:
  explicit TBenchEffects(TFrameClock& clock) : TEffects(clock), Clock(clock) {}
  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string&) override {
    const auto since = TFrameClock::Mark();
    TBitmap art;
    Pattern(fit ? art : bitmap, 640, 480, uint8_t(++Count * 40));
    Clock.LeaveOut(since);
    if (fit && !bitmap.Empty()) {
      bitmap.Canvas().CopyMode = TRop::SrcCopy;
      bitmap.Canvas().StretchDraw(Rect(0, 0, bitmap.Width(), bitmap.Height()), art);
    }
    return true;
  }
  TFrameClock& Clock;
  int Count = 0;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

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
  std::vector<double> medians, firsts, worsts, firstCpus, worstCpus;
  for (auto _ : state) {
    Pattern(control.Bitmap, kWidth, kHeight, 7);  // an old picture on the screen
    ProgramRandom().SetSeed(seed);
    clock.Start();
    effects.RunEffect(factory);
    const std::vector<double>& frames = clock.Frames;
    if (frames.empty()) {
      state.SkipWithError("the transition showed no frame");
      return;
    }
    medians.push_back(Median(frames));
    firsts.push_back(frames.front());
    worsts.push_back(*std::max_element(frames.begin(), frames.end()));
    firstCpus.push_back(clock.CpuFrames.front());
    worstCpus.push_back(*std::max_element(clock.CpuFrames.begin(), clock.CpuFrames.end()));
    state.SetIterationTime(medians.back() / 1000);
    state.counters["frames"] = double(frames.size());
  }
  state.counters["median_ms"] = Median(medians);
  state.counters["first_ms"] = Median(firsts);
  state.counters["worst_ms"] = Median(worsts);
  state.counters["first_cpu_ms"] = Median(firstCpus);
  state.counters["worst_cpu_ms"] = Median(worstCpus);
}

// Circle: growing, one central circle, soft edge, nothing blackened.
void BM_CircleFrame(benchmark::State& s) { RunTransition(s, "TCircleEffect", {{2, 0}, {2, 1}, {4, 1}, {4, 1}}); }
// Roll: rightwards, unrolling the new picture, not over black; and upwards.
void BM_RollFrameAcross(benchmark::State& s) { RunTransition(s, "TRollEffect", {{4, 1}, {2, 1}, {4, 1}}); }
void BM_RollFrameUpward(benchmark::State& s) { RunTransition(s, "TRollEffect", {{4, 2}, {2, 1}, {4, 1}}); }
// Roll: leftwards, rolling the old picture up (grabs the screen).
void BM_RollFrameRollUp(benchmark::State& s) { RunTransition(s, "TRollEffect", {{4, 0}, {2, 0}, {4, 1}}); }
// Fade: from the old picture to the new one.
void BM_FadeFrame(benchmark::State& s) { RunTransition(s, "TFadeEffect", {{8, 0}}); }
// The cut is one frame: the whole stretch of the picture onto the area.
void BM_PlainFrame(benchmark::State& s) { RunTransition(s, "TPlainEffect", {}); }

}  // namespace
}  // namespace nocturne

BENCHMARK(nocturne::BM_PlainFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(nocturne::BM_CircleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_RollFrameAcross)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_RollFrameUpward)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_RollFrameRollUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nocturne::BM_FadeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
