// LoadPng of a 640 x 480 and a 1920 x 1080 picture, next to decoding the same
// file with bare libpng calls into one buffer; and the largest picture the
// loader takes (16384 x 2048) shown on a 1920 x 1080 screen: decoded whole and
// then reduced, and reduced while it is read.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/bitmap_helpers.h"
#include "gfx/png.h"

namespace nocturne {
namespace {

// A picture with gradients and some grain, compressing about as art does.
std::string MakePicture(int32_t w, int32_t h) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("gfx_png_bench_" + std::to_string(w) + ".png")).string();
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
  uint32_t seed = 1;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 134775813u + 1u;
      uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
      p[0] = uint8_t(x * 255 / w + (seed >> 30));
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t((x + y) / 4 + (seed >> 29));
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(w);
  image.height = uint32_t(h);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
  return path;
}

// The plain way: open, read the header, read every row into one buffer, close.
void BareDecode(const std::string& path, std::vector<uint8_t>& out) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const uint32_t height = png_get_image_height(png, info);
  out.resize(rowBytes * height);
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = out.data() + y * rowBytes;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
}

void BM_LoadPng(benchmark::State& state) {
  const std::string path = MakePicture(int32_t(state.range(0)), int32_t(state.range(1)));
  TBitmap bitmap;
  for (auto _ : state) LoadPng(path, bitmap);
  std::filesystem::remove(path);
}

void BM_BareLibpng(benchmark::State& state) {
  const std::string path = MakePicture(int32_t(state.range(0)), int32_t(state.range(1)));
  std::vector<uint8_t> buffer;
  for (auto _ : state) BareDecode(path, buffer);
  std::filesystem::remove(path);
}

// Made once, on first use, and removed when the program ends.
const std::string& HugePicture() {
  static const struct THuge {
    std::string Path = MakePicture(16384, 2048);
    ~THuge() { std::filesystem::remove(Path); }
  } huge;
  return huge.Path;
}

void BM_HugeWholeThenReduced(benchmark::State& state) {
  HugePicture();
  for (auto _ : state) {
    TBitmap bitmap;
    LoadPng(HugePicture(), bitmap);
    ReduceToArea(bitmap, 1920, 1080);
  }
}

void BM_HugeReducedWhileRead(benchmark::State& state) {
  HugePicture();
  for (auto _ : state) {
    TBitmap bitmap;
    LoadPng(HugePicture(), bitmap, TPngScale::ReducedTo(1920, 1080));
  }
}

// A picture of snapshot size fitted to a 3840 x 2160 screen, as the old
// picture of a transition is: decoded whole and then stretched, and
// stretched while it is read into the black bitmap it is fitted to.
void BM_FitWholeThenStretched(benchmark::State& state) {
  const std::string path = MakePicture(640, 480);
  for (auto _ : state) {
    TBitmap target, bitmap;
    target.SetSize(3840, 2160);
    LoadPng(path, bitmap);
    target.Canvas().StretchDraw(Rect(0, 0, 3840, 2160), bitmap);
  }
  std::filesystem::remove(path);
}

void BM_FitStretchedWhileRead(benchmark::State& state) {
  const std::string path = MakePicture(640, 480);
  for (auto _ : state) {
    TBitmap target;
    target.SetSize(3840, 2160);
    LoadPng(path, target, TPngScale::StretchedTo(3840, 2160));
  }
  std::filesystem::remove(path);
}

BENCHMARK(BM_FitWholeThenStretched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FitStretchedWhileRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HugeWholeThenReduced)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HugeReducedWhileRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadPng)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareLibpng)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace nocturne

BENCHMARK_MAIN();
