// Channel tables: contrast and saturation.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/cpu_features.h"
#include "gfx/filters.h"

// Table look-ups stay scalar: vectorised, they turn into lane-by-lane spills.
// Clang has no such switch per function; its cost model leaves them scalar.
#if defined(__clang__)
#define NS_SCALAR_LOOKUPS
#else
#define NS_SCALAR_LOOKUPS __attribute__((optimize("no-tree-vectorize")))
#endif

namespace nocturne {

namespace {

// For palette formats the filters change the colour table, not the pixels.
template <typename Fn>
void ForEachPaletteEntry(TFastDIB& dib, Fn&& fn) {
  const int32_t entries = 1 << dib.BitCount();
  TRGBQuad* colours = dib.Colors();
  for (int32_t i = 0; i < entries; ++i) fn(colours[i].Blue, colours[i].Green, colours[i].Red);
}

// 16-bit pixels go through one table of every possible pixel value, built once per call.
template <typename Fn>
void Through16BitTable(TFastDIB& dib, Fn&& channelFn) {
  std::vector<uint16_t> table(65536);
  const uint32_t bm = (1u << dib.BlueBits) - 1, gm = (1u << dib.GreenBits) - 1, rm = (1u << dib.RedBits) - 1;
  for (uint32_t v = 0; v < 65536; ++v) {
    uint8_t b = ExpandChannel(v & bm, dib.BlueBits);
    uint8_t g = ExpandChannel((v >> dib.GreenShl) & gm, dib.GreenBits);
    uint8_t r = ExpandChannel((v >> dib.RedShl) & rm, dib.RedBits);
    channelFn(b, g, r);
    table[v] = uint16_t(((uint32_t(r) >> dib.RedShr) << dib.RedShl) | ((uint32_t(g) >> dib.GreenShr) << dib.GreenShl) |
                        (uint32_t(b) >> dib.BlueShr));
  }
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    auto* row = reinterpret_cast<uint16_t*>(dib.Rows()[y]);
    for (int32_t x = 0; x < dib.Width(); ++x) row[x] = table[row[x]];
  }
}

template <int Bytes>
NS_SCALAR_LOOKUPS void TablesOnBytes(TFastDIB& dib, const TChannelTable& red, const TChannelTable& green,
                                     const TChannelTable& blue) {
  const int32_t width = dib.Width();
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    uint8_t* p = dib.Rows()[y];
    for (int32_t x = 0; x < width; ++x, p += Bytes) {
      p[0] = blue[p[0]];
      p[1] = green[p[1]];
      p[2] = red[p[2]];
    }
  }
}

// One table for all three channels: every pixel byte of a 24-bit row goes
// through it, two bytes at a time through a table of byte pairs.
void OneTableOn24(TFastDIB& dib, const TChannelTable& table) {
  std::vector<uint16_t> pairs(65536);
  for (uint32_t v = 0; v < 65536; ++v) pairs[v] = uint16_t(table[v & 0xFF] | (table[v >> 8] << 8));
  const size_t bytes = size_t(dib.Width()) * 3;
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    uint8_t* p = dib.Rows()[y];
    size_t i = 0;
    for (; i + 2 <= bytes; i += 2) {
      uint16_t v;
      std::memcpy(&v, p + i, 2);
      v = pairs[v];
      std::memcpy(p + i, &v, 2);
    }
    if (i < bytes) p[i] = table[p[i]];
  }
}

// One table of byte pairs when all three tables are the same, else a look-up per channel byte.
void TablesOn24(TFastDIB& dib, const TChannelTable& red, const TChannelTable& green, const TChannelTable& blue) {
  if (red == green && green == blue) {
    OneTableOn24(dib, red);
  } else {
    TablesOnBytes<3>(dib, red, green, blue);
  }
}

struct TSaturationTables {
  std::array<uint16_t, 256> A;
  std::array<int32_t, 768> G;
  explicit TSaturationTables(int32_t amount) {
    for (int32_t c = 0; c < 256; ++c) A[size_t(c)] = uint16_t(((c + 1) * amount) >> 8);
    for (int32_t k = 0; k < 256; ++k) {
      const int32_t g = (k + 1) - (((k + 1) * amount) >> 8);
      G[size_t(3 * k)] = G[size_t(3 * k + 1)] = G[size_t(3 * k + 2)] = g;
    }
  }
  uint8_t Channel(uint8_t c, int32_t grey) const { return uint8_t(std::clamp(int32_t(A[c]) + grey, 0, 255)); }
};

// The channel sum divided by 3, for sums of three bytes.
inline uint32_t ThirdOfSum(uint32_t sum) { return (sum * 0xAAABu) >> 17; }

// For 24 and 32 bits the two tables are folded into one of every grey level
// (channel sum / 3) and channel value, small enough to stay in the cache, so
// a pixel costs one sum and three look-ups. Kept scalar: vectorised, the
// look-ups turn into lane-by-lane spills.
template <int Bytes>
NS_SCALAR_LOOKUPS void SaturationOnBytes(TFastDIB& dib, const TSaturationTables& t) {
  std::vector<uint8_t> folded(256 * 256);
  for (int32_t level = 0; level < 256; ++level)
    for (int32_t c = 0; c < 256; ++c) folded[size_t(level * 256 + c)] = t.Channel(uint8_t(c), t.G[size_t(3 * level)]);
  const int32_t width = dib.Width();
  const uint8_t* table = folded.data();
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    uint8_t* p = dib.Rows()[y];
    int32_t x = 0;
    // Four pixels are read and written whole, so byte stores do not wait on byte loads.
    for (; x + 4 <= width; x += 4, p += 4 * Bytes) {
      uint8_t q[4 * Bytes];
      std::memcpy(q, p, sizeof q);
      for (int i = 0; i < 4; ++i) {
        uint8_t* px = q + i * Bytes;
        const uint8_t* out = table + ThirdOfSum(px[0] + px[1] + px[2]) * 256;
        px[0] = out[px[0]], px[1] = out[px[1]], px[2] = out[px[2]];
      }
      std::memcpy(p, q, sizeof q);
    }
    for (; x < width; ++x, p += Bytes) {
      const uint8_t* out = table + ThirdOfSum(p[0] + p[1] + p[2]) * 256;
      const uint8_t b0 = out[p[0]], g0 = out[p[1]], r0 = out[p[2]];
      p[0] = b0, p[1] = g0, p[2] = r0;
    }
  }
}

// For amounts of 0 .. 255 every product fits 16 bits and no channel term
// goes below 0, so the tables reduce to 16-bit arithmetic that runs on
// vector instructions, many pixels at a time.
constexpr int32_t kLargestArithmeticAmount = 255;

template <int Bytes>
[[gnu::always_inline]] inline void SaturationRow(uint8_t* __restrict p, int32_t width, uint16_t amount) {
  for (int32_t x = 0; x < width; ++x) {
    const uint16_t b = p[x * Bytes], g = p[x * Bytes + 1], r = p[x * Bytes + 2];
    // The sum divided by 3, exact for sums of three bytes.
    const auto level = uint16_t(uint16_t((uint32_t(uint16_t(b + g + r)) * 21846u) >> 16) + 1);
    const auto grey = uint16_t(level - uint16_t(uint16_t(level * amount) >> 8));
    p[x * Bytes] = uint8_t(std::min<uint16_t>(uint16_t(uint16_t(uint16_t((b + 1) * amount) >> 8) + grey), 255));
    p[x * Bytes + 1] = uint8_t(std::min<uint16_t>(uint16_t(uint16_t(uint16_t((g + 1) * amount) >> 8) + grey), 255));
    p[x * Bytes + 2] = uint8_t(std::min<uint16_t>(uint16_t(uint16_t(uint16_t((r + 1) * amount) >> 8) + grey), 255));
  }
}

template <int Bytes>
void SaturationRows(TFastDIB& dib, uint16_t amount) {
  for (int32_t y = 0; y < dib.RowCount(); ++y)
    cpu::RunVectorised([](uint8_t* p, int32_t width, uint16_t amount) { SaturationRow<Bytes>(p, width, amount); },
                       dib.Rows()[y], dib.Width(), amount);
}

}  // namespace

void RampTable(TChannelTable& table, int32_t firstIndex, int32_t firstValue, int32_t lastValue, int32_t lastIndex) {
  if (lastIndex == firstIndex) return;
  const int64_t step = (int64_t(lastValue - firstValue + 1) * 65536) / (lastIndex - firstIndex);
  int64_t accumulator = int64_t(firstValue) * 65536;
  for (int32_t i = firstIndex; i <= lastIndex; ++i, accumulator += step)
    if (i >= 0 && i < 256) table[size_t(i)] = uint8_t(accumulator >> 16);
}

void ContrastTable(int32_t amount, TChannelTable& table) {
  if (amount < 0) {
    RampTable(table, 0, uint8_t(-amount), uint8_t(255 + amount), 255);
    return;
  }
  amount = std::min(amount, 255);
  std::fill(table.begin(), table.begin() + amount, uint8_t(0));
  RampTable(table, amount, 0, 255, 255 - amount);
  std::fill(table.begin() + (256 - amount), table.end(), uint8_t(255));
}

void ApplyChannelTables(TFastDIB& dib, const TChannelTable& red, const TChannelTable& green,
                        const TChannelTable& blue) {
  switch (dib.BitCount()) {
    case 1:
    case 4:
    case 8:
      ForEachPaletteEntry(dib, [&](uint8_t& b, uint8_t& g, uint8_t& r) {
        b = blue[b], g = green[g], r = red[r];
      });
      break;
    case 16:
      Through16BitTable(dib, [&](uint8_t& b, uint8_t& g, uint8_t& r) { b = blue[b], g = green[g], r = red[r]; });
      break;
    case 24:
      TablesOn24(dib, red, green, blue);
      break;
    case 32:
      TablesOnBytes<4>(dib, red, green, blue);
      break;
    default:
      break;
  }
}

void Contrast(TFastDIB& dib, int32_t red, int32_t green, int32_t blue) {
  TChannelTable r{}, g{}, b{};
  ContrastTable(red, r);
  ContrastTable(green, g);
  ContrastTable(blue, b);
  ApplyChannelTables(dib, r, g, b);
}

void Saturation(TFastDIB& dib, int32_t amount) {
  const TSaturationTables t(amount);
  auto channels = [&](uint8_t& b, uint8_t& g, uint8_t& r) {
    const int32_t grey = t.G[size_t(b + g + r)];
    b = t.Channel(b, grey), g = t.Channel(g, grey), r = t.Channel(r, grey);
  };
  switch (dib.BitCount()) {
    case 1:
    case 4:
    case 8:
      ForEachPaletteEntry(dib, channels);
      break;
    case 16:
      Through16BitTable(dib, channels);
      break;
    case 24:
    case 32:
      if (amount >= 0 && amount <= kLargestArithmeticAmount) {
        if (dib.BitCount() == 24) {
          SaturationRows<3>(dib, uint16_t(amount));
        } else {
          SaturationRows<4>(dib, uint16_t(amount));
        }
      } else if (dib.BitCount() == 24) {
        SaturationOnBytes<3>(dib, t);
      } else {
        SaturationOnBytes<4>(dib, t);
      }
      break;
    default:
      break;
  }
}

}  // namespace nocturne
