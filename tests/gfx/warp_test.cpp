// Twist and FishEye against the plain per-pixel computation: the fast paths
// share sines between mirrored pixels, use a polynomial for them and mix the
// channels together, and must still give every byte the plain way gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "gfx/cpu_features.h"
#include "gfx/filters.h"
#include "gfx/warp_gather.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

int64_t PlainWrap(int64_t i, int64_t size) {
  if (i < 0) return size - 1 - ((-i) % size);
  if (i > size - 1) return i % size;
  return i;
}

// The channel sums (blue, green, red) of the plain sample before rounding.
std::array<double, 3> PlainSums(const TFastDIB& source, double sx, double sy) {
  const int64_t w = source.Width(), h = source.RowCount();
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
  ix = PlainWrap(ix, w);
  iy = PlainWrap(iy, h);
  const int64_t x1 = ix + 1 >= w ? w - ix - 1 : ix + 1;
  const int64_t y1 = iy + 1 >= h ? h - iy - 1 : iy + 1;
  const PixelTriple p00 = source.Row24(int32_t(iy))[ix], p10 = source.Row24(int32_t(iy))[x1];
  const PixelTriple p01 = source.Row24(int32_t(y1))[ix], p11 = source.Row24(int32_t(y1))[x1];
  const double w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
  auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return a * w00 + b * w10 + c * w01 + d * w11; };
  return {mix(p00.Blue, p10.Blue, p01.Blue, p11.Blue), mix(p00.Green, p10.Green, p01.Green, p11.Green),
          mix(p00.Red, p10.Red, p01.Red, p11.Red)};
}

PixelTriple PlainSample(const TFastDIB& source, double sx, double sy) {
  const std::array<double, 3> sums = PlainSums(source, sx, sy);
  auto round = [](double sum) { return uint8_t(std::clamp(std::nearbyint(sum), 0.0, 255.0)); };
  return {round(sums[0]), round(sums[1]), round(sums[2])};
}

void PlainTwist(const TFastDIB& source, TFastDIB& destination, double amount) {
  const double cx = (destination.Width() - 1) / 2.0, cy = (destination.RowCount() - 1) / 2.0;
  const double turn = amount == 0 ? 0 : 1 / amount;
  for (int32_t y = 0; y < destination.RowCount(); ++y)
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const double fx = x - cx, fy = y - cy;
      const double r = std::sqrt(fx * fx + fy * fy);
      if (r == 0) {
        destination.Row24(y)[x] = PlainSample(source, cx, cy);
        continue;
      }
      const double c = std::sin(r * turn), s = std::cos(r * turn);
      destination.Row24(y)[x] = PlainSample(source, cx + fx * c - fy * s, cy + fy * c + fx * s);
    }
}

void PlainFishEye(const TFastDIB& source, TFastDIB& destination, double amount) {
  const double cx = source.Width() / 2.0, cy = source.RowCount() / 2.0;
  const double radius = destination.Width() * amount;
  for (int32_t y = 0; y < destination.RowCount(); ++y)
    for (int32_t x = 0; x < destination.Width(); ++x) {
      const double dx = x - cx, dy = y - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r == 0) {
        destination.Row24(y)[x] = PlainSample(source, cx, cy);
        continue;
      }
      const double bent = (1 / (1 - r / radius) - 1) * (radius / 2);
      destination.Row24(y)[x] = PlainSample(source, dx * bent / r + cx, dy * bent / r + cy);
    }
}

struct TSize {
  int32_t Width, Height;
};

// Destination sizes are the source's unless given: FishEye's centre comes from the source, its radius from the destination.
const TSize kSizes[] = {{1, 1}, {2, 1}, {1, 6}, {7, 5}, {8, 8}, {33, 20}, {20, 33}, {64, 48}};

TEST(Warps, TwistMatchesThePlainComputation) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double amounts[] = {0, 1, -1, 0.3, 2.5, 7, -13.25, 40, 300, 1e-7, 1e9, nan, inf};
  for (const TSize& size : kSizes)
    for (const double amount : amounts) {
      TFastDIB source, fast, plain;
      test::Noise(source, size.Width, size.Height, uint32_t(size.Width * 97 + size.Height));
      fast.SetSize(size.Width, -size.Height, 24);
      plain.SetSize(size.Width, -size.Height, 24);
      Twist(source, fast, amount);
      PlainTwist(source, plain, amount);
      ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
          << size.Width << "x" << size.Height << " amount " << amount;
    }
}

TEST(Warps, TwistMatchesThePlainComputationOnALargerPictureAndOtherSizes) {
  struct TCase {
    TSize Source, Destination;
    double Amount;
  };
  const TCase cases[] = {
      {{320, 200}, {320, 200}, 300}, {{320, 200}, {320, 200}, 12.5}, {{100, 80}, {130, 61}, 20},
      {{100, 80}, {41, 90}, -6},
  };
  for (const TCase& c : cases) {
    TFastDIB source, fast, plain;
    test::Noise(source, c.Source.Width, c.Source.Height, 11);
    fast.SetSize(c.Destination.Width, c.Destination.Height, 24);
    plain.SetSize(c.Destination.Width, c.Destination.Height, 24);
    Twist(source, fast, c.Amount);
    PlainTwist(source, plain, c.Amount);
    ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
        << c.Destination.Width << "x" << c.Destination.Height << " amount " << c.Amount;
  }
}

TEST(Warps, FishEyeMatchesThePlainComputation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double amounts[] = {0, 1, -1, 0.5, 0.05, 3, -std::sqrt(2.0), 1e12, nan};
  const TSize destinations[] = {{0, 0}, {5, 9}, {40, 30}};
  for (const TSize& size : kSizes)
    for (const TSize& other : destinations)
      for (const double amount : amounts) {
        const TSize to = other.Width == 0 ? size : other;
        TFastDIB source, fast, plain;
        test::Noise(source, size.Width, size.Height, uint32_t(size.Height * 89 + size.Width));
        fast.SetSize(to.Width, -to.Height, 24);
        plain.SetSize(to.Width, -to.Height, 24);
        FishEye(source, fast, amount);
        PlainFishEye(source, plain, amount);
        ASSERT_EQ(test::PixelBytes(fast), test::PixelBytes(plain))
            << size.Width << "x" << size.Height << " into " << to.Width << "x" << to.Height << " amount " << amount;
      }
}

bool SameTriple(const PixelTriple& a, const PixelTriple& b) {
  return a.Blue == b.Blue && a.Green == b.Green && a.Red == b.Red;
}

// The single-precision samplers: eight points a step where this processor and
// NS_CPU allow AVX2 and FMA, four a step on SSE2 everywhere.
struct TSampler {
  const char* Name;
  int32_t (*Sample)(const TFastDIB&, const double*, const double*, int32_t, PixelTriple*, std::vector<int32_t>&);
  bool Runs;
};

std::vector<TSampler> Samplers() {
  return {{"octets", warp::SampleOctets, cpu::HasAvx2Fma()}, {"quads", warp::SampleQuads, true}};
}

// Runs a single-precision sampler over the points and checks every point it
// settles against the plain sample; returns which points it settled.
std::vector<bool> CheckSampler(const TSampler& sampler, const TFastDIB& source,
                               const std::vector<std::pair<double, double>>& points, const std::string& what) {
  std::vector<double> xs, ys;
  for (const auto& [x, y] : points) xs.push_back(x), ys.push_back(y);
  std::vector<PixelTriple> out(points.size());
  std::vector<int32_t> undecided;
  const int32_t covered = sampler.Sample(source, xs.data(), ys.data(), int32_t(points.size()), out.data(), undecided);
  std::vector<bool> settled(points.size(), false);
  for (int32_t i = 0; i < covered; ++i) settled[size_t(i)] = true;
  for (const int32_t i : undecided) settled[size_t(i)] = false;
  for (size_t i = 0; i < points.size(); ++i)
    if (settled[i]) {
      EXPECT_TRUE(SameTriple(out[i], PlainSample(source, xs[i], ys[i])))
          << sampler.Name << ", " << what << ": point " << xs[i] << ", " << ys[i];
    }
  return settled;
}

// Points on the wrap edges, on the surface's last pixel (no row padding after
// it when the width is a multiple of four), near halves and near zero, on
// tiny surfaces: each gets the plain bytes or is left to the caller.
TEST(Warps, SamplesOnTinySurfacesMatchThePlainOneOrAreLeftToTheCaller) {
  for (const TSampler& sampler : Samplers()) {
    if (!sampler.Runs) continue;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const TSize sizes[] = {{1, 1}, {4, 3}, {5, 2}, {8, 1}, {3, 7}};
    for (const TSize& size : sizes) {
      const double w = size.Width, h = size.Height;
      const std::vector<std::pair<double, double>> points = {
          {0.25, 0.25},         {w - 1, h - 1},        {w - 1.2, h - 0.9},    {w - 0.7, h - 1.4},
          {-0.3, -0.2},         {-1, -1},              {-w, -h},              {-w - 0.4, -3 * h + 0.1},
          {w, h},               {w + 0.3, h - 0.3},    {5 * w + 0.2, 7 * h},  {-1e7 - 0.25, 9.9e7 + 0.25},
          {0.5, 1.5},           {2.5 - 1e-9, 0.1},     {1e-9, -1e-9},         {-0.0, 0.0},
          {nan, 1},             {1, inf},              {-inf, nan},           {1e8, 1e8},
          {w / 3, h / 7},       {w * 0.61, -h * 0.37}, {-w * 2.2, h * 1.9},   {0.49999999, 0.50000001},
          {w - 0.5, h - 0.5},   {w - 1.5, 0.75},       {w - 0.6, h - 0.6},   {3.3, 2.2},
      };
      TFastDIB source;
      test::Noise(source, size.Width, size.Height, uint32_t(size.Width * 13 + size.Height));
      const std::vector<bool> settled =
          CheckSampler(sampler, source, points, std::to_string(size.Width) + "x" + std::to_string(size.Height));
      // Far-off points and not-numbers are never settled here.
      for (size_t i = 16; i < 20; ++i) EXPECT_FALSE(settled[i]) << "point " << i;
    }
  }
}

// Channel sums a hair either side of a rounding edge: between a black and a
// white corner the sum is 255 * t, so t = (k + 0.5) / 255 + d lands d * 255 off
// the edge after k. Points near the halves and 0 of either axis, on the wrap
// edges, far off and not numbers join them.
TEST(Warps, SinglePrecisionSamplesMatchThePlainOneOrAreLeftToTheCaller) {
  for (const TSampler& sampler : Samplers()) {
    if (!sampler.Runs) continue;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    TFastDIB source;
    test::Noise(source, 9, 5, 7);
    // Column 2 black, column 3 white, on every row: the x mix alone decides the channels.
    for (int32_t y = 0; y < 5; ++y) source.Row24(y)[2] = {0, 0, 0}, source.Row24(y)[3] = {255, 255, 255};
    std::vector<std::pair<double, double>> points;
    // A float fraction is off by up to 2^-24, moving the sum by up to 255 * 2^-24: about 1.5e-5.
    std::vector<double> offsets = {0, 1e-7, -1e-7, 1e-4, -1e-4, 2e-4, -2e-4, 5e-4, -5e-4, 2e-3};
    for (int j = 1; j <= 16; ++j) offsets.push_back(j * 1e-6), offsets.push_back(-j * 1e-6);
    for (const int k : {0, 3, 64, 127, 128, 171, 200, 233, 254})
      for (const double d : offsets) {
        const double t = (k + 0.5 + d) / 255;
        // Right of 0 the weight t goes to the right neighbour; left of 0 (wrapped) the fraction 1 + fx does.
        points.push_back({2 + t, 1.0});
        points.push_back({2 + t - 9, 1.0});
        points.push_back({2 + t, 1.0 - 5 * 3});
      }
    const std::vector<std::pair<double, double>> edges = {
        {0.5, 1.25},        {1.5 - 1e-7, 1.25}, {1.5 + 1e-7, 1.25}, {3.3, 2.5},         {3.3, 2.5 + 1e-6},
        {1e-7, 1.3},        {-1e-7, 1.3},       {1.3, -0.0},        {-0.4, -0.6},       {-1, -1},
        {-9, -5},           {8.7, 4.6},         {9, 5},             {17.2, 11.1},       {0x1p22 - 0.75, 1.25},
        {0x1p22 + 0.25, 1.25}, {-0x1p22 + 0.25, 2.2}, {3e9, 1.5}, {nan, 1},           {1, inf},
        {-inf, nan},        {1e300, -1e300},    {4.1, 3.2},         {6.75, 0.6},
    };
    points.insert(points.end(), edges.begin(), edges.end());
    while (points.size() % 16 != 0) points.push_back({1.25, 1.25});
    const std::vector<bool> settled = CheckSampler(sampler, source, points, "edges");
    // Far-off points and not-numbers are never settled here.
    for (size_t i = 0; i < points.size(); ++i) {
      if (!(std::fabs(points[i].first) < 0x1p22 && std::fabs(points[i].second) < 0x1p22)) {
        EXPECT_FALSE(settled[i]) << "point " << points[i].first << ", " << points[i].second;
      }
    }
  }
}

// Runs of points across the wrap edges: every column (then every row) from
// minus the picture size to one before twice the size, the last column and
// the last two rows among them, and the same runs shifted so that the
// vectors' ends fall elsewhere.
TEST(Warps, PointRunsAcrossTheWrapEdgesMatchThePlainOne) {
  for (const TSampler& sampler : Samplers()) {
    if (!sampler.Runs) continue;
    const TSize sizes[] = {{1, 1}, {9, 5}, {4, 3}, {16, 16}};
    for (const TSize& size : sizes) {
      TFastDIB source;
      test::Noise(source, size.Width, size.Height, uint32_t(size.Width * 5 + size.Height));
      for (const int shift : {0, 7}) {
        std::vector<std::pair<double, double>> points(size_t(shift), {0.25, 0.25});
        for (int32_t x = -size.Width; x < 2 * size.Width; ++x) points.push_back({x + 0.25, size.Height * 0.5});
        for (int32_t y = -size.Height; y < 2 * size.Height; ++y) points.push_back({size.Width * 0.5, y - 0.25});
        while (points.size() % 16 != 0) points.push_back({0.25, 0.25});
        CheckSampler(sampler, source, points, std::to_string(size.Width) + "x" + std::to_string(size.Height));
      }
    }
  }
}

// Points whose plain channel sums lie within a few float errors of a rounding
// edge, picked from many random ones: mixes with weights beyond 0 .. 1 and
// large corner differences, where the single-precision error is largest. The
// wider band also holds sums just outside each sampler's margin, which it decides.
TEST(Warps, SinglePrecisionSamplesNearRoundingEdgesMatchThePlainOne) {
  for (const TSampler& sampler : Samplers()) {
    if (!sampler.Runs) continue;
    TFastDIB source;
    test::Noise(source, 23, 11, 5);
    // Stark corners make large row differences.
    for (int32_t y = 0; y < 11; y += 2)
      for (int32_t x = 0; x < 23; x += 3) source.Row24(y)[x] = {255, 0, 255};
    for (const double band : {1e-3, 3e-3}) {
      TRandom random(99);
      std::vector<std::pair<double, double>> points;
      for (int i = 0; i < 400000 && points.size() < 4000; ++i) {
        const double x = random.Random(1 << 30) / double(1 << 30) * 80 - 30;
        const double y = random.Random(1 << 30) / double(1 << 30) * 40 - 15;
        for (const double sum : PlainSums(source, x, y)) {
          const double off = sum - std::floor(sum);
          if (std::fabs(off - 0.5) < band && sum > 0 && sum < 255) {
            points.push_back({x, y});
            break;
          }
        }
      }
      while (points.size() % 16 != 0) points.push_back({1.25, 1.25});
      CheckSampler(sampler, source, points, "near edges, within " + std::to_string(band));
    }
  }
}

// Random points over and around pictures of several widths, the last pixel
// among them where no row padding follows it.
TEST(Warps, SinglePrecisionSamplesOfRandomPointsMatchThePlainOne) {
  for (const TSampler& sampler : Samplers()) {
    if (!sampler.Runs) continue;
    const TSize sizes[] = {{1, 1}, {4, 3}, {5, 2}, {31, 17}, {64, 48}};
    for (const TSize& size : sizes) {
      TFastDIB source;
      test::Noise(source, size.Width, size.Height, uint32_t(size.Width * 31 + size.Height));
      TRandom random(uint32_t(size.Width + 1000 * size.Height));
      std::vector<std::pair<double, double>> points;
      for (int i = 0; i < 4000; ++i) {
        // Spread over three picture widths either side, with fractions at every scale.
        const double x = (random.Random(1 << 30) / double(1 << 30) * 6 - 3) * size.Width;
        const double y = (random.Random(1 << 30) / double(1 << 30) * 6 - 3) * size.Height;
        points.push_back({x, y});
      }
      points.push_back({size.Width - 0.75, size.Height - 0.75});
      while (points.size() % 16 != 0) points.push_back({size.Width - 1.2, size.Height - 1.1});
      const std::vector<bool> settled =
          CheckSampler(sampler, source, points, std::to_string(size.Width) + "x" + std::to_string(size.Height));
      // Ordinary points are settled by the fast path, or the checks above would prove little.
      EXPECT_NE(std::count(settled.begin(), settled.end(), true), 0);
    }
  }
}

}  // namespace
}  // namespace nocturne
