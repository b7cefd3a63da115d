// Sines and cosines by the fdlibm kernels: the angle's whole quarter turns
// are split off in three exact parts and the rest goes through the sine and
// cosine polynomials. The loops are plain, for the compiler to vectorise; no
// step branches, and the quarter turns come from the bits of a double, so
// every lane does the same operations as a single column would.
#include "gfx/warp_swirl.h"

#include <bit>
#include <cmath>

#include "gfx/cpu_features.h"

namespace nocturne::warp {

namespace {

// Quarter turns split off, from the fdlibm constants: each part's product with a
// whole number of quarter turns below 2^17 is exact.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;

constexpr double kSineCoefficients[6] = {-1.66666666666666324348e-01, 8.33333333332248946124e-03,
                                         -1.98412698298579493134e-04, 2.75573137070700676789e-06,
                                         -2.50507602534068634195e-08, 1.58969099521155010221e-10};
constexpr double kCosineCoefficients[6] = {4.16666666666666019037e-02, -1.38888888888741095749e-03,
                                           2.48015872894767294178e-05, -2.75573143513906633035e-07,
                                           2.08757232129817482790e-09, -1.13596475577881948265e-11};

// c[0] + z * (c[1] + z * (... + z * c[5])), without fused multiply-adds.
inline double Polynomial(double z, const double (&c)[6]) {
  double v = c[5];
  for (int i = 4; i >= 0; --i) v = c[i] + z * v;
  return v;
}

[[gnu::always_inline]] inline void SwirlRowPlain(double cx, double fy, double turn, int32_t count, double* sines,
                                                 double* cosines) {
  for (int32_t x = 0; x < count; ++x) {
    const double fx = x - cx;
    const double whole = std::sqrt(fx * fx + fy * fy) * turn;
    // Larger angles are put right by the caller; this keeps the conversions below defined.
    const double angle = std::fabs(whole) < kPolynomialAngle ? whole : 0;
    // Adding 1.5 * 2^52 rounds to a whole number of quarter turns, which the low bits then hold.
    const double shifted = angle * kTwoOverPi + 0x1.8p52;
    const double k = shifted - 0x1.8p52;
    const double y = ((angle - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double z = y * y;
    const double s = y + y * z * Polynomial(z, kSineCoefficients);
    const double c = 1 - 0.5 * z + z * z * Polynomial(z, kCosineCoefficients);
    const uint64_t quarter = std::bit_cast<uint64_t>(shifted);
    const double sine = (quarter & 1) ? c : s, cosine = (quarter & 1) ? s : c;
    sines[x] = (quarter & 2) ? -sine : sine;
    cosines[x] = ((quarter + 1) & 2) ? -cosine : cosine;
  }
}

[[gnu::always_inline]] inline void TwistPointsPlain(double cx, double cy, double fy, int32_t count, const double* sines,
                                                    const double* cosines, double* xs, double* ys) {
  for (int32_t x = 0; x < count; ++x) {
    const double fx = x - cx;
    xs[x] = cx + fx * sines[x] - fy * cosines[x];
    ys[x] = cy + fy * sines[x] + fx * cosines[x];
  }
}

}  // namespace

void SwirlRow(double cx, double fy, double turn, int32_t count, double* sines, double* cosines) {
  cpu::RunVectorised([](double cx, double fy, double turn, int32_t count, double* sines,
                        double* cosines) { SwirlRowPlain(cx, fy, turn, count, sines, cosines); },
                     cx, fy, turn, count, sines, cosines);
}

void TwistPoints(double cx, double cy, double fy, int32_t count, const double* sines, const double* cosines, double* xs,
                 double* ys) {
  cpu::RunVectorised([](double cx, double cy, double fy, int32_t count, const double* sines, const double* cosines,
                        double* xs, double* ys) { TwistPointsPlain(cx, cy, fy, count, sines, cosines, xs, ys); },
                     cx, cy, fy, count, sines, cosines, xs, ys);
}

}  // namespace nocturne::warp
