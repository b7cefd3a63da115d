// Swirl and fish-eye: every destination pixel samples the source at a real
// point, from the four pixels around the nearest one.
//
// The points of a row are worked out together so they run on vector
// instructions, and mirror images share what they can. The four-pixel mix
// runs in single precision, eight points at a time where the processor has
// gathered loads (warp_octets), else four at a time on SSE2 (warp_quads); a
// point it leaves, one of a channel sum too near a rounding edge for that,
// goes to the double mix, which uses the plain computation's operations in
// its order.
// The swirl's sines and cosines come from a polynomial instead of the library
// (warp_swirl);
// a pixel whose point or channel sum lies so near a rounding edge that the
// polynomial's tiny error could tip it is worked out again the plain way, so
// every byte is the one the plain computation gives.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "gfx/cache_line_vector.h"
#include "gfx/cpu_features.h"
#include "gfx/filters.h"
#include "gfx/warp_gather.h"
#include "gfx/warp_swirl.h"

namespace nocturne {

namespace {

// An index brought into 0 .. size - 1 by wrapping around.
int64_t Wrap(int64_t i, int64_t size) {
  if (i < 0) return size - 1 - ((-i) % size);
  if (i > size - 1) return i % size;
  return i;
}

// Rounds half to even, as nearbyint does in the default rounding mode; |v| stays below 2^62.
int64_t RoundToEven(double v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }

// The plain computation of one sample.
class TWarpSampler {
 public:
  explicit TWarpSampler(const TFastDIB& source) : Source(source), W(source.Width()), H(source.RowCount()) {}

  PixelTriple At(double sx, double sy) const {
    // Far-off points (a fish-eye at its rim) are pulled in before rounding; wrapping makes them land anyway.
    if (!std::isfinite(sx)) sx = 0;
    if (!std::isfinite(sy)) sy = 0;
    sx = std::clamp(sx, -1e9, 1e9);
    sy = std::clamp(sy, -1e9, 1e9);
    int64_t ix = RoundToEven(sx), iy = RoundToEven(sy);
    double wx0, wx1, wy0, wy1;
    if (sy >= 0) {
      wy1 = sy - double(iy), wy0 = 1 - wy1;
    } else {
      wy0 = double(iy) - sy, wy1 = 1 - wy0;
    }
    if (sx >= 0) {
      wx1 = sx - double(ix), wx0 = 1 - wx1;
    } else {
      wx0 = double(ix) - sx, wx1 = 1 - wx0;
    }
    ix = Wrap(ix, W);
    iy = Wrap(iy, H);
    const int64_t x1 = ix + 1 >= W ? W - ix - 1 : ix + 1;
    const int64_t y1 = iy + 1 >= H ? H - iy - 1 : iy + 1;
    const PixelTriple* r0 = Source.Row24(int32_t(iy));
    const PixelTriple* r1 = Source.Row24(int32_t(y1));
    const PixelTriple p00 = r0[ix], p10 = r0[x1], p01 = r1[ix], p11 = r1[x1];
    const double w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
    // The weights can leave 0..1 near a rounding edge; the sum is kept to a byte's range.
    auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
      return uint8_t(std::clamp(std::nearbyint(a * w00 + b * w10 + c * w01 + d * w11), 0.0, 255.0));
    };
    return {mix(p00.Blue, p10.Blue, p01.Blue, p11.Blue), mix(p00.Green, p10.Green, p01.Green, p11.Green),
            mix(p00.Red, p10.Red, p01.Red, p11.Red)};
  }

 private:
  const TFastDIB& Source;
  int64_t W, H;
};

using TQuad = double __attribute__((vector_size(32)));

using warp::kMargin;
using warp::kPolynomialAngle;

// Samples points one at a time, the plain computation's operations in its
// order, in a loop the compiler may vectorise. The points may be near ones:
// any pixel whose result they might not decide is left for the caller, its index added to `undecided`.
[[gnu::always_inline]] inline void SampleRowGuardedPlain(const TFastDIB& source, const double* xs, const double* ys,
                                                         int32_t count, PixelTriple* out,
                                                         std::vector<int32_t>& undecided) {
  const int64_t w = source.Width(), h = source.RowCount();
  const uint8_t* const* rows = source.Rows();
  for (int32_t i = 0; i < count; ++i) {
    const double sx = xs[i], sy = ys[i];
    if (!(std::fabs(sx) < 1e8 && std::fabs(sy) < 1e8)) {
      undecided.push_back(i);
      continue;
    }
    int64_t ix = RoundToEven(sx), iy = RoundToEven(sy);
    const double fx = sx - double(ix), fy = sy - double(iy);
    // Near a half the nearest pixel may differ; near 0 the weights are taken the other way round.
    if (std::fabs(fx) > 0.5 - kMargin || std::fabs(fy) > 0.5 - kMargin || std::fabs(sx) < kMargin ||
        std::fabs(sy) < kMargin) {
      undecided.push_back(i);
      continue;
    }
    double wx0, wx1, wy0, wy1;
    if (sy >= 0) {
      wy1 = fy, wy0 = 1 - wy1;
    } else {
      wy0 = -fy, wy1 = 1 - wy0;
    }
    if (sx >= 0) {
      wx1 = fx, wx0 = 1 - wx1;
    } else {
      wx0 = -fx, wx1 = 1 - wx0;
    }
    if (ix < 0 || ix >= w) ix = Wrap(ix, w);
    if (iy < 0 || iy >= h) iy = Wrap(iy, h);
    const int64_t x1 = ix + 1 >= w ? w - ix - 1 : ix + 1;
    const int64_t y1 = iy + 1 >= h ? h - iy - 1 : iy + 1;
    const uint8_t* p00 = rows[iy] + ix * 3;
    const uint8_t* p10 = rows[iy] + x1 * 3;
    const uint8_t* p01 = rows[y1] + ix * 3;
    const uint8_t* p11 = rows[y1] + x1 * 3;
    const double w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
    const TQuad a = {double(p00[0]), double(p00[1]), double(p00[2]), 0};
    const TQuad b = {double(p10[0]), double(p10[1]), double(p10[2]), 0};
    const TQuad c = {double(p01[0]), double(p01[1]), double(p01[2]), 0};
    const TQuad d = {double(p11[0]), double(p11[1]), double(p11[2]), 0};
    TQuad sum = a * w00 + b * w10 + c * w01 + d * w11;
    const TQuad zero = {0, 0, 0, 0}, top = {255, 255, 255, 255}, big = {0x1p52, 0x1p52, 0x1p52, 0x1p52};
    sum = sum < zero ? zero : sum;
    sum = sum > top ? top : sum;
    // Adding and taking away 2^52 rounds a value of 0 .. 255 half to even, as nearbyint does.
    const TQuad rounded = (sum + big) - big;
    const TQuad off = sum - rounded;
    const TQuad edge = {0.5 - kMargin, 0.5 - kMargin, 0.5 - kMargin, 0.5 - kMargin};
    const auto near = (off > edge) | (off < -edge);
    if (near[0] | near[1] | near[2]) {
      undecided.push_back(i);
      continue;
    }
    out[i] = {uint8_t(rounded[0]), uint8_t(rounded[1]), uint8_t(rounded[2])};
  }
}

void SampleRowGuarded(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                      std::vector<int32_t>& undecided) {
  cpu::RunVectorised(
      [](const TFastDIB* source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
         std::vector<int32_t>* undecided) { SampleRowGuardedPlain(*source, xs, ys, count, out, *undecided); },
      &source, xs, ys, count, out, &undecided);
}

// Near points: eight (or, without AVX2 and FMA, four) at a time in single
// precision where that settles them; the rest, and those it leaves, one at a
// time with double mixes. Points neither settles are added to `undecided` for the plain computation.
class TNearSampler {
 public:
  explicit TNearSampler(const TFastDIB& source) : Source(source) {}

  void Sample(const double* xs, const double* ys, int32_t count, PixelTriple* out, std::vector<int32_t>& undecided) {
    Retry.clear();
    int32_t done = warp::SampleOctets(Source, xs, ys, count, out, Retry);
    if (done == 0 && !cpu::HasAvx2Fma()) done = warp::SampleQuads(Source, xs, ys, count, out, Retry);
    if (done == 0) return SampleRowGuarded(Source, xs, ys, count, out, undecided);
    for (int32_t i = done; i < count; ++i) Retry.push_back(i);
    const size_t n = Retry.size();
    if (n == 0) return;
    RetryXs.resize(n), RetryYs.resize(n), RetryOut.resize(n);
    for (size_t k = 0; k < n; ++k) RetryXs[k] = xs[size_t(Retry[k])], RetryYs[k] = ys[size_t(Retry[k])];
    Left.clear();
    SampleRowGuarded(Source, RetryXs.data(), RetryYs.data(), int32_t(n), RetryOut.data(), Left);
    // Both samplers add their indices in increasing order.
    size_t j = 0;
    for (size_t k = 0; k < n; ++k) {
      if (j < Left.size() && size_t(Left[j]) == k) {
        undecided.push_back(Retry[k]);
        ++j;
      } else {
        out[size_t(Retry[k])] = RetryOut[k];
      }
    }
  }

 private:
  const TFastDIB& Source;
  std::vector<int32_t> Retry, Left;
  TCacheLineVector<double> RetryXs, RetryYs;
  std::vector<PixelTriple> RetryOut;
};

bool Usable(const TFastDIB& source, const TFastDIB& destination) {
  return &source != &destination && source.BitCount() == 24 && destination.BitCount() == 24 &&
         source.Width() > 0 && source.RowCount() > 0;
}

// The offsets from the centre of the fish-eye's points for columns from .. to - 1
// of a row, as the plain computation gives them: 0 at the centre itself.
void FishEyeOffsets(double cx, double dy, double radius, int32_t from, int32_t to, double* across, double* down) {
  cpu::RunVectorised(
      [](double cx, double dy, double radius, int32_t from, int32_t to, double* across, double* down) {
  for (int32_t x = from; x < to; ++x) {
    const double dx = x - cx;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double bent = (1 / (1 - r / radius) - 1) * (radius / 2);
    across[x] = r == 0 ? 0 : dx * bent / r;
    down[x] = r == 0 ? 0 : dy * bent / r;
  }
      },
      cx, dy, radius, from, to, across, down);
}

}  // namespace

double ArcTan(double y, double x) {
  if (x == 0) return y > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  const double a = std::atan(y / x);
  return x < 0 ? a + std::numbers::pi : a;
}

void Twist(const TFastDIB& source, TFastDIB& destination, double amount) {
  if (!Usable(source, destination)) return;
  const TWarpSampler sampler(source);
  const int32_t width = destination.Width(), height = destination.RowCount();
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  // An amount of 0 would divide by zero: it leaves the quarter turn without swirl.
  const double turn = amount == 0 ? 0 : 1 / amount;
  auto plain = [&](int32_t x, int32_t y) {
    const double fx = x - cx, fy = y - cy;
    const double r = std::sqrt(fx * fx + fy * fy);
    if (r == 0) return sampler.At(cx, cy);
    // The point at angle ArcTan(fy, fx) - r / amount + pi / 2 and distance r is
    // (fx, fy) turned by pi / 2 - r / amount, whose cosine and sine are these.
    const double c = std::sin(r * turn), s = std::cos(r * turn);
    return sampler.At(cx + fx * c - fy * s, cy + fy * c + fx * s);
  };
  // The margins hold for points of pictures up to this size; beyond it every pixel takes the plain way.
  if (width > 65536 || height > 65536) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) destination.Row24(y)[x] = plain(x, y);
    return;
  }
  // Columns x and width - 1 - x, and rows y and height - 1 - y, lie at the
  // same distance from the centre and share their sines and cosines.
  const int32_t half = (width + 1) / 2, topRows = (height + 1) / 2;
  const size_t columns = static_cast<size_t>(width);
  TCacheLineVector<double> sines(columns), cosines(columns), xs(columns), ys(columns);
  std::vector<int32_t> undecided;
  TNearSampler near(source);
  for (int32_t y = 0; y < topRows; ++y) {
    const double fy = y - cy;
    warp::SwirlRow(cx, fy, turn, half, sines.data(), cosines.data());
    // Column 0 lies farthest from the centre: when its angle is small enough, all are.
    if (!(std::fabs(std::sqrt(cx * cx + fy * fy) * turn) < kPolynomialAngle))
      for (int32_t x = 0; x < half; ++x) {
        const double fx = x - cx;
        const double angle = std::sqrt(fx * fx + fy * fy) * turn;
        if (!(std::fabs(angle) < kPolynomialAngle))
          sines[size_t(x)] = std::sin(angle), cosines[size_t(x)] = std::cos(angle);
      }
    std::reverse_copy(sines.begin(), sines.begin() + (width - half), sines.begin() + half);
    std::reverse_copy(cosines.begin(), cosines.begin() + (width - half), cosines.begin() + half);
    // The middle row of an odd height is its own mirror.
    const int32_t rows[] = {y, height - 1 - y};
    for (const int32_t row : std::span(rows, rows[1] == y ? 1 : 2)) {
      warp::TwistPoints(cx, cy, row - cy, width, sines.data(), cosines.data(), xs.data(), ys.data());
      PixelTriple* out = destination.Row24(row);
      undecided.clear();
      near.Sample(xs.data(), ys.data(), width, out, undecided);
      for (const int32_t x : undecided) out[x] = plain(x, row);
    }
  }
}

void FishEye(const TFastDIB& source, TFastDIB& destination, double amount) {
  if (!Usable(source, destination)) return;
  const TWarpSampler sampler(source);
  const int32_t sw = source.Width(), sh = source.RowCount();
  const double cx = sw / 2.0, cy = sh / 2.0;
  const double radius = destination.Width() * amount;
  const int32_t width = destination.Width(), height = destination.RowCount();
  // Column sw - x lies as far left of the centre as x lies right of it, and row sh - y
  // as far above as y below: their offsets are the same numbers with the sign turned.
  const int32_t mirrorFrom = std::min(width, sw / 2 + 1), mirrorTo = std::min(width, sw + 1);
  TCacheLineVector<double> across(static_cast<size_t>(width)), down(static_cast<size_t>(width));
  TCacheLineVector<double> xs(static_cast<size_t>(width)), ys(static_cast<size_t>(width));
  std::vector<int32_t> undecided;
  TNearSampler near(source);
  auto sampleRow = [&](int32_t y, double sign) {
    for (int32_t x = 0; x < width; ++x) {
      xs[size_t(x)] = across[size_t(x)] + cx;
      ys[size_t(x)] = sign * down[size_t(x)] + cy;
    }
    PixelTriple* out = destination.Row24(y);
    undecided.clear();
    near.Sample(xs.data(), ys.data(), width, out, undecided);
    for (const int32_t x : undecided) out[x] = sampler.At(xs[size_t(x)], ys[size_t(x)]);
  };
  for (int32_t y = 0; y < height; ++y) {
    const int32_t mirror = sh - y;
    // Done already with the row it mirrors.
    if (mirror >= 0 && mirror < y) continue;
    const double dy = y - cy;
    FishEyeOffsets(cx, dy, radius, 0, mirrorFrom, across.data(), down.data());
    for (int32_t x = mirrorFrom; x < mirrorTo; ++x) {
      across[size_t(x)] = -across[size_t(sw - x)];
      down[size_t(x)] = down[size_t(sw - x)];
    }
    FishEyeOffsets(cx, dy, radius, mirrorTo, width, across.data(), down.data());
    sampleRow(y, 1);
    if (mirror > y && mirror < height) sampleRow(mirror, -1);
  }
}

}  // namespace nocturne
