// Spread filters: each pixel from the four pixels r away diagonally (edges
// clamped), in place, rows from memory row 0 and pixels from the left, so
// rows above have already changed when they are read.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "gfx/filters.h"
#include "gfx/pixel_formats.h"

namespace nocturne {

namespace {

using formats::TFormat24;
using formats::TFormat8;

struct TAverage {
  int32_t operator()(int32_t tl, int32_t tr, int32_t bl, int32_t br, int32_t) const {
    return (tl + tr + bl + br) >> 2;
  }
};

// Weights and divisor known at compile time, so the row kernel vectorises.
template <int W1, int W2, int W3, int W4, int W0>
struct TFixedConvolve {
  static constexpr int Sum = W1 + W2 + W3 + W4 + W0 == 0 ? 1 : W1 + W2 + W3 + W4 + W0;
  int32_t operator()(int32_t tl, int32_t tr, int32_t bl, int32_t br, int32_t c) const {
    return std::clamp((W0 * c + W1 * tl + W2 * tr + W3 * bl + W4 * br) / Sum, 0, 255);
  }
};

struct TConvolve {
  int32_t W1, W2, W3, W4, W0, Sum;
  int32_t operator()(int32_t tl, int32_t tr, int32_t bl, int32_t br, int32_t c) const {
    return std::clamp((W0 * c + W1 * tl + W2 * tr + W3 * bl + W4 * br) / Sum, 0, 255);
  }
};

// A run of row bytes whose four samples all lie in other rows: no byte depends on another.
template <typename Combine>
void ByteKernel(uint8_t* __restrict row, const uint8_t* __restrict tl, const uint8_t* __restrict tr,
                const uint8_t* __restrict bl, const uint8_t* __restrict br, int32_t bytes, const Combine& combine) {
  for (int32_t i = 0; i < bytes; ++i) row[i] = uint8_t(combine(tl[i], tr[i], bl[i], br[i], row[i]));
}

template <typename Format, typename Combine>
void Spread(TFastDIB& dib, int32_t r, const Format& format, const Combine& combine) {
  const int32_t width = dib.Width(), height = dib.RowCount();
  if (width == 0 || height == 0) return;
  std::vector<int32_t> left(static_cast<size_t>(width)), right(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    left[size_t(x)] = std::clamp(int64_t(x) - r, int64_t(0), int64_t(width - 1));
    right[size_t(x)] = std::clamp(int64_t(x) + r, int64_t(0), int64_t(width - 1));
  }
  constexpr bool byteWise = std::is_same_v<Format, TFormat24> || std::is_same_v<Format, TFormat8>;
  constexpr int B = Format::Bytes;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t top = int32_t(std::clamp(int64_t(y) - r, int64_t(0), int64_t(height - 1)));
    const int32_t bottom = int32_t(std::clamp(int64_t(y) + r, int64_t(0), int64_t(height - 1)));
    uint8_t* row = dib.Rows()[y];
    const uint8_t* t = dib.Rows()[top];
    const uint8_t* b = dib.Rows()[bottom];
    int32_t x0 = 0, x1 = 0;
    if (byteWise && r > 0 && top != y && bottom != y && int64_t(width) > 2 * int64_t(r)) {
      x0 = r;
      x1 = width - r;
    }
    auto pixel = [&](int32_t x) {
      const int32_t l = left[size_t(x)], rr = right[size_t(x)];
      const auto tl = format.Load(t, l), tr = format.Load(t, rr), bl = format.Load(b, l), br = format.Load(b, rr);
      auto c = format.Load(row, x);
      for (int k = 0; k < Format::Channels; ++k) c.C[k] = combine(tl.C[k], tr.C[k], bl.C[k], br.C[k], c.C[k]);
      format.Store(row, x, c);
    };
    for (int32_t x = 0; x < x0; ++x) pixel(x);
    if (x1 > x0)
      ByteKernel(row + x0 * B, t + (x0 - r) * B, t + (x0 + r) * B, b + (x0 - r) * B, b + (x0 + r) * B,
                 (x1 - x0) * B, combine);
    for (int32_t x = std::max(x1, x0); x < width; ++x) pixel(x);
  }
}

template <typename Combine>
void SpreadAnyFormat(TFastDIB& dib, int32_t r, const Combine& combine) {
  formats::WithFormat(dib, [&](const auto& format) { Spread(dib, r, format, combine); });
}

}  // namespace

void SpreadBlur(TFastDIB& dib, int32_t r) {
  if (r == 0) return;  // every sample is the pixel itself
  SpreadAnyFormat(dib, r, TAverage{});
}

void GaussianBlur(TFastDIB& dib, int32_t amount) {
  for (int32_t r = amount; r >= 1; --r) SpreadBlur(dib, r);
}

void SpreadConvolve(TFastDIB& dib, int32_t r, int32_t topLeft, int32_t topRight, int32_t bottomLeft,
                    int32_t bottomRight, int32_t centre) {
  const int32_t sum = topLeft + topRight + bottomLeft + bottomRight + centre;
  if (r == 0 && sum != 0) return;  // every sample is the pixel itself
  if (topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight) {
    // The fixed uses get a kernel with constant weights.
    if (topLeft == 2 && centre == -3) return SpreadAnyFormat(dib, r, TFixedConvolve<2, 2, 2, 2, -3>{});
    if (topLeft == 2 && centre == -4) return SpreadAnyFormat(dib, r, TFixedConvolve<2, 2, 2, 2, -4>{});
    if (topLeft == 1 && centre == -10) return SpreadAnyFormat(dib, r, TFixedConvolve<1, 1, 1, 1, -10>{});
  }
  SpreadAnyFormat(dib, r, TConvolve{topLeft, topRight, bottomLeft, bottomRight, centre, sum == 0 ? 1 : sum});
}

void EdgeBlur(TFastDIB& dib, int32_t r) { SpreadConvolve(dib, r, 2, 2, 2, 2, -3); }
void EdgeBleed(TFastDIB& dib, int32_t r) { SpreadConvolve(dib, r, 2, 2, 2, 2, -4); }
void Sharpen(TFastDIB& dib, int32_t r) { SpreadConvolve(dib, r, 1, 1, 1, 1, -10); }

}  // namespace nocturne
