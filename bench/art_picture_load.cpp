// One picture request of the slideshow on a snapshot archive of real size
// (47,000 lower-case members, asked for as "<game>.PNG"), next to what libzip
// and libpng alone need to find and decode the same member in the archive
// already open (the ratio that matters) and with the archive opened anew;
// and the same from a folder of 50,000 pictures (a pack unpacked where the
// user keeps it): indexing the folder, and one request. The archive and the
// folder (hard links to one picture) are made in a temporary folder when the
// program starts.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "rgb_png.h"
#include "art/art_slideshow.h"
#include "base/random.h"
#include "platform/event_loop.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 47000;
constexpr int kFolderPictures = 50000;
constexpr uint32_t kPictureW = 320, kPictureH = 240;

class TIdleLoop final : public IEventLoop {
 public:
  int64_t NowMs() const override { return 0; }
  void ProcessMessages() override {}
  void WaitForMessages(int64_t) override {}
};

// A 320 x 240 snapshot-like picture: flat areas and some detail.
std::vector<uint8_t> MakePng(int seed) {
  return nocturne::bench::RgbPng(kPictureW, kPictureH, [seed](uint32_t y, uint8_t* row) {
    for (uint32_t x = 0; x < kPictureW; ++x) {
      const bool block = ((x / 16) + (y / 16) + uint32_t(seed)) % 3 == 0;
      row[3 * x] = uint8_t(block ? 200 : x / 2);
      row[3 * x + 1] = uint8_t(block ? 40 : y);
      row[3 * x + 2] = uint8_t((x * y + uint32_t(seed)) % 7 == 0 ? 255 : 30);
    }
  });
}

struct TCabinet {
  fs::path Root = fs::temp_directory_path() / ("nocturne_bench_" + std::to_string(getpid()));
  fs::path Snap = Root / "cabinet/snap/snap.zip";
  fs::path Pack = Root / "pack";  // its snap/ is a folder of pictures
  std::vector<uint8_t> Picture = MakePng(1);

  TCabinet() {
    fs::create_directories(Snap.parent_path());
    fs::create_directories(Pack / "snap");
    const fs::path first = Pack / "snap/game0.png";
    if (FILE* f = std::fopen(first.c_str(), "wb")) {
      std::fwrite(Picture.data(), 1, Picture.size(), f);
      std::fclose(f);
    }
    for (int i = 1; i < kFolderPictures; ++i) fs::create_hard_link(first, Pack / ("snap/game" + std::to_string(i) + ".png"));
    int error = 0;
    zip_t* z = zip_open(Snap.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (int i = 0; i < kMembers; ++i) {
      zip_source_t* s = zip_source_buffer(z, Picture.data(), Picture.size(), 0);
      const zip_int64_t index = zip_file_add(z, ("game" + std::to_string(i) + ".png").c_str(), s, 0);
      zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);  // PNG does not shrink further
    }
    zip_close(z);
  }
  ~TCabinet() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};

TCabinet& Cabinet() {
  static TCabinet cabinet;
  return cabinet;
}

// What one random picture request of the slideshow costs: open the source
// again (found still read), pick a member, read it, decode it.
void LoadPictures(benchmark::State& state, const fs::path& artFolder) {
  TIdleLoop loop;
  TArtSlideshow show(loop);
  show.SetArtFolder(artFolder.string());
  ProgramRandom().SetSeed(1);
  for (auto _ : state) {
    TBitmap picture;
    if (!show.Effects().LoadPicture(picture, false, {})) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(picture.ScanLine(0));
  }
}

void BM_LoadPicture(benchmark::State& state) { LoadPictures(state, Cabinet().Snap.parent_path().parent_path()); }
void BM_LoadPictureFromFolder(benchmark::State& state) { LoadPictures(state, Cabinet().Pack); }

// Indexing a folder of 50,000 pictures: the listing, as the first request
// of a slideshow reads it.
void BM_IndexPictureFolder(benchmark::State& state) {
  const std::string snap = (Cabinet().Pack / "snap").string();
  for (auto _ : state) {
    TArtReader reader;
    if (!reader.Open(snap) || reader.Count() != kFolderPictures) state.SkipWithError("not listed");
  }
}

// Reads member index of an open archive into memory and decodes it with libpng.
void ReadAndDecode(zip_t* z, zip_uint64_t index) {
  zip_stat_t st;
  zip_stat_index(z, index, 0, &st);
  std::vector<uint8_t> bytes(st.size);
  zip_file_t* f = zip_fopen_index(z, index, 0);
  zip_fread(f, bytes.data(), bytes.size());
  zip_fclose(f);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  benchmark::DoNotOptimize(pixels.data());
}

// The same work with the libraries alone: open, find the member, read it
// into memory, decode it with libpng.
void BM_LibrariesAlone(benchmark::State& state) {
  TCabinet& c = Cabinet();
  int n = 0;
  for (auto _ : state) {
    int error = 0;
    zip_t* z = zip_open(c.Snap.c_str(), ZIP_RDONLY, &error);
    const std::string name = "game" + std::to_string((n++ * 7919) % kMembers) + ".png";
    const zip_int64_t index = zip_name_locate(z, name.c_str(), ZIP_FL_NOCASE);
    ReadAndDecode(z, zip_uint64_t(index));
    zip_discard(z);
  }
}

// The fair baseline of a request: the archive is open already (as the
// slideshow keeps it), the member is found by index, read into memory and
// decoded. A picture request should cost little more than this.
void BM_LibrariesArchiveOpen(benchmark::State& state) {
  TCabinet& c = Cabinet();
  int error = 0;
  zip_t* z = zip_open(c.Snap.c_str(), ZIP_RDONLY, &error);
  int n = 0;
  for (auto _ : state) {
    const zip_uint64_t index = zip_uint64_t((n++ * 7919) % kMembers);
    ReadAndDecode(z, index);
  }
  zip_discard(z);
}

// The first opening of the archive, which reads its whole directory; later
// requests find it still read.
void BM_FirstOpen(benchmark::State& state) {
  TCabinet& c = Cabinet();
  for (auto _ : state) {
    TArtReader reader;
    benchmark::DoNotOptimize(reader.Open(c.Snap.string()));
  }
}

}  // namespace
}  // namespace nocturne

BENCHMARK(nocturne::BM_LoadPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(nocturne::BM_LoadPictureFromFolder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(nocturne::BM_IndexPictureFolder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(nocturne::BM_LibrariesArchiveOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(nocturne::BM_LibrariesAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(nocturne::BM_FirstOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_MAIN();
