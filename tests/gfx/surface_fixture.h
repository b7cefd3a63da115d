#pragma once
// Tiny pictures written as text for the gfx tests: one letter per pixel, rows
// from the top of the picture. 'a' is grey 10, 'b' grey 20 ... and '.' black.
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "gfx/fast_dib.h"

namespace nocturne::test {

using TRows = std::vector<std::string>;

inline uint8_t Grey(char c) { return c == '.' ? 0 : uint8_t((c - 'a' + 1) * 10); }
inline char Letter(uint8_t v) { return v == 0 ? '.' : (v % 10 == 0) ? char('a' + v / 10 - 1) : '?'; }

// Memory row of picture row y.
inline int32_t MemoryRow(const TFastDIB& dib, int32_t y) { return dib.Height() < 0 ? y : dib.RowCount() - 1 - y; }

// A 24-bit surface showing the rows; heightSign +1 makes it bottom-up.
inline void Paint(TFastDIB& dib, const TRows& rows, int32_t heightSign = -1) {
  dib.SetSize(rows.empty() ? 0 : int32_t(rows[0].size()), heightSign * int32_t(rows.size()), 24);
  for (int32_t y = 0; y < int32_t(rows.size()); ++y)
    for (int32_t x = 0; x < int32_t(rows[size_t(y)].size()); ++x) {
      const uint8_t v = Grey(rows[size_t(y)][size_t(x)]);
      dib.Row24(MemoryRow(dib, y))[x] = {v, v, v};
    }
}

// The picture as letters, read from the blue channel.
inline TRows Picture(const TFastDIB& dib) {
  TRows out;
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    std::string row;
    for (int32_t x = 0; x < dib.Width(); ++x) row += Letter(dib.Row24(MemoryRow(dib, y))[x].Blue);
    out.push_back(row);
  }
  return out;
}

// A 24-bit top-down surface of noise from a fixed seed.
inline void Noise(TFastDIB& dib, int32_t width, int32_t height, uint32_t seed) {
  dib.SetSize(width, -height, 24);
  TRandom random(seed);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      dib.Row24(y)[x] = MakeTriple(uint8_t(random.Random(256)), uint8_t(random.Random(256)),
                                   uint8_t(random.Random(256)));
}

// Pixel bytes of every row (padding left out), for comparing whole surfaces.
inline std::vector<uint8_t> PixelBytes(const TFastDIB& dib) {
  std::vector<uint8_t> out;
  const int32_t bytes = dib.RowStride() - dib.RowPadding();
  for (int32_t y = 0; y < dib.RowCount(); ++y) out.insert(out.end(), dib.Rows()[y], dib.Rows()[y] + bytes);
  return out;
}

}  // namespace nocturne::test
