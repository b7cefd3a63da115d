#pragma once
// Fakes and fixtures of the art tests: a picture control and a foreign window
// that record the frames they are shown, a runner with a fixed picture
// source, zip archives written on the spot, and seeds that make the random
// generator give the draws a test needs.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bgrx_rows.h"
#include "gfx/bitmap.h"
#include "gfx/png_fixture.h"
#include "support/fake_event_loop.h"

namespace nocturne::test {

namespace fs = std::filesystem;

// Every pixel of a bitmap, top row first, as (blue, green, red) bytes,
// whether it holds our 24-bit pixels or a window's 32-bit ones.
inline std::vector<uint8_t> PixelsOf(const TBitmap& b) {
  std::vector<uint8_t> out(3 * size_t(b.Width()) * size_t(b.Height()));
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* to = out.data() + 3 * size_t(b.Width()) * size_t(y);
    if (b.PixelFormat() == 32)
      BgrxRowToBgr(b.ScanLine(y), to, b.Width());
    else
      std::copy_n(b.ScanLine(y), 3 * size_t(b.Width()), to);
  }
  return out;
}

inline void FillSolid(TBitmap& b, int32_t w, int32_t h, TColor c) {
  b.SetSize(w, h);
  b.Dib().Clear(c);
}

// A picture in which nearly every pixel differs from its neighbours, so a
// shifted, flipped or half-drawn frame cannot pass for it.
inline void FillPattern(TBitmap& b, int32_t w, int32_t h, TColor base) {
  b.SetSize(w, h);
  const PixelTriple t = ColorToTriple(base);
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<PixelTriple*>(b.ScanLine(y));
    for (int32_t x = 0; x < w; ++x)
      row[x] = {uint8_t(t.Blue + x * y), uint8_t(t.Green + 3 * y), uint8_t(t.Red + x)};
  }
}

inline PixelTriple PixelAt(const TBitmap& b, int32_t x, int32_t y) {
  return reinterpret_cast<const PixelTriple*>(b.ScanLine(y))[x];
}

// Whether every pixel of b is c.
inline bool AllPixels(const TBitmap& b, TColor c) {
  const PixelTriple t = ColorToTriple(c);
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (!(PixelAt(b, x, y) == t)) return false;
  return true;
}

// Records frames: every Repaint keeps a copy when KeepFrames is set, else only counts.
class TFakeControl final : public IPictureControl {
 public:
  TFakeControl(int32_t w, int32_t h) : W(w), H(h) {}
  TBitmap& Picture() override { return Bitmap; }
  int32_t Width() const override { return W; }
  int32_t Height() const override { return H; }
  bool IsVisible() const override { return Visible; }
  void Repaint() override {
    ++Repaints;
    if (KeepFrames) Frames.push_back(PixelsOf(Bitmap));
    if (OnRepaint) OnRepaint();
  }

  int32_t W, H;
  bool Visible = true;
  bool KeepFrames = false;
  int Repaints = 0;
  std::vector<std::vector<uint8_t>> Frames;
  std::function<void()> OnRepaint;
  TBitmap Bitmap;
};

class TFakeWindow final : public IForeignWindow {
 public:
  TFakeWindow(int32_t w, int32_t h) : W(w), H(h) {}
  int32_t Width() const override { return W; }
  int32_t Height() const override { return H; }
  bool IsVisible() const override {
    ++VisibilityChecks;
    return Visible;
  }
  void Present(const TBitmap& frame) override {
    ++Presents;
    LastFrame = PixelsOf(frame);
    LastWidth = frame.Width();
    if (KeepFrames) Frames.push_back(LastFrame);
  }
  // With KeepsOwnFrame, the window keeps the frame bitmap, in whatever pixel format the test gave Own.
  TBitmap* OwnFrame(int32_t w, int32_t h) override {
    if (!KeepsOwnFrame) return nullptr;
    if (Own.Width() != w || Own.Height() != h) Own.SetSize(w, h);
    return &Own;
  }

  int32_t W, H;
  bool Visible = true;
  mutable int VisibilityChecks = 0;
  int Presents = 0;
  int32_t LastWidth = 0;
  std::vector<uint8_t> LastFrame;
  bool KeepFrames = false;
  std::vector<std::vector<uint8_t>> Frames;
  bool KeepsOwnFrame = false;
  TBitmap Own;
};

// A runner whose pictures are solid colours (or patterns on a colour, with
// Patterns set): Colours[0] for the first request, then the next, and so on
// (the last one repeats). It draws no random numbers.
class TStubEffects final : public TEffects {
 public:
  using TEffects::TEffects;
  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) override {
    Requests.push_back({fit, name});
    if (Colours.empty()) return false;
    const TColor c = Colours[std::min(Requests.size(), Colours.size()) - 1];
    const int32_t w = fit ? bitmap.Width() : PictureW, h = fit ? bitmap.Height() : PictureH;
    if (Patterns)
      FillPattern(bitmap, w, h, c);
    else
      FillSolid(bitmap, w, h, c);
    return true;
  }

  std::vector<TColor> Colours;
  bool Patterns = false;
  int32_t PictureW = 40, PictureH = 30;
  std::vector<std::pair<bool, std::string>> Requests;
};

// A seed after which Random(n) gives each (n, value) of draws in turn; a
// value of -1 takes whatever comes.
inline uint32_t SeedGiving(const std::vector<std::pair<int32_t, int32_t>>& draws) {
  for (uint32_t seed = 1; seed < 10'000'000; ++seed) {
    TRandom r(seed);
    bool ok = true;
    for (const auto& [n, value] : draws)
      if (const int32_t got = r.Random(n); value >= 0 && got != value) {
        ok = false;
        break;
      }
    if (ok) return seed;
  }
  ADD_FAILURE() << "no seed gives these draws";
  return 0;
}

// The fixture of the effect tests: a recording picture control of w x h
// that shows an old picture (patterned, or solid with SolidOld), a runner
// whose new pictures have the area's size, and runs with chosen draws.
// Each test file sets Effects.Colours (and Patterns) and Old in its SetUp.
class EffectRunTest : public ::testing::Test {
 protected:
  void Use(int32_t w, int32_t h) {
    Control.W = w;
    Control.H = h;
    Effects.PictureW = w;
    Effects.PictureH = h;
    if (SolidOld)
      FillSolid(Control.Picture(), w, h, Old);
    else
      FillPattern(Control.Picture(), w, h, Old);
  }
  // Runs the effect after the random draws (n, value) given, with fresh records.
  void Run(const char* effect, const std::vector<std::pair<int32_t, int32_t>>& draws) {
    Control.Frames.clear();
    Control.Repaints = 0;
    Effects.Requests.clear();
    ProgramRandom().SetSeed(SeedGiving(draws));
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }
  std::vector<uint8_t> Pattern(TColor base) const {
    TBitmap b;
    FillPattern(b, Control.W, Control.H, base);
    return PixelsOf(b);
  }
  std::vector<uint8_t> Solid(TColor c) const {
    TBitmap b;
    FillSolid(b, Control.W, Control.H, c);
    return PixelsOf(b);
  }
  std::vector<uint8_t> Shown() const { return PixelsOf(Control.Bitmap); }

  void SetUp() override {
    Effects.Control = &Control;
    Control.KeepFrames = true;
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{64, 48};
  TColor Old = clBlack;
  bool SolidOld = false;
};

// A zip archive with the given members (name, bytes).
inline void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
  fs::create_directories(file.parent_path());
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(z);
  for (const auto& [name, bytes] : members) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_TRUE(s);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(z), 0);  // reads the buffers, which are still alive here
}

// A w x h PNG of one colour.
inline std::vector<uint8_t> SolidPng(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  TPngRecipe recipe;
  recipe.Width = w;
  recipe.Height = h;
  for (uint32_t i = 0; i < w * h; ++i) recipe.Samples.insert(recipe.Samples.end(), {r, g, b});
  return EncodePng(recipe);
}

// A fresh empty folder under the test's temporary folder.
inline fs::path FreshFolder(const std::string& name) {
  const fs::path p = fs::path(::testing::TempDir()) / ("art_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace nocturne::test
