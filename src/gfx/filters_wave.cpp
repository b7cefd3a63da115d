// Sine waves: rows and columns moved by a sine of their index.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/filters.h"

namespace nocturne {

namespace {

// round(sin(i / divisor) * amplitude) for every index; a divisor of 0 (or any
// value that gives no finite number) moves nothing.
std::vector<int32_t> SineTable(int32_t count, double divisor, double amplitude) {
  std::vector<int32_t> table(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    const double v = std::nearbyint(std::sin(i / divisor) * amplitude);
    table[size_t(i)] = std::isfinite(v) ? int32_t(std::clamp(v, -1e9, 1e9)) : 0;
  }
  return table;
}

int32_t PixelBytes(const TFastDIB& a, const TFastDIB& b) {
  if (a.BitCount() != b.BitCount() || a.BitCount() < 8 || &a == &b) return 0;
  return a.BitCount() / 8;
}

template <int B>
void Stretch(const TFastDIB& source, TFastDIB& destination, const std::vector<int32_t>& xs,
             const std::vector<int32_t>& ys) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  for (int32_t y = 0; y < destination.RowCount(); ++y) {
    const int64_t sy = int64_t(y) + ys[size_t(y)];
    if (sy < 0 || sy >= sh) continue;
    const uint8_t* in = source.Rows()[sy];
    uint8_t* out = destination.Rows()[y];
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const int64_t sx = int64_t(x) + xs[size_t(x)];
      if (sx >= 0 && sx < sw) std::memcpy(out + x * B, in + sx * B, B);
    }
  }
}

template <int B>
void Shear(const TFastDIB& source, TFastDIB& destination, const std::vector<int32_t>& xs,
           const std::vector<int32_t>& ys) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  for (int32_t y = 0; y < destination.RowCount(); ++y) {
    uint8_t* out = destination.Rows()[y];
    const int64_t sx0 = ys[size_t(y)];
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const int64_t sx = sx0 + x, sy = int64_t(y) + xs[size_t(x)];
      if (sx >= 0 && sx < sw && sy >= 0 && sy < sh) std::memcpy(out + x * B, source.Rows()[sy] + sx * B, B);
    }
  }
}

template <template <int> class Op>
void ByBytes(int32_t bytes, const TFastDIB& source, TFastDIB& destination, const std::vector<int32_t>& xs,
             const std::vector<int32_t>& ys) {
  switch (bytes) {
    case 1:
      return Op<1>::Run(source, destination, xs, ys);
    case 2:
      return Op<2>::Run(source, destination, xs, ys);
    case 3:
      return Op<3>::Run(source, destination, xs, ys);
    case 4:
      return Op<4>::Run(source, destination, xs, ys);
    default:
      return;
  }
}

template <int B>
struct TStretchOp {
  static void Run(const TFastDIB& s, TFastDIB& d, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys) {
    Stretch<B>(s, d, xs, ys);
  }
};

template <int B>
struct TShearOp {
  static void Run(const TFastDIB& s, TFastDIB& d, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys) {
    Shear<B>(s, d, xs, ys);
  }
};

}  // namespace

void WaveStretch(const TFastDIB& source, TFastDIB& destination, double amplitude, double d1, double d2) {
  const int32_t bytes = PixelBytes(source, destination);
  if (bytes == 0) return;
  const auto xs = SineTable(destination.Width(), d2, amplitude);
  const auto ys = SineTable(destination.RowCount(), d1, amplitude);
  ByBytes<TStretchOp>(bytes, source, destination, xs, ys);
}

void WaveShear(const TFastDIB& source, TFastDIB& destination, double amplitude, double d1, double d2) {
  const int32_t bytes = PixelBytes(source, destination);
  if (bytes == 0) return;
  const auto ys = SineTable(destination.RowCount(), d2, amplitude);
  const auto xs = SineTable(destination.Width(), d1, amplitude);
  ByBytes<TShearOp>(bytes, source, destination, xs, ys);
}

}  // namespace nocturne
