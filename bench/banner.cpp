// The loading screen's banner: one full-screen "LOADING" plus a game name,
// as each launch draws them, with the real font on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "ui/banner.h"

namespace nocturne {
namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_banner";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(argc, argv);
  return app;
}

void BM_LaunchBanners(benchmark::State& state) {
  App();
  const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
  TQtBannerFont font;
  TBitmap picture;
  for (auto _ : state) {
    const int32_t y = DrawBanner(picture, width, height, "LOADING", clWhite, RGBColor(0, 0, 255), true, -1, font);
    DrawBanner(picture, width, height, "pacman", RGBColor(255, 0, 0), RGBColor(255, 255, 0), false,
               y + font.Measure("X", BannerPoints).Height, font);
    benchmark::DoNotOptimize(picture.ScanLine(y));
  }
}
BENCHMARK(BM_LaunchBanners)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The gradient fill alone, on a text cell of full-screen width.
void BM_GradientText(benchmark::State& state) {
  TBitmap picture;
  picture.SetSize(1920, 1080);
  TGlyphMask mask{1900, 77, std::vector<uint8_t>(size_t(1900 * 77), 1)};
  for (size_t i = 0; i < mask.Bits.size(); i += 3) mask.Bits[i] = 0;
  for (auto _ : state) {
    GradientText(picture, 10, 500, mask, clWhite, RGBColor(0, 0, 255));
    benchmark::DoNotOptimize(picture.ScanLine(500));
  }
}
BENCHMARK(BM_GradientText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nocturne

BENCHMARK_MAIN();
