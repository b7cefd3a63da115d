// Each filter and drawing operation on a 1920 x 1080, 24-bit surface, next to
// a plain memcpy of the same bytes in the same run. The closing table gives
// the median per call and, for the operations that stream through memory,
// the ratio to the time memcpy needs for the bytes they must read and write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/bitmap_helpers.h"
#include "gfx/fast_dib.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

constexpr int32_t kW = 1920, kH = 1080;
constexpr double kSurfaceBytes = double(kW) * kH * 3;

void Pattern(TFastDIB& dib, int32_t w, int32_t h, uint8_t seed) {
  dib.SetSize(w, -h, 24);
  for (int32_t y = 0; y < h; ++y) {
    PixelTriple* row = dib.Row24(y);
    for (int32_t x = 0; x < w; ++x) row[x] = {uint8_t(x + seed), uint8_t(y * 3 + seed), uint8_t(x ^ y)};
  }
}

struct TCase {
  std::string Name;
  double Surfaces;  // bytes read plus written, in whole surfaces; 0 when it is not a streaming operation
  std::function<void()> Run;
};

struct TSurfaces {
  TFastDIB A, B, Mask, Out, Small, Vga, VgaOut, Square, SquareOut, Square1024, Square1024Out, Square1920,
      Square1920Out;
  TBitmap BitmapA, BitmapB, Uniform;
  std::vector<uint8_t> From, To;
  TSurfaces() {
    Pattern(A, kW, kH, 1);
    Pattern(B, kW, kH, 2);
    Pattern(Mask, kW, kH, 3);
    Pattern(Out, kW, kH, 4);
    Pattern(Small, 1280, 720, 5);
    Pattern(Vga, 640, 480, 6);
    Pattern(VgaOut, 640, 480, 7);
    Pattern(Square, 640, 640, 10);
    Pattern(SquareOut, 640, 640, 11);
    Pattern(Square1024, 1024, 1024, 12);
    Pattern(Square1024Out, 1024, 1024, 13);
    Pattern(Square1920, 1920, 1920, 14);
    Pattern(Square1920Out, 1920, 1920, 15);
    Pattern(BitmapA.Dib(), kW, kH, 8);
    Pattern(BitmapB.Dib(), kW, kH, 9);
    Uniform.SetSize(kW, kH);
    From.assign(size_t(kSurfaceBytes), 1);
    To.assign(size_t(kSurfaceBytes), 2);
  }
};

std::vector<TCase> Cases(TSurfaces& s) {
  return {
      {"memcpy", 2, [&] { std::memcpy(s.To.data(), s.From.data(), s.From.size()); }},
      {"Clear", 1, [&] { s.Out.Clear(RGBColor(1, 2, 3)); }},
      {"Draw", 2, [&] { s.A.Draw(s.Out.DC(), 0, 0); }},
      {"StretchDraw 1280x720 up", 1 + 1280.0 * 720 / (kW * kH), [&] { s.Small.StretchDraw(s.Out.DC(), 0, 0, kW, kH); }},
      {"StretchRect mirrored", 2, [&] { s.A.StretchRect(s.Out.DC(), kW, 0, -kW, kH, 0, 0, kW, kH); }},
      {"FlipHorizontal", 2, [&] { FlipHorizontal(s.Out); }},
      {"FlipVertical", 2, [&] { FlipVertical(s.Out); }},
      {"Contrast equal", 2, [&] { Contrast(s.Out, 40, 40, 40); }},
      {"Contrast per channel", 2, [&] { Contrast(s.Out, 40, -20, 10); }},
      {"Saturation", 2, [&] { Saturation(s.Out, 100); }},
      {"MaskBlend", 4, [&] { MaskBlend(s.A, s.B, s.Mask, s.Out); }},
      {"FadeStep", 3, [&] { FadeStep(s.BitmapA, s.BitmapB, 100); }},
      {"SpreadBlur 5", 0, [&] { SpreadBlur(s.Out, 5); }},
      {"GaussianBlur 30 at 640x480", 0, [&] { GaussianBlur(s.VgaOut, 30); }},
      {"Sharpen 3", 0, [&] { Sharpen(s.Out, 3); }},
      {"EdgeBleed 3", 0, [&] { EdgeBleed(s.Out, 3); }},
      {"EdgeBlur 3", 0, [&] { EdgeBlur(s.Out, 3); }},
      {"Mosaic 8x8", 0, [&] { Mosaic(s.Out, 8, 8); }},
      {"ScrollWrap 7,3", 0, [&] { ScrollWrap(s.Out, 7, 3); }},
      {"RotateAngle", 0, [&] { RotateAngle(s.A, s.Out, false, 33); }},
      {"RotateAngle smooth", 0, [&] { RotateAngle(s.A, s.Out, true, 33); }},
      {"Rotate90", 0, [&] { Rotate90(s.A, s.Mask); }},
      {"WaveStretch", 0, [&] { WaveStretch(s.A, s.Out, 20, 30, 40); }},
      {"WaveShear", 0, [&] { WaveShear(s.A, s.Out, 20, 30, 40); }},
      {"Twist", 0, [&] { Twist(s.A, s.Out, 300); }},
      {"Twist at 640x640", 0, [&] { Twist(s.Square, s.SquareOut, 300); }},
      {"Twist at 1024x1024", 0, [&] { Twist(s.Square1024, s.Square1024Out, 300); }},
      {"Twist at 1920x1920", 0, [&] { Twist(s.Square1920, s.Square1920Out, 300); }},
      {"FishEye", 0, [&] { FishEye(s.A, s.Out, 1.0); }},
      {"FishEye at 640x480", 0, [&] { FishEye(s.Vga, s.VgaOut, 1.0); }},
      {"BlurBitmap 1 pass", 0, [&] { BlurBitmap(s.BitmapB, 1); }},
      {"IsAllOneColour", 0, [&] { benchmark::DoNotOptimize(IsAllOneColour(s.Uniform, clBlack)); }},
      {"FillRect", 0, [&] { s.Out.FillRect(Rect(0, 0, kW, kH)); }},
      {"Ellipse", 0, [&] { s.Out.Ellipse(-100, -50, kW + 100, kH + 50); }},
      {"Pie", 0, [&] { s.Out.DC().Pie(0, -420, kW, kH + 420, kW, 0, 0, kH); }},
  };
}

// Keeps the median of each case as the runs are reported.
class TMedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Medians;  // milliseconds
};

}  // namespace
}  // namespace nocturne

int main(int argc, char** argv) {
  using namespace nocturne;
  // The machines are shared: repetitions of all cases are interleaved at
  // random, so a burst of load elsewhere spreads over many cases instead of
  // spoiling every repetition of one. Flags given on the command line win.
  std::vector<char*> args(argv, argv + argc + 1);  // with the closing null
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char minTime[] = "--benchmark_min_time=0.2";
  args.insert(args.begin() + 1, {interleave, minTime});
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  TSurfaces surfaces;
  const std::vector<TCase> cases = Cases(surfaces);
  for (const TCase& c : cases)
    benchmark::RegisterBenchmark(c.Name.c_str(), [&c](benchmark::State& state) {
      for (auto _ : state) c.Run();
    })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(11)
        ->ReportAggregatesOnly(true);
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto copy = reporter.Medians.find("memcpy");
  if (copy == reporter.Medians.end()) return 0;
  const double msPerSurfaceByte = copy->second / (2 * kSurfaceBytes);
  std::printf("\nmemcpy: %.3f ms for %.1f MB read + written = %.1f GB/s\n", copy->second, 2 * kSurfaceBytes / 1e6,
              2 * kSurfaceBytes / copy->second / 1e6);
  std::printf("%-28s %10s %14s %8s\n", "operation", "median ms", "memcpy-rate ms", "ratio");
  for (const TCase& c : cases) {
    const auto m = reporter.Medians.find(c.Name);
    if (m == reporter.Medians.end()) continue;
    if (c.Surfaces > 0) {
      const double floor = c.Surfaces * kSurfaceBytes * msPerSurfaceByte;
      std::printf("%-28s %10.3f %14.3f %8.2f\n", c.Name.c_str(), m->second, floor, m->second / floor);
    } else {
      std::printf("%-28s %10.3f %14s %8s\n", c.Name.c_str(), m->second, "", "");
    }
  }
  return 0;
}
