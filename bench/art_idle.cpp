// Processor use while the slideshow waits between transitions, on Qt's real
// event loop: the 2000 ms hold of a picture (TEffects::Wait, also the art
// show's hold) and the preview's pause, which also keeps looking whether its
// window is still shown. Reported as cpu_percent of one core over the wait.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <string>

#include "art/art_slideshow.h"
#include "gfx/bitmap.h"
#include "platform/desktop/qt_event_loop.h"

namespace nocturne {
namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TIdleControl final : public IPictureControl {
 public:
  TBitmap& Picture() override { return Bitmap; }
  int32_t Width() const override { return 64; }
  int32_t Height() const override { return 48; }
  bool IsVisible() const override { return true; }
  void Repaint() override {}
  TBitmap Bitmap;
};

// A window with nothing to draw on, so its transitions end at once and the pause is all there is.
class TIdleWindow final : public IForeignWindow {
 public:
  int32_t Width() const override { return 0; }
  int32_t Height() const override { return 0; }
  bool IsVisible() const override { return Visible; }
  void Present(const TBitmap&) override {}
  bool Visible = true;
};

template <class F>
void MeasureCpu(benchmark::State& state, F&& wait) {
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
    wait();
    const double cpu = ProcessCpuSeconds() - cpu0, wall = WallSeconds() - wall0;
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100 * cpu / wall;
  }
}

void BM_PictureHold(benchmark::State& state) {
  TArtSlideshow show(ApplicationEventLoop());
  TIdleControl control;
  show.Effects().Control = &control;
  MeasureCpu(state, [&] { show.Effects().Wait(2000); });
}

void BM_PreviewPause(benchmark::State& state) {
  TArtSlideshow show(ApplicationEventLoop());
  TIdleWindow window;
  MeasureCpu(state, [&] {
    window.Visible = true;
    QTimer::singleShot(4000, [&] { window.Visible = false; });  // two pauses, then the window goes
    show.RunPreview(window);
  });
}

}  // namespace
}  // namespace nocturne

BENCHMARK(nocturne::BM_PictureHold)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(nocturne::BM_PreviewPause)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
