// The peak memory of each transition of the slideshow at a screen size, when
// every picture it loads is the largest the loader takes (16384 x 2048, in a
// snapshot archive): the real archive reader, decoder and effects, drawing on
// a picture control of that size, on a virtual clock. Each effect runs once,
// from a black screen (so its old picture is loaded too), in a process of its
// own; the figure is that process's peak resident memory (ru_maxrss), and the
// first line is the same for a process that loads nothing.
// With --32 the screen holds the X server's 32-bit pixels, as the saver's
// own screen does on X11 (else our 24-bit ones).
// Usage: bench_art_effect_memory [WIDTHxHEIGHT] [--32] [EFFECT ...]   (1920x1080, every effect)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rgb_png.h"
#include "art/art_slideshow.h"
#include "art/draw_list.h"
#include "base/random.h"
#include "gfx/bitmap.h"
#include "platform/event_loop.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

// Time passes only by waiting: a wait ends at once at its deadline.
class TVirtualLoop final : public IEventLoop {
 public:
  int64_t NowMs() const override { return Now; }
  void ProcessMessages() override { ++Now; }
  void WaitForMessages(int64_t untilMs) override { Now = std::max(Now + 1, untilMs); }

 private:
  int64_t Now = 0;
};

class TScreen final : public IPictureControl {
 public:
  TScreen(int32_t w, int32_t h, uint16_t bits) : W(w), H(h), Bits(bits) {}
  TBitmap& Picture() override {
    if (Shown.Empty()) {
      Shown.SetPixelFormat(Bits);  // while empty: no copy to convert
      Shown.SetSize(W, H);
    }
    return Shown;
  }
  int32_t Width() const override { return W; }
  int32_t Height() const override { return H; }
  bool IsVisible() const override { return true; }
  void Repaint() override {}

 private:
  int32_t W, H;
  uint16_t Bits;
  TBitmap Shown;
};

// 16384 x 2048, the same row throughout, as bench/art_memory.sh makes it.
std::vector<uint8_t> HugePng() {
  return nocturne::bench::RgbPng(16384, 2048, [](uint32_t, uint8_t* row) {
    for (size_t x = 0; x < size_t(16384) * 3; ++x) row[x] = uint8_t(x * 7 + 1);
  });
}

bool WriteArchive(const fs::path& zipPath, const std::vector<uint8_t>& png) {
  fs::create_directories(zipPath.parent_path());
  int error = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  zip_source_t* s = zip_source_buffer(z, png.data(), png.size(), 0);
  if (!s || zip_file_add(z, "huge.png", s, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(s);
    zip_discard(z);
    return false;
  }
  return zip_close(z) == 0;
}

// Runs work in a child process; its peak resident memory in MB, or -1.
long PeakOf(const std::function<void()>& work) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss / 1024;
}

int Run(int argc, char** argv) {
  int32_t w = 1920, h = 1080;
  uint16_t bits = 24;
  std::vector<std::string> effects;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2) continue;
    if (a == "--32") {
      bits = 32;
      continue;
    }
    effects.push_back(a);
  }
  const TDrawList list;
  if (effects.empty())
    for (std::string_view name : list.Names()) effects.emplace_back(name);

  const fs::path root = fs::temp_directory_path() / ("nocturne_effect_memory_" + std::to_string(getpid()));
  if (!WriteArchive(root / "snap/snap.zip", HugePng())) {
    std::fprintf(stderr, "cannot write the archive under %s\n", root.c_str());
    return 1;
  }
  std::printf("%dx%d nothing loaded: %ld MB\n", w, h, PeakOf([] {}));
  int failed = 0;
  for (const std::string& name : effects) {
    const TEffectFactory factory = list.Find(name);
    if (!factory) {
      std::fprintf(stderr, "unknown effect %s\n", name.c_str());
      ++failed;
      continue;
    }
    const long peak = PeakOf([&] {
      TVirtualLoop loop;
      TArtSlideshow show(loop);
      show.SetArtFolder(root.string());
      TScreen screen(w, h, bits);
      show.Effects().Control = &screen;
      ProgramRandom().SetSeed(1);
      show.Effects().RunEffect(factory);
    });
    std::printf("%dx%d %s: %ld MB\n", w, h, name.c_str(), peak);
    failed += peak < 0;
  }
  fs::remove_all(root);
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace nocturne

int main(int argc, char** argv) { return nocturne::Run(argc, argv); }
