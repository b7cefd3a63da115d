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

// Everything a row loop needs is held in locals: stores through the byte
// pointers could otherwise alias the tables and make the compiler reload them
// for every pixel.
template <int B>
void Stretch(const TFastDIB& source, TFastDIB& destination, const std::vector<int32_t>& xs,
             const std::vector<int32_t>& ys) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  const int32_t width = destination.Width(), height = destination.RowCount();
  const uint8_t* const* sourceRows = source.Rows();
  uint8_t* const* destinationRows = destination.Rows();
  // The columns that find a source pixel are the same in every row: their
  // source offsets, in runs of neighbours.
  std::vector<int32_t> offsets(static_cast<size_t>(width));
  struct TRun {
    int32_t First, End;
  };
  std::vector<TRun> runs;
  for (int32_t x = 0; x < width; ++x) {
    const int64_t sx = int64_t(x) + xs[size_t(x)];
    if (sx < 0 || sx >= sw) continue;
    offsets[size_t(x)] = int32_t(sx * B);
    if (!runs.empty() && runs.back().End == x)
      ++runs.back().End;
    else
      runs.push_back({x, x + 1});
  }
  const int32_t* offset = offsets.data();
  for (int32_t y = 0; y < height; ++y) {
    const int64_t sy = int64_t(y) + ys[size_t(y)];
    if (sy < 0 || sy >= sh) continue;
    const uint8_t* in = sourceRows[sy];
    uint8_t* out = destinationRows[y];
    for (const TRun& run : runs)
      for (int32_t x = run.First; x < run.End; ++x) std::memcpy(out + x * B, in + offset[x], B);
  }
}

template <int B>
void Shear(const TFastDIB& source, TFastDIB& destination, const std::vector<int32_t>& xs,
           const std::vector<int32_t>& ys) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  const int32_t width = destination.Width(), height = destination.RowCount();
  const uint8_t* const* sourceRows = source.Rows();
  uint8_t* const* destinationRows = destination.Rows();
  const int32_t* columnShift = xs.data();
  // Neighbouring columns can read rows far apart, so a whole destination row
  // touches a cache line in hundreds of source rows and evicts it before the
  // next row could use the rest. Narrow strips, top to bottom, keep the
  // source lines a strip reads in the cache while it uses them.
  constexpr int32_t kStrip = 32;
  for (int32_t stripStart = 0; stripStart < width; stripStart += kStrip) {
    const int32_t stripEnd = std::min(width, stripStart + kStrip);
    for (int32_t y = 0; y < height; ++y) {
      // Row y moves sideways by one amount: the columns that stay inside the
      // source are one range.
      const int64_t shift = ys[size_t(y)];
      const int32_t first = int32_t(std::clamp<int64_t>(-shift, stripStart, stripEnd));
      const int32_t end = int32_t(std::clamp<int64_t>(sw - shift, first, stripEnd));
      uint8_t* out = destinationRows[y];
      for (int32_t x = first; x < end; ++x) {
        const int64_t sy = int64_t(y) + columnShift[x];
        if (sy >= 0 && sy < sh) std::memcpy(out + x * B, sourceRows[sy] + (x + shift) * B, B);
      }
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
