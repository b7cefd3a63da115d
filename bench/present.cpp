// Presenting a 1920 x 1080 frame to the X server, the ways the saver does
// it, against a memcpy of the same (24-bit) frame in the same run:
//   - the saver's way on X11, on both paths (the loading screen's picture
//     control, and the foreign window of the preview and hack mode): the
//     frame is drawn in the window's own shared-memory image, in the server's
//     32-bit pixels, and put with XShmPutImage, one round trip per frame;
//   - the ways kept for other displays: the control through Qt's backing
//     store, and 24-bit frames converted into a shared-memory image, or sent
//     through the socket where the server cannot share memory (a remote
//     display);
//   - and what drawing into the 32-bit image costs an effect: its finished
//     24-bit frame copied onto a 24-bit screen or widened onto a 32-bit one.
// Each present counter `vs_memcpy` is its wall time over the memcpy's,
// measured just before it; `cpu_ms` is the processor time of a present, this
// program's and the X server's together, and `cpu_vs_memcpy` that over the
// memcpy's (`cpu_vs_memcpy32`: over a memcpy of the frame in 32-bit pixels,
// the bytes the server copies). Needs an X display at least 1920 x 1080, e.g.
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
#include "ui/window_frame.h"

namespace nocturne {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Fill(TBitmap& frame, uint8_t seed) {
  frame.SetSize(kWidth, kHeight);
  const int32_t bytes = frame.PixelFormat() / 8;
  for (int32_t y = 0; y < kHeight; ++y) {
    uint8_t* row = frame.ScanLine(y);
    for (int32_t x = 0; x < bytes * kWidth; ++x) row[x] = uint8_t(x + y + seed);
  }
}

// The median of a few copies of one frame's bytes.
double MemcpyMs(size_t bytesPerPixel = 3) {
  std::vector<uint8_t> from(bytesPerPixel * kWidth * kHeight, 7), to(from.size());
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
  const double copy32 = MemcpyMs(4);  // the frame as the server holds it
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
  state.counters["cpu_vs_memcpy32"] = cpu / copy32;
  if (!server.Known()) state.SetLabel("the X server's processor time is unknown (not a local server)");
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(3) * kWidth * kHeight, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}

// What an effect pays for drawing its finished 24-bit frame onto the screen's
// picture: a copy onto our 24-bit bitmap (range 24), or the same copy widened
// into the 32-bit image that the screen shows directly (range 32).
void BM_FrameOntoScreen(benchmark::State& state) {
  TBitmap frame, screen;
  Fill(frame, 3);
  screen.SetSize(kWidth, kHeight);
  screen.SetPixelFormat(uint16_t(state.range(0)));
  for (auto _ : state) {
    screen.Canvas().Draw(0, 0, frame);
    benchmark::DoNotOptimize(screen.ScanLine(0));
  }
}

// The loading screen: every frame drawn into the control's bitmap, then
// Repaint; straight into the control's X window from its shared image
// (range 1, the saver's way on X11) or through Qt's backing store (0).
void BM_PresentPictureControl(benchmark::State& state) {
  TPictureControl control;
  control.setGeometry(0, 0, kWidth, kHeight);
  WaitUntilExposed(control);
  if (state.range(0) != 0 && !control.PresentDirectly()) {
    state.SkipWithError("the control cannot present directly (no MIT-SHM?)");
    return;
  }
  Fill(control.Picture(), 1);
  uint8_t seed = 0;
  RunPresents(state, [&] {
    control.Picture().ScanLine(0)[0] = ++seed;  // a changed frame each time
    control.Repaint();
  });
}

// The preview and hack mode: a window of "another client" (ours, through its
// own connection): frames drawn in the window's own shared image (range 2,
// the saver's way), or 24-bit frames converted into shared memory (1) or
// sent through the connection (0).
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
  if (state.range(0) == 2) {
    TWindowFrame own(window);
    TBitmap& picture = own.Sized(kWidth, kHeight);
    if (!own.Direct()) {
      state.SkipWithError("the window has no image of its own (no MIT-SHM?)");
      return;
    }
    Fill(picture, 2);
    uint8_t seed = 0;
    RunPresents(state, [&] {
      picture.ScanLine(0)[0] = ++seed;
      own.Put();
    });
    return;
  }
  const ptrdiff_t step = frame.ScanLine(1) - frame.ScanLine(0);
  RunPresents(state, [&] { window.PutPicture(frame.ScanLine(0), step, kWidth, kHeight); });
  if (state.range(0) != 0 && !window.PresentsThroughShm()) state.SetLabel("MIT-SHM was not available");
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOntoScreen)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentPictureControl)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PresentForeignWindow)->Arg(2)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
