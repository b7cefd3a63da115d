// LoadPng: the formats it widens, transparency over the old content, and bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <png.h>

#include "gfx/bitmap_helpers.h"
#include "gfx/png.h"
#include "png_fixture.h"

namespace nocturne {
namespace {

using test::EncodePng;
using test::TPngRecipe;

// Gives each test its own temporary directory, named by process id and test name so that
// concurrent runs do not share files. The directory is removed after each test.
class LoadPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("gfx_png_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // A failed write is recorded as a test failure, but the path is still returned, so the load then
  // fails on its own.
  std::string Save(const std::vector<uint8_t>& bytes, const std::string& name = "p.png") {
    const std::string path = (Dir / name).string();
    EXPECT_TRUE(test::WriteFile(path, bytes));
    return path;
  }

  std::filesystem::path Dir;
};

// Reads pixel x of row y as one three-byte triple, which assumes the 24-bit layout checked in the
// first test.
PixelTriple At(const TBitmap& b, int32_t x, int32_t y) { return reinterpret_cast<const PixelTriple*>(b.ScanLine(y))[x]; }

// Returns the message of a thrown EPngError, or "" when the load succeeds; any other exception
// passes through.
std::string ErrorOf(const std::string& path, TBitmap& bitmap) {
  try {
    LoadPng(path, bitmap);
  } catch (const EPngError& e) {
    return e.what();
  }
  return "";
}

TEST_F(LoadPngTest, EveryFormatArrivesAsBlueGreenRed) {
  struct TCase {
    const char* Name;
    TPngRecipe Recipe;
    PixelTriple First, Second;
  };
  // rgb16 keeps the high byte of each sample, so 0x1234 becomes 0x12. grey1's byte 0x40 holds the
  // bits 0 then 1, giving black then white. palette2's byte 0x10 holds the 2-bit indices 0 then 1,
  // and the 8-bit palette case reads indices 1 then 0.
  const TCase cases[] = {
      {"rgb", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60}, {}, {}},
       MakeTriple(10, 20, 30), MakeTriple(40, 50, 60)},
      {"rgb16", {2, 1, PNG_COLOR_TYPE_RGB, 16, false, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 1, 2, 3, 4, 5, 6}, {}, {}},
       MakeTriple(0x12, 0x56, 0x9A), MakeTriple(1, 3, 5)},
      {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7, 200}, {}, {}}, MakeTriple(7, 7, 7),
       MakeTriple(200, 200, 200)},
      {"grey1", {2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0x40}, {}, {}}, MakeTriple(0, 0, 0),
       MakeTriple(255, 255, 255)},
      {"grey16", {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x12, 0x34, 0xAB, 0xCD}, {}, {}},
       MakeTriple(0x12, 0x12, 0x12), MakeTriple(0xAB, 0xAB, 0xAB)},
      {"greyalpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {9, 255, 90, 255}, {}, {}},
       MakeTriple(9, 9, 9), MakeTriple(90, 90, 90)},
      {"palette", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {1, 2, 3, 4, 5, 6}, {}},
       MakeTriple(4, 5, 6), MakeTriple(1, 2, 3)},
      {"palette2", {2, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0x10}, {1, 2, 3, 4, 5, 6}, {}},
       MakeTriple(1, 2, 3), MakeTriple(4, 5, 6)},
      {"interlaced", {2, 1, PNG_COLOR_TYPE_RGB, 8, true, {10, 20, 30, 40, 50, 60}, {}, {}},
       MakeTriple(10, 20, 30), MakeTriple(40, 50, 60)},
  };
  for (const TCase& c : cases) {
    TBitmap bitmap;
    // Each case gets its own file name, so no case can read another case's file.
    LoadPng(Save(EncodePng(c.Recipe), std::string(c.Name) + ".png"), bitmap);
    ASSERT_EQ(bitmap.Width(), 2) << c.Name;
    ASSERT_EQ(bitmap.Height(), 1) << c.Name;
    EXPECT_EQ(bitmap.PixelFormat(), 24) << c.Name;
    EXPECT_EQ(At(bitmap, 0, 0), c.First) << c.Name;
    EXPECT_EQ(At(bitmap, 1, 0), c.Second) << c.Name;
  }
}

TEST_F(LoadPngTest, TransparencyShowsWhatTheBitmapHeld) {
  // Three pixels over grey 200: opaque black, fully transparent, half transparent black.
  const TPngRecipe rgba{3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {0, 0, 0, 255, 9, 9, 9, 0, 0, 0, 0, 128}, {}, {}};
  // The same through a palette with a transparency chunk.
  const TPngRecipe palette{3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, {0, 0, 0, 9, 9, 9, 0, 0, 0}, {255, 0, 128}};
  // The bitmap starts at 5 x 2 in grey and ends at the picture's 3 x 1. Transparent pixels keep
  // the grey that was already at the same position.
  for (const TPngRecipe& recipe : {rgba, palette}) {
    TBitmap bitmap;
    bitmap.SetSize(5, 2);
    FillBitmap(bitmap, RGBColor(200, 200, 200));
    LoadPng(Save(EncodePng(recipe)), bitmap);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(At(bitmap, 0, 0), MakeTriple(0, 0, 0));
    EXPECT_EQ(At(bitmap, 1, 0), MakeTriple(200, 200, 200));
    // Inverted alpha 127: (200 * 127 + 0 * 128) div 255.
    EXPECT_EQ(At(bitmap, 2, 0), MakeTriple(99, 99, 99));
  }
}

TEST_F(LoadPngTest, BadFilesGiveTheReadingErrorAndLeaveTheBitmap) {
  const std::vector<uint8_t> good = EncodePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, std::vector<uint8_t>(48, 77), {}, {}});
  ASSERT_FALSE(good.empty());
  const std::vector<uint8_t> rgba1 = EncodePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {1, 2, 3, 4}, {}, {}});
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // The huge, large and zero-width cases keep the 1 x 1 pixel data under a header that claims
  // another size.
  const TCase cases[] = {
      {"empty", {}},
      {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}},
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 30)},
      {"huge", test::WithDeclaredSize(rgba1, 100000, 100000)},
      {"large beyond its data", test::WithDeclaredSize(rgba1, 5000, 5000)},
      {"zero width", test::WithDeclaredSize(rgba1, 0, 5)},
  };
  for (const TCase& c : cases) {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    FillBitmap(bitmap, RGBColor(1, 2, 3));
    // Save writes even the empty case, so the reading error is expected rather than the opening
    // error.
    EXPECT_EQ(ErrorOf(Save(c.Bytes), bitmap), "Error Reading File!") << c.Name;
    EXPECT_EQ(bitmap.Width(), 2) << c.Name;
    // The bitmap must keep both its size and its colour after the failed load.
    EXPECT_TRUE(IsAllOneColour(bitmap, RGBColor(1, 2, 3))) << c.Name;
  }
}

TEST_F(LoadPngTest, AMissingFileGivesTheOpeningError) {
  TBitmap bitmap;
  const std::string path = (Dir / "absent.png").string();
  // The opening error message contains the path exactly as it was passed in.
  EXPECT_EQ(ErrorOf(path, bitmap), "Error Opening File " + path + "!");
}

// Counts the process's open descriptors before and after repeated good and failing loads. A handle
// left open on either path would raise the count.
TEST_F(LoadPngTest, EveryOpenedFileIsClosed) {
  auto openFiles = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const std::string good = Save(EncodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}, {}, {}}), "good.png");
  const std::string bad = Save({'x'}, "bad.png");
  const size_t before = openFiles();
  for (int i = 0; i < 20; ++i) {
    TBitmap bitmap;
    LoadPng(good, bitmap);
    // The error text is discarded here, because only the file closing matters in this test.
    ErrorOf(bad, bitmap);
  }
  EXPECT_EQ(openFiles(), before);
}

}  // namespace
}  // namespace nocturne
