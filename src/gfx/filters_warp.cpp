// Swirl and fish-eye: every destination pixel samples the source at a real
// point, from the four pixels around the nearest one.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/filters.h"

namespace nocturne {

namespace {

// An index brought into 0 .. size - 1 by wrapping around.
int64_t Wrap(int64_t i, int64_t size) {
  if (i < 0) return size - 1 - ((-i) % size);
  if (i > size - 1) return i % size;
  return i;
}

class TWarpSampler {
 public:
  explicit TWarpSampler(const TFastDIB& source) : Source(source), W(source.Width()), H(source.RowCount()) {}

  PixelTriple At(double sx, double sy) const {
    // Far-off points (a fish-eye at its rim) are pulled in before rounding; wrapping makes them land anyway.
    if (!std::isfinite(sx)) sx = 0;
    if (!std::isfinite(sy)) sy = 0;
    sx = std::clamp(sx, -1e9, 1e9);
    sy = std::clamp(sy, -1e9, 1e9);
    int64_t ix = int64_t(std::nearbyint(sx)), iy = int64_t(std::nearbyint(sy));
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

bool Usable(const TFastDIB& source, const TFastDIB& destination) {
  return &source != &destination && source.BitCount() == 24 && destination.BitCount() == 24 &&
         source.Width() > 0 && source.RowCount() > 0;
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
  const double cx = (destination.Width() - 1) / 2.0, cy = (destination.RowCount() - 1) / 2.0;
  // An amount of 0 would divide by zero: it leaves the quarter turn without swirl.
  const double turn = amount == 0 ? 0 : 1 / amount;
  for (int32_t y = 0; y < destination.RowCount(); ++y) {
    PixelTriple* out = destination.Row24(y);
    const double fy = y - cy;
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const double fx = x - cx;
      const double r = std::sqrt(fx * fx + fy * fy);
      if (r == 0) {
        out[x] = sampler.At(cx, cy);
        continue;
      }
      // The point at angle ArcTan(fy, fx) - r / amount + pi / 2 and distance r is
      // (fx, fy) turned by pi / 2 - r / amount, whose cosine and sine are these.
      const double c = std::sin(r * turn), s = std::cos(r * turn);
      out[x] = sampler.At(cx + fx * c - fy * s, cy + fy * c + fx * s);
    }
  }
}

void FishEye(const TFastDIB& source, TFastDIB& destination, double amount) {
  if (!Usable(source, destination)) return;
  const TWarpSampler sampler(source);
  const double cx = source.Width() / 2.0, cy = source.RowCount() / 2.0;
  const double radius = destination.Width() * amount;
  for (int32_t y = 0; y < destination.RowCount(); ++y) {
    PixelTriple* out = destination.Row24(y);
    const double dy = y - cy;
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const double dx = x - cx;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r == 0) {
        out[x] = sampler.At(cx, cy);
        continue;
      }
      const double bent = (1 / (1 - r / radius) - 1) * (radius / 2);
      out[x] = sampler.At(dx * bent / r + cx, dy * bent / r + cy);
    }
  }
}

}  // namespace nocturne
