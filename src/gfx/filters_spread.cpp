// Spread filters: each pixel from the four pixels r away diagonally (edges
// clamped), in place, rows from memory row 0 and pixels from the left, so
// rows above have already changed when they are read.
#include <algorithm>
#include <cstdlib>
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
    return uint16_t(tl + tr + bl + br) >> 2;
  }
};

// Weights and divisor known at compile time, so the row kernel vectorises.
// The weighted sums of the fixed uses stay within 16 bits, which lets it work
// on 16-bit lanes (the baseline instruction set has no 32-bit vector multiply).
constexpr int AbsWeight(int w) { return w < 0 ? -w : w; }  // std::abs is not constexpr everywhere

template <int W1, int W2, int W3, int W4, int W0>
struct TFixedConvolve {
  static constexpr int Sum = W1 + W2 + W3 + W4 + W0 == 0 ? 1 : W1 + W2 + W3 + W4 + W0;
  static_assert((AbsWeight(W0) + AbsWeight(W1) + AbsWeight(W2) + AbsWeight(W3) + AbsWeight(W4)) * 255 < 32768);
  int32_t operator()(int32_t tl, int32_t tr, int32_t bl, int32_t br, int32_t c) const {
    const auto n = int16_t(int16_t(W0 * c) + int16_t(W1 * tl) + int16_t(W2 * tr) + int16_t(W3 * bl) + int16_t(W4 * br));
    const auto q = int16_t(n / int16_t(Sum));
    return q < 0 ? 0 : q > 255 ? 255 : q;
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
inline void ByteKernelBody(uint8_t* __restrict row, const uint8_t* __restrict tl, const uint8_t* __restrict tr,
                           const uint8_t* __restrict bl, const uint8_t* __restrict br, int32_t bytes,
                           const Combine& combine) {
  for (int32_t i = 0; i < bytes; ++i) row[i] = uint8_t(combine(tl[i], tr[i], bl[i], br[i], row[i]));
}

// The kernels of the blur and the three fixed uses are also built for AVX2,
// chosen at load time on processors that have it.
#define NS_SPREAD_KERNEL(name, combine)                                                                      \
  __attribute__((target_clones("avx2", "default"))) void name(                                               \
      uint8_t* row, const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br, int32_t bytes) { \
    ByteKernelBody(row, tl, tr, bl, br, bytes, combine{});                                                   \
  }
NS_SPREAD_KERNEL(AverageKernel, TAverage)
NS_SPREAD_KERNEL(EdgeBlurKernel, (TFixedConvolve<2, 2, 2, 2, -3>))
NS_SPREAD_KERNEL(EdgeBleedKernel, (TFixedConvolve<2, 2, 2, 2, -4>))
NS_SPREAD_KERNEL(SharpenKernel, (TFixedConvolve<1, 1, 1, 1, -10>))
#undef NS_SPREAD_KERNEL

template <typename Combine>
void ByteKernel(uint8_t* row, const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br,
                int32_t bytes, const Combine& combine) {
  if constexpr (std::is_same_v<Combine, TAverage>) {
    AverageKernel(row, tl, tr, bl, br, bytes);
  } else if constexpr (std::is_same_v<Combine, TFixedConvolve<2, 2, 2, 2, -3>>) {
    EdgeBlurKernel(row, tl, tr, bl, br, bytes);
  } else if constexpr (std::is_same_v<Combine, TFixedConvolve<2, 2, 2, 2, -4>>) {
    EdgeBleedKernel(row, tl, tr, bl, br, bytes);
  } else if constexpr (std::is_same_v<Combine, TFixedConvolve<1, 1, 1, 1, -10>>) {
    SharpenKernel(row, tl, tr, bl, br, bytes);
  } else {
    ByteKernelBody(row, tl, tr, bl, br, bytes, combine);
  }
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
  std::vector<uint8_t> repeated;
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
    if (x1 > x0) {
      // No sample lies in this row, so the order of the pixels does not matter. At
      // the edges the clamped samples are one repeated pixel; copies of it let the
      // edges go through the byte kernel too.
      const size_t edgeBytes = size_t(r) * B;
      if (repeated.size() < 4 * edgeBytes) repeated.resize(4 * edgeBytes);
      uint8_t* firstT = repeated.data();
      uint8_t* firstB = firstT + edgeBytes;
      uint8_t* lastT = firstB + edgeBytes;
      uint8_t* lastB = lastT + edgeBytes;
      for (int32_t i = 0; i < r; ++i)
        for (int k = 0; k < B; ++k) {
          firstT[i * B + k] = t[k];
          firstB[i * B + k] = b[k];
          lastT[i * B + k] = t[(width - 1) * B + k];
          lastB[i * B + k] = b[(width - 1) * B + k];
        }
      ByteKernel(row, firstT, t + r * B, firstB, b + r * B, r * B, combine);
      ByteKernel(row + x0 * B, t + (x0 - r) * B, t + (x0 + r) * B, b + (x0 - r) * B, b + (x0 + r) * B,
                 (x1 - x0) * B, combine);
      ByteKernel(row + x1 * B, t + (x1 - r) * B, lastT, b + (x1 - r) * B, lastB, r * B, combine);
      continue;
    }
    auto pixel = [&](int32_t x) {
      const int32_t l = left[size_t(x)], rr = right[size_t(x)];
      const auto tl = format.Load(t, l), tr = format.Load(t, rr), bl = format.Load(b, l), br = format.Load(b, rr);
      auto c = format.Load(row, x);
      for (int k = 0; k < Format::Channels; ++k) c.C[k] = combine(tl.C[k], tr.C[k], bl.C[k], br.C[k], c.C[k]);
      format.Store(row, x, c);
    };
    for (int32_t x = 0; x < width; ++x) pixel(x);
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
