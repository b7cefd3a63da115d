// LoadPng: the formats it widens, transparency over the old content, and bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/png.h"
#include "png_fixture.h"

namespace nocturne {
namespace {

using test::EncodePng;
using test::TPngSpec;

class LoadPngTest : public ::testing::Test {
 protected:
  std::string PathFor(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gfx_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Dirs.push_back(dir);
    return (dir / name).string();
  }
  std::string Save(const std::vector<uint8_t>& bytes, const std::string& name = "p.png") {
    const std::string path = PathFor(name);
    EXPECT_TRUE(test::WriteFile(path, bytes));
    return path;
  }
  void TearDown() override {
    for (const auto& d : Dirs) std::filesystem::remove_all(d);
  }
  std::vector<std::filesystem::path> Dirs;
};

PixelTriple At(const TBitmap& b, int32_t x, int32_t y) {
  return reinterpret_cast<const PixelTriple*>(b.ScanLine(y))[x];
}

TEST_F(LoadPngTest, RgbPictureArrivesAsBlueGreenRed) {
  TPngSpec spec{2, 1, 2, 8, false, {10, 20, 30, 40, 50, 60}, {}, {}};
  TBitmap bitmap;
  LoadPng(Save(EncodePng(spec)), bitmap);
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(At(bitmap, 0, 0), MakeTriple(10, 20, 30));
  EXPECT_EQ(At(bitmap, 1, 0), MakeTriple(40, 50, 60));
}

}  // namespace
}  // namespace nocturne
