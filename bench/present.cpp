// Presenting a 1920 x 1080 frame to the X server, the two ways the saver
// does it, against a memcpy of the same frame in the same run:
//   - the loading screen's picture control: a synchronous Qt repaint of the
//     control's bitmap (backing store, then the server);
//   - the preview's foreign window: the frame converted to the window's
//     visual while written into a shared-memory image and put with
//     XShmPutImage (one round trip per frame); and the same without MIT-SHM,
//     as on a remote display (XPutImage through the socket).
// Each present counter `vs_memcpy` is its wall time over the memcpy's,
// measured just before it; `cpu_ms` is the processor time of a present, this
// program's and the X server's together, and `cpu_vs_memcpy` that over the
// memcpy's. Needs an X display at least 1920 x 1080, e.g.
//   Xvfb :95 -screen 0 1920x1080x24 & DISPLAY=:95 bench_present
// and skips (exit code 0) without one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include <ctime>

#include "platform/desktop/x11_display.h"
#include "platform/desktop/x11_foreign_window.h"
#include "ui/picture_control.h"

namespace nocturne {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Fill(TBitmap& frame, uint8_t seed) {
  frame.SetSize(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    uint8_t* row = frame.ScanLine(y);
    for (int32_t x = 0; x < 3 * kWidth; ++x) row[x] = uint8_t(x + y + seed);
  }
}

// The median of a few copies of one frame's bytes.
double MemcpyMs() {
  std::vector<uint8_t> from(size_t(3) * kWidth * kHeight, 7), to(from.size());
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    const double t = NowMs();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    times.push_back(NowMs() - t);
  }
  std::nth_element(times.begin(), times.begin() + 7, times.end());
  return times[7];
}

void WaitUntilExposed(QWidget& widget) {
  widget.show();
  for (int i = 0; i < 500 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  QApplication::processEvents();
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times each iteration with the wall clock and relates it to the memcpy; the
// processor time (ours and the server's) is taken over all iterations.
template <typename Present>
void RunPresents(benchmark::State& state, Present present) {
  const double copy = MemcpyMs();
  const TX11ServerClock server(QtX11Display());
  std::vector<double> times;
  const double cpuStart = ProcessCpuMs() + server.CpuMs();
  for (auto _ : state) {
    const double t = NowMs();
    present();
    const double ms = NowMs() - t;
    times.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  const double cpu = (ProcessCpuMs() + server.CpuMs() - cpuStart) / double(times.size());
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  state.counters["memcpy_ms"] = copy;
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["vs_memcpy"] = times[times.size() / 2] / copy;
  state.counters["cpu_ms"] = cpu;
  state.counters["cpu_vs_memcpy"] = cpu / copy;
  if (!server.Known()) state.SetLabel("the X server's processor time is unknown (not a local server)");
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(3) * kWidth * kHeight, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}

// The loading screen: every frame drawn into the control's bitmap, then Repaint.
void BM_PresentPictureControl(benchmark::State& state) {
  TPictureControl control;
  control.setGeometry(0, 0, kWidth, kHeight);
  Fill(control.Picture(), 1);
  WaitUntilExposed(control);
  uint8_t seed = 0;
  RunPresents(state, [&] {
    control.Picture().ScanLine(0)[0] = ++seed;  // a changed frame each time
    control.Repaint();
  });
}

// The preview and hack mode: a window of "another client" (ours, through its
// own connection), with shared memory (range 1) or without (0).
void BM_PresentForeignWindow(benchmark::State& state) {
  QWidget host;
  host.setAttribute(Qt::WA_NativeWindow);
  host.setGeometry(0, 0, kWidth, kHeight);
  WaitUntilExposed(host);
  TX11ForeignWindow window(static_cast<unsigned long>(host.winId()), state.range(0) != 0);
  TBitmap frame;
  Fill(frame, 2);
  if (window.ClientRect().Width() < kWidth || window.ClientRect().Height() < kHeight) {
    state.SkipWithError("the window did not get 1920 x 1080: is the screen smaller?");
    return;
  }
  const ptrdiff_t step = frame.ScanLine(1) - frame.ScanLine(0);
  RunPresents(state, [&] { window.PutPicture(frame.ScanLine(0), step, kWidth, kHeight); });
  if (state.range(0) != 0 && !window.PresentsThroughShm()) state.SetLabel("MIT-SHM was not available");
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentPictureControl)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PresentForeignWindow)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace nocturne

int main(int argc, char** argv) {
  // Presenting means an X server: without one there is nothing to measure.
  if (!std::getenv("DISPLAY") || !nocturne::TX11Display().IsOpen()) {
    std::cout << "bench_present: skipped, no X display (set DISPLAY, e.g. to an Xvfb of 1920x1080x24)\n";
    return 0;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);  // the real path, whatever the caller's setting
  QApplication app(argc, argv);
  const QSize screen = QApplication::primaryScreen()->size();
  if (screen.width() < nocturne::kWidth || screen.height() < nocturne::kHeight) {
    std::cout << "bench_present: skipped, the screen is " << screen.width() << "x" << screen.height()
              << ", smaller than 1920x1080\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
