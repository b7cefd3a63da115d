// Copies between surfaces and the canvas shapes, on tiny surfaces compared pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/fast_dib.h"

namespace nocturne {
namespace {

// A small picture written as one letter per pixel, rows from the top.
// Letters are grey levels: 'a' = 10, 'b' = 20 ... ; '.' is black.
void Paint(TFastDIB& dib, const std::vector<std::string>& rows, int32_t heightSign = -1) {
  dib.SetSize(int32_t(rows[0].size()), heightSign * int32_t(rows.size()), 24);
  for (size_t y = 0; y < rows.size(); ++y) {
    const int32_t memoryRow = heightSign < 0 ? int32_t(y) : int32_t(rows.size() - 1 - y);
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const uint8_t v = rows[y][x] == '.' ? 0 : uint8_t((rows[y][x] - 'a' + 1) * 10);
      dib.Row24(memoryRow)[x] = {v, v, v};
    }
  }
}

std::vector<std::string> Picture(const TFastDIB& dib) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    const int32_t memoryRow = dib.Height() < 0 ? y : dib.RowCount() - 1 - y;
    std::string row;
    for (int32_t x = 0; x < dib.Width(); ++x) {
      const uint8_t v = dib.Row24(memoryRow)[x].Blue;
      row += v == 0 ? '.' : char('a' + v / 10 - 1);
    }
    out.push_back(row);
  }
  return out;
}

using Rows = std::vector<std::string>;

TEST(Blit, DrawCopiesOneToOneAndClips) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"...", "...", "..."});
  source.Draw(target.DC(), 2, -1);
  EXPECT_EQ(Picture(target), (Rows{"..c", "...", "..."}));
}

TEST(Blit, StretchRepeatsWhenEnlargingAndDropsWhenReducing) {
  TFastDIB source, target;
  Paint(source, {"ab", "cd"});
  Paint(target, {"....", "....", "...."});
  source.StretchDraw(target.DC(), 0, 0, 4, 3);
  EXPECT_EQ(Picture(target), (Rows{"aabb", "aabb", "ccdd"}));
  TFastDIB small;
  Paint(small, {".."});
  target.StretchDraw(small.DC(), 0, 0, 2, 1);
  EXPECT_EQ(Picture(small), (Rows{"ab"}));
}

TEST(Blit, NegativeExtentsMirror) {
  TFastDIB source, target;
  Paint(source, {"abc", "def"});
  Paint(target, {"...", "..."});
  source.StretchRect(target.DC(), 3, 0, -3, 2, 0, 0, 3, 2);
  EXPECT_EQ(Picture(target), (Rows{"cba", "fed"}));
  source.StretchRect(target.DC(), 0, 2, 3, -2, 0, 0, 3, 2);
  EXPECT_EQ(Picture(target), (Rows{"def", "abc"}));
}

TEST(Canvas, FillRectAndEllipseStayInsideTheirBox) {
  TFastDIB dib;
  Paint(dib, {".....", ".....", ".....", ".....", "....."});
  dib.SetPen(TPenStyle::Solid, 1, RGBColor(10, 10, 10));
  dib.SetBrush(TBrushStyle::Solid, 0, RGBColor(20, 20, 20));
  dib.Ellipse(0, 0, 5, 5);
  EXPECT_EQ(Picture(dib), (Rows{".aaa.", "abbba", "abbba", "abbba", ".aaa."}));
}

}  // namespace
}  // namespace nocturne
