// Decoding to the size a picture is shown at gives exactly the pixels of
// decoding it whole and then stretching it, in every format and on every
// size, and fails as the whole decode fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "gfx/bitmap_helpers.h"
#include "gfx/png.h"
#include "png_fixture.h"

namespace nocturne {
namespace {

using test::EncodePng;
using test::TPngRecipe;

struct TStreamCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};

void Load(std::vector<uint8_t> bytes, TBitmap& bitmap, const TPngScale& scale = {}) {
  const std::unique_ptr<FILE, TStreamCloser> stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  ASSERT_TRUE(stream);
  LoadPngStream(stream.get(), bitmap, scale);
}

std::string ErrorOf(std::vector<uint8_t> bytes, TBitmap& bitmap, const TPngScale& scale) {
  try {
    Load(std::move(bytes), bitmap, scale);
  } catch (const EPngError& e) {
    return e.what();
  }
  return "";
}

// Where two bitmaps first differ, or "" when they are the same picture.
std::string Difference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return "size " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width() * 3; ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return "byte " + std::to_string(x) + " of row " + std::to_string(y);
  return "";
}

// Samples from a generator, so a pixel picked from the wrong row or column shows.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) {
    seed = seed * 134775813u + 1u;
    b = uint8_t(seed >> 24);
  }
  return bytes;
}

struct TFormat {
  const char* Name;
  int ColourType, BitDepth, Channels;
  bool Interlaced = false;
};

// Palette pictures have a full palette, so any index is valid, and varied
// transparency for every entry.
TPngRecipe Picture(const TFormat& f, uint32_t w, uint32_t h) {
  TPngRecipe r{w, h, f.ColourType, f.BitDepth, f.Interlaced, {}, {}, {}};
  r.Samples = Noise((size_t(w) * size_t(f.Channels) * size_t(f.BitDepth) + 7) / 8 * h, w * 31 + h);
  if (f.ColourType == PNG_COLOR_TYPE_PALETTE) {
    r.Palette = Noise(size_t(3) << f.BitDepth, 7);
    r.Transparency = Noise(size_t(1) << f.BitDepth, 9);
  }
  return r;
}

const TFormat kFormats[] = {
    {"rgb", PNG_COLOR_TYPE_RGB, 8, 3},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, 3},
    {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4},
    {"grey", PNG_COLOR_TYPE_GRAY, 8, 1},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, 1},
    {"greyalpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2},
    {"palette", PNG_COLOR_TYPE_PALETTE, 8, 1},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, 1},
    {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, true},
};

// What the bitmap holds before the load: nothing, a picture that the
// transparent pixels show (larger and smaller than the new one), or black at
// the size of a stretch (8 x 8 unless given), which a stretch is made in.
enum class TStart { Fresh, Large, Small, Black };

void Prepare(TBitmap& bitmap, TStart start, int32_t blackW = 8, int32_t blackH = 8) {
  if (start == TStart::Fresh) return;
  if (start == TStart::Black) {
    bitmap.SetSize(blackW, blackH);
    return;
  }
  const int32_t w = start == TStart::Large ? 300 : 9, h = start == TStart::Large ? 200 : 5;
  bitmap.SetSize(w, h);
  const std::vector<uint8_t> noise = Noise(size_t(w) * 3 * size_t(h), 5);
  for (int32_t y = 0; y < h; ++y) std::copy_n(&noise[size_t(y) * size_t(w) * 3], w * 3, bitmap.ScanLine(y));
}

struct TSize {
  uint32_t W, H;
};

TEST(PngScaleTest, ReducedWhileReadingEqualsReducingTheWholePicture) {
  const int32_t areaW = 40, areaH = 30;
  const TSize pictures[] = {{17, 11}, {40, 30}, {123, 77}, {123, 20}, {20, 77}, {41, 31}, {16384, 2}, {2, 16384}};
  for (const TFormat& f : kFormats)
    for (const TSize& size : pictures)
      for (TStart start : {TStart::Fresh, TStart::Large, TStart::Small}) {
        const std::vector<uint8_t> png = EncodePng(Picture(f, size.W, size.H));
        ASSERT_FALSE(png.empty()) << f.Name;
        TBitmap whole, reduced;
        Prepare(whole, start);
        Prepare(reduced, start);
        Load(png, whole);
        ReduceToArea(whole, areaW, areaH);
        Load(png, reduced, TPngScale::ReducedTo(areaW, areaH));
        EXPECT_EQ(Difference(reduced, whole), "")
            << f.Name << " " << size.W << "x" << size.H << " start " << int(start);
      }
}

TEST(PngScaleTest, ExtremeSidesOnAScreen) {
  struct TCase {
    TSize Picture;
    int32_t AreaW, AreaH;
    int32_t W, H;  // what the reduced picture is
  };
  const TCase cases[] = {
      {{16384, 2}, 1920, 1080, 1920, 2},
      {{2, 16384}, 1920, 1080, 2, 1080},
      {{16384, 2}, 0, 1080, 16384, 2},  // no area: nothing to reduce to
  };
  for (const TCase& c : cases) {
    const std::vector<uint8_t> png = EncodePng(Picture(kFormats[0], c.Picture.W, c.Picture.H));
    TBitmap whole, reduced;
    Load(png, whole);
    ReduceToArea(whole, c.AreaW, c.AreaH);
    Load(png, reduced, TPngScale::ReducedTo(c.AreaW, c.AreaH));
    EXPECT_EQ(reduced.Width(), c.W);
    EXPECT_EQ(reduced.Height(), c.H);
    EXPECT_EQ(Difference(reduced, whole), "") << c.Picture.W << "x" << c.Picture.H;
  }
}

TEST(PngScaleTest, StretchedWhileReadingEqualsStretchingTheWholePicture) {
  // Smaller, equal, larger, and smaller on one side while larger on the other.
  const TSize targets[] = {{30, 20}, {123, 77}, {300, 190}, {300, 5}, {1, 1}};
  for (const TFormat& f : kFormats)
    for (const TSize& target : targets) {
      const std::vector<uint8_t> png = EncodePng(Picture(f, 123, 77));
      TBitmap decoded, whole;
      Load(png, decoded);
      whole.SetSize(int32_t(target.W), int32_t(target.H));
      whole.Canvas().StretchDraw(Rect(0, 0, whole.Width(), whole.Height()), decoded);
      // Transparent pixels show black, not what the bitmap held.
      for (TStart start : {TStart::Fresh, TStart::Large, TStart::Black}) {
        TBitmap stretched;
        Prepare(stretched, start, int32_t(target.W), int32_t(target.H));
        Load(png, stretched, TPngScale::StretchedTo(int32_t(target.W), int32_t(target.H)));
        EXPECT_EQ(Difference(stretched, whole), "")
            << f.Name << " onto " << target.W << "x" << target.H << " start " << int(start);
      }
    }
}

TEST(PngScaleTest, BadFilesFailAtEverySizeAndLeaveTheBitmap) {
  const std::vector<uint8_t> good = EncodePng(Picture(kFormats[0], 64, 64));
  ASSERT_FALSE(good.empty());
  std::vector<uint8_t> interlaced = EncodePng(Picture(kFormats[9], 64, 64));
  const std::vector<uint8_t> rgba1 = EncodePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {1, 2, 3, 4}, {}, {}});
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  const TCase files[] = {
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      // The rows a reduction skips are still read: a picture cut short fails.
      {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 30)},
      {"truncated interlaced", std::vector<uint8_t>(interlaced.begin(), interlaced.end() - 30)},
      {"beyond the pixel limit", test::WithDeclaredSize(rgba1, 16384, 4096)},
      {"large beyond its data", test::WithDeclaredSize(rgba1, 5000, 5000)},
  };
  const TPngScale scales[] = {{}, TPngScale::ReducedTo(8, 8), TPngScale::StretchedTo(8, 8),
                              TPngScale::StretchedTo(0, 0)};
  for (const TCase& c : files)
    for (const TPngScale& scale : scales)
      for (TStart start : {TStart::Fresh, TStart::Small, TStart::Black}) {
        TBitmap bitmap, before;
        Prepare(bitmap, start);
        Prepare(before, start);
        EXPECT_EQ(ErrorOf(c.Bytes, bitmap, scale), "Error Reading File!") << c.Name;
        EXPECT_EQ(Difference(bitmap, before), "") << c.Name << " mode " << int(scale.Mode);
      }
}

}  // namespace
}  // namespace nocturne
