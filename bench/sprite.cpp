// What the Rizavir costs. SpriteStep: one step of the walk's logic on a
// window that only keeps numbers. SpriteAnimationCpu: the real sprite window
// animated by its thread for a few seconds on the X display given by DISPLAY
// (for example a private Xvfb), first walking on the platform picture inside
// a stand-in settings window, then on the desktop after a moving mouse
// pointer; the counter cpu_percent is this process's processor time
// (getrusage, user + system) over wall time, in percent of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ui/sprite_form.h"
#include "ui/sprite_walk.h"

namespace {

using nocturne::ISpriteWindow;
using nocturne::TSpriteFrame;
using nocturne::TSpritePoint;

class TNumbersOnlyWindow final : public ISpriteWindow {
 public:
  TSpritePoint Position() const override { return Pos; }
  void MoveTo(TSpritePoint p) override { Pos = p; }
  void MakeChild() override { Child = true; }
  void MakeTopLevel() override { Child = false; }
  TSpritePoint ClientOriginOnScreen() const override {
    return Child ? TSpritePoint{Pos.X + 300, Pos.Y + 120} : Pos;
  }
  void ShowFrame(TSpriteFrame f) override { Frame = f; }
  void BringToFront() override {}
  void ShowSettingsWindow() override {}
  void BringSettingsWindowToFront() override {}
  bool ApplicationActive() const override { return true; }
  TSpritePoint Pos;
  bool Child = false;
  TSpriteFrame Frame = TSpriteFrame::Image2;
};

void SpriteStep(benchmark::State& state) {
  TNumbersOnlyWindow window;
  auto walk = std::make_unique<nocturne::TSpriteWalk>(nocturne::TSpriteStage{{255, 280}, 241, 32, 400});
  walk->Start(window);
  int32_t mouse = 0;
  for (auto _ : state) {
    walk->Step(window, {mouse % 800, 300});
    mouse += 1;
    benchmark::DoNotOptimize(window.Pos);
  }
}
BENCHMARK(SpriteStep);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// range(0): 0 = walking inside the settings window, 1 = out on the desktop.
void SpriteAnimationCpu(benchmark::State& state) {
  if (!QApplication::instance() || QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("needs an X display (set DISPLAY)");
    return;
  }
  const bool desktop = state.range(0) == 1;
  const int seconds = 4;
  for (auto _ : state) {
    QWidget settings;
    settings.setFixedSize(500, 423);
    settings.move(100, 60);
    QPixmap scene(241, 60);
    scene.fill(QColor(40, 40, 40));
    auto* platform = new QLabel(&settings);
    platform->setGeometry(257, 282, 241, 60);
    platform->setPixmap(scene);
    settings.show();
    int rounds = 0;
    auto* sprite = new nocturne::TSpriteForm(&settings, QPoint(257, 282), [&rounds] {
      ++rounds;
      return false;
    });
    sprite->StartSprite();
    if (desktop) {
      while (sprite->Walk()->GoalIndex() < 4) sprite->Step(QPoint(0, 0));
    }
    // The pointer circles around the screen so that the sprite keeps running after it.
    QTimer mouse;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&mouse, &QTimer::timeout, [&clock] {
      const double t = double(clock.elapsed()) / 1000.0;
      QCursor::setPos(512 + int(300 * std::cos(t)), 384 + int(250 * std::sin(t)));
    });
    if (desktop) mouse.start(50);
    QCoreApplication::processEvents();

    const double cpuBefore = CpuSeconds();
    rounds = 0;
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    state.SetIterationTime(elapsed);
    state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
    state.counters["steps_per_second"] = double(rounds) / elapsed;
    sprite->close();
  }
}
BENCHMARK(SpriteAnimationCpu)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // The animation benchmark needs a real window system; without DISPLAY only
  // the logic is measured.
  std::unique_ptr<QApplication> app;
  if (std::getenv("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
