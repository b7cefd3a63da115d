// Spread filters: each pixel from the four pixels r away diagonally (edges
// clamped), in place, rows from memory row 0 and pixels from the left, so
// rows above have already changed when they are read.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gfx/cpu_features.h"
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

// The kernels of the blur and the three fixed uses are built for the widest
// vectors the processor and NS_CPU allow.
// The blur's average in byte lanes, with no widening: floor averages built from
// the rounding-up average that processors have for bytes, and the one carry
// that three halvings lose put back: floor((a + b + c + d) / 4) = floor((m1 + m2) / 2)
// + 1 exactly when a + b, c + d and m1 + m2 are all odd, m1, m2 the floor averages of the pairs.
void AverageKernel(uint8_t* row, const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br,
                   int32_t bytes) {
  cpu::RunVectorised(
      [](uint8_t* __restrict row, const uint8_t* __restrict tl, const uint8_t* __restrict tr,
         const uint8_t* __restrict bl, const uint8_t* __restrict br, int32_t bytes) {
        for (int32_t i = 0; i < bytes; ++i) {
          const uint8_t oddTop = uint8_t((tl[i] ^ tr[i]) & 1), oddBottom = uint8_t((bl[i] ^ br[i]) & 1);
          const auto m1 = uint8_t(uint8_t((tl[i] + tr[i] + 1) >> 1) - oddTop);
          const auto m2 = uint8_t(uint8_t((bl[i] + br[i] + 1) >> 1) - oddBottom);
          const uint8_t oddBoth = uint8_t((m1 ^ m2) & 1);
          row[i] = uint8_t(uint8_t(uint8_t((m1 + m2 + 1) >> 1) - oddBoth) + (oddTop & oddBottom & oddBoth));
        }
      },
      row, tl, tr, bl, br, bytes);
}

#define NS_SPREAD_KERNEL(name, combine)                                                                          \
  void name(uint8_t* row, const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br,           \
            int32_t bytes) {                                                                                     \
    cpu::RunVectorised(                                                                                          \
        [](uint8_t* row, const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br,             \
           int32_t bytes) { ByteKernelBody(row, tl, tr, bl, br, bytes, combine{}); },                            \
        row, tl, tr, bl, br, bytes);                                                                             \
  }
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

// bytes bytes of copies of one pixel, by doubling: with a wide spread this is
// done for every row, and pixel-by-pixel copies would cost as much as the row.
template <int B>
void Repeat(uint8_t* out, const uint8_t* pixel, size_t bytes) {
  std::memcpy(out, pixel, B);
  for (size_t done = B; done < bytes; done *= 2) std::memcpy(out + done, out, std::min(done, bytes - done));
}

// One pass of a spread filter, a row at a time, so that passes can also be
// run side by side.
template <typename Format, typename Combine>
class TSpreadPass {
 public:
  TSpreadPass(TFastDIB& dib, int32_t r, const Format& format, const Combine& combine)
      : Dib(dib), R(r), TheFormat(format), TheCombine(combine) {
    const int32_t width = dib.Width();
    Left.resize(size_t(width));
    Right.resize(size_t(width));
    for (int32_t x = 0; x < width; ++x) {
      Left[size_t(x)] = std::clamp(int64_t(x) - r, int64_t(0), int64_t(width - 1));
      Right[size_t(x)] = std::clamp(int64_t(x) + r, int64_t(0), int64_t(width - 1));
    }
  }

  int32_t Radius() const { return R; }

  void Row(int32_t y) {
    const int32_t width = Dib.Width(), height = Dib.RowCount(), r = R;
    constexpr bool byteWise = std::is_same_v<Format, TFormat24> || std::is_same_v<Format, TFormat8>;
    constexpr int B = Format::Bytes;
    const int32_t top = int32_t(std::clamp(int64_t(y) - r, int64_t(0), int64_t(height - 1)));
    const int32_t bottom = int32_t(std::clamp(int64_t(y) + r, int64_t(0), int64_t(height - 1)));
    uint8_t* row = Dib.Rows()[y];
    const uint8_t* t = Dib.Rows()[top];
    const uint8_t* b = Dib.Rows()[bottom];
    if (byteWise && r > 0 && top != y && bottom != y && int64_t(width) > 2 * int64_t(r)) {
      // No sample lies in this row, so the order of the pixels does not matter. At
      // the edges the clamped samples are one repeated pixel; copies of it let the
      // edges go through the byte kernel too.
      const int32_t x0 = r, x1 = width - r;
      const size_t edgeBytes = size_t(r) * B;
      if (Repeated.size() < 4 * edgeBytes) Repeated.resize(4 * edgeBytes);
      uint8_t* firstT = Repeated.data();
      uint8_t* firstB = firstT + edgeBytes;
      uint8_t* lastT = firstB + edgeBytes;
      uint8_t* lastB = lastT + edgeBytes;
      Repeat<B>(firstT, t, edgeBytes);
      Repeat<B>(firstB, b, edgeBytes);
      Repeat<B>(lastT, t + (width - 1) * B, edgeBytes);
      Repeat<B>(lastB, b + (width - 1) * B, edgeBytes);
      ByteKernel(row, firstT, t + r * B, firstB, b + r * B, r * B, TheCombine);
      ByteKernel(row + x0 * B, t + (x0 - r) * B, t + (x0 + r) * B, b + (x0 - r) * B, b + (x0 + r) * B,
                 (x1 - x0) * B, TheCombine);
      ByteKernel(row + x1 * B, t + (x1 - r) * B, lastT, b + (x1 - r) * B, lastB, r * B, TheCombine);
      return;
    }
    for (int32_t x = 0; x < width; ++x) {
      const int32_t l = Left[size_t(x)], rr = Right[size_t(x)];
      const auto tl = TheFormat.Load(t, l), tr = TheFormat.Load(t, rr), bl = TheFormat.Load(b, l),
                 br = TheFormat.Load(b, rr);
      auto c = TheFormat.Load(row, x);
      for (int k = 0; k < Format::Channels; ++k) c.C[k] = TheCombine(tl.C[k], tr.C[k], bl.C[k], br.C[k], c.C[k]);
      TheFormat.Store(row, x, c);
    }
  }

 private:
  TFastDIB& Dib;
  int32_t R;
  Format TheFormat;
  Combine TheCombine;
  std::vector<int32_t> Left, Right;
  std::vector<uint8_t> Repeated;
};

template <typename Format, typename Combine>
void Spread(TFastDIB& dib, int32_t r, const Format& format, const Combine& combine) {
  if (dib.Width() == 0 || dib.RowCount() == 0) return;
  TSpreadPass<Format, Combine> pass(dib, r, format, combine);
  for (int32_t y = 0; y < dib.RowCount(); ++y) pass.Row(y);
}

// Blur passes of falling radius, run side by side over the rows so that the
// rows they share are still in the cache. A pass of radius r reads row y + r
// as the pass before left it and row y - r as it has made it itself, so it
// must neither run ahead of the pass before nor change a row that pass still
// has to read: following it r' rows behind (r' the pass before's radius), in
// the same sweep and after it, meets both.
template <typename Format>
void GaussianPasses(TFastDIB& dib, int32_t amount, const Format& format) {
  const int32_t height = dib.RowCount();
  if (dib.Width() == 0 || height == 0) return;
  std::vector<TSpreadPass<Format, TAverage>> passes;
  std::vector<int64_t> lag;
  passes.reserve(size_t(amount));
  for (int32_t r = amount; r >= 1; --r) {
    lag.push_back(passes.empty() ? 0 : lag.back() + passes.back().Radius());
    passes.emplace_back(dib, r, format, TAverage{});
  }
  for (int64_t sweep = 0; sweep < height + lag.back(); ++sweep)
    for (size_t p = 0; p < passes.size(); ++p) {
      const int64_t y = sweep - lag[p];
      if (y >= 0 && y < height) passes[p].Row(int32_t(y));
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
  if (amount < 1) return;
  formats::WithFormat(dib, [&](const auto& format) { GaussianPasses(dib, amount, format); });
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
