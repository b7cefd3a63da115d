// Sines and cosines by the fdlibm kernels: the angle's whole quarter turns
// are split off in three exact parts and the rest goes through the sine and
// cosine polynomials. The plain loop and the four-column one use the same
// operations in the same order; the eight-column one fuses multiply-adds,
// which moves a value by a few units in the last place at most.
#include "gfx/warp_swirl.h"

#include <cmath>

#include "gfx/cpu_features.h"
#include "gfx/vector_intrinsics.h"

#define NS_AVX512 __attribute__((target("avx512f,fma")))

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

// SwirlRow for the columns from .. count - 1.
void SwirlRowPlain(double cx, double fy, double turn, int32_t from, int32_t count, double* sines, double* cosines) {
  for (int32_t x = from; x < count; ++x) {
    const double fx = x - cx;
    const double whole = std::sqrt(fx * fx + fy * fy) * turn;
    // Larger angles are put right by the caller; this keeps the conversions below defined.
    const double angle = std::fabs(whole) < kPolynomialAngle ? whole : 0;
    const double k = (angle * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
    const double y = ((angle - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double z = y * y;
    const double s = y + y * z * Polynomial(z, kSineCoefficients);
    const double c = 1 - 0.5 * z + z * z * Polynomial(z, kCosineCoefficients);
    const int32_t quarter = int32_t(int64_t(k) & 3);
    const double sine = (quarter & 1) ? c : s, cosine = (quarter & 1) ? s : c;
    sines[x] = (quarter & 2) ? -sine : sine;
    cosines[x] = ((quarter + 1) & 2) ? -cosine : cosine;
  }
}

__attribute__((target("avx2"))) inline __m256d Polynomial(__m256d z, const double (&c)[6]) {
  __m256d v = _mm256_set1_pd(c[5]);
  for (int i = 4; i >= 0; --i) v = _mm256_add_pd(_mm256_set1_pd(c[i]), _mm256_mul_pd(z, v));
  return v;
}

// The same operations in the same order, four columns at a time (no fused
// multiply-add, so the values are those of the plain loop).
__attribute__((target("avx2"))) void SwirlRowAvx2(double cx, double fy, double turn, int32_t count, double* sines,
                                                  double* cosines) {
  const __m256d sign = _mm256_set1_pd(-0.0), shifter = _mm256_set1_pd(0x1.8p52);
  const __m256d fy2 = _mm256_set1_pd(fy * fy), turns = _mm256_set1_pd(turn), limit = _mm256_set1_pd(kPolynomialAngle);
  const int32_t quads = count & ~3;
  for (int32_t x = 0; x < quads; x += 4) {
    const __m256d fx = _mm256_sub_pd(_mm256_setr_pd(x, x + 1, x + 2, x + 3), _mm256_set1_pd(cx));
    const __m256d whole = _mm256_mul_pd(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(fx, fx), fy2)), turns);
    const __m256d angle = _mm256_and_pd(whole, _mm256_cmp_pd(_mm256_andnot_pd(sign, whole), limit, _CMP_LT_OQ));
    const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(angle, _mm256_set1_pd(kTwoOverPi)), shifter);
    const __m256d k = _mm256_sub_pd(shifted, shifter);
    __m256d y = _mm256_sub_pd(angle, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPi1)));
    y = _mm256_sub_pd(y, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPi2)));
    y = _mm256_sub_pd(y, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPi3)));
    const __m256d z = _mm256_mul_pd(y, y);
    const __m256d sp = Polynomial(z, kSineCoefficients);
    const __m256d s = _mm256_add_pd(y, _mm256_mul_pd(_mm256_mul_pd(y, z), sp));
    const __m256d cp = Polynomial(z, kCosineCoefficients);
    const __m256d c = _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1), _mm256_mul_pd(_mm256_set1_pd(0.5), z)),
                                    _mm256_mul_pd(_mm256_mul_pd(z, z), cp));
    // The quarter turns are the low bits of the shifted value.
    const __m256i quarter = _mm256_castpd_si256(shifted);
    const __m256d odd = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(quarter, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1)));
    const __m256d sine = _mm256_blendv_pd(s, c, odd), cosine = _mm256_blendv_pd(c, s, odd);
    const __m256i two = _mm256_set1_epi64x(2);
    const __m256d sineSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(quarter, two), 62));
    const __m256d cosineSign = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(quarter, _mm256_set1_epi64x(1)), two), 62));
    _mm256_storeu_pd(sines + x, _mm256_xor_pd(sine, sineSign));
    _mm256_storeu_pd(cosines + x, _mm256_xor_pd(cosine, cosineSign));
  }
  SwirlRowPlain(cx, fy, turn, quads, count, sines, cosines);
}

// Eight columns at a time on 512-bit vectors, with fused multiply-adds.
NS_AVX512 inline __m512d FusedPolynomial(__m512d z, const double (&c)[6]) {
  __m512d v = _mm512_set1_pd(c[5]);
  for (int i = 4; i >= 0; --i) v = _mm512_fmadd_pd(z, v, _mm512_set1_pd(c[i]));
  return v;
}

NS_AVX512 void SwirlRowAvx512(double cx, double fy, double turn, int32_t count, double* sines, double* cosines) {
  const __m512d shifter = _mm512_set1_pd(0x1.8p52), fy2 = _mm512_set1_pd(fy * fy), turns = _mm512_set1_pd(turn);
  const __m512d limit = _mm512_set1_pd(kPolynomialAngle), step = _mm512_set1_pd(8);
  const __m512i one = _mm512_set1_epi64(1), two = _mm512_set1_epi64(2);
  __m512d fx = _mm512_sub_pd(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_pd(cx));
  const int32_t octets = count & ~7;
  for (int32_t x = 0; x < octets; x += 8, fx = _mm512_add_pd(fx, step)) {
    const __m512d whole = _mm512_mul_pd(_mm512_sqrt_pd(_mm512_fmadd_pd(fx, fx, fy2)), turns);
    const __m512d angle = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(_mm512_abs_pd(whole), limit, _CMP_LT_OQ), whole);
    const __m512d shifted = _mm512_fmadd_pd(angle, _mm512_set1_pd(kTwoOverPi), shifter);
    const __m512d k = _mm512_sub_pd(shifted, shifter);
    __m512d y = _mm512_fnmadd_pd(k, _mm512_set1_pd(kHalfPi1), angle);
    y = _mm512_fnmadd_pd(k, _mm512_set1_pd(kHalfPi2), y);
    y = _mm512_fnmadd_pd(k, _mm512_set1_pd(kHalfPi3), y);
    const __m512d z = _mm512_mul_pd(y, y);
    const __m512d s = _mm512_fmadd_pd(_mm512_mul_pd(y, z), FusedPolynomial(z, kSineCoefficients), y);
    const __m512d c = _mm512_fmadd_pd(_mm512_mul_pd(z, z), FusedPolynomial(z, kCosineCoefficients),
                                      _mm512_fnmadd_pd(_mm512_set1_pd(0.5), z, _mm512_set1_pd(1)));
    // The quarter turns are the low bits of the shifted value.
    const __m512i quarter = _mm512_castpd_si512(shifted);
    const __mmask8 odd = _mm512_test_epi64_mask(quarter, one);
    const __m512d sine = _mm512_mask_blend_pd(odd, s, c), cosine = _mm512_mask_blend_pd(odd, c, s);
    const __m512i sineSign = _mm512_slli_epi64(_mm512_and_si512(quarter, two), 62);
    const __m512i cosineSign = _mm512_slli_epi64(_mm512_and_si512(_mm512_add_epi64(quarter, one), two), 62);
    _mm512_storeu_pd(sines + x, _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(sine), sineSign)));
    _mm512_storeu_pd(cosines + x, _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(cosine), cosineSign)));
  }
  SwirlRowPlain(cx, fy, turn, octets, count, sines, cosines);
}

void TwistPointsPlain(double cx, double cy, double fy, int32_t from, int32_t count, const double* sines,
                      const double* cosines, double* xs, double* ys) {
  for (int32_t x = from; x < count; ++x) {
    const double fx = x - cx;
    xs[x] = cx + fx * sines[x] - fy * cosines[x];
    ys[x] = cy + fy * sines[x] + fx * cosines[x];
  }
}

NS_AVX512 void TwistPointsAvx512(double cx, double cy, double fy, int32_t count, const double* sines,
                                 const double* cosines, double* xs, double* ys) {
  const __m512d centreX = _mm512_set1_pd(cx), centreY = _mm512_set1_pd(cy), row = _mm512_set1_pd(fy);
  const __m512d step = _mm512_set1_pd(8);
  __m512d fx = _mm512_sub_pd(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7), centreX);
  const int32_t octets = count & ~7;
  for (int32_t x = 0; x < octets; x += 8, fx = _mm512_add_pd(fx, step)) {
    const __m512d s = _mm512_loadu_pd(sines + x), c = _mm512_loadu_pd(cosines + x);
    _mm512_storeu_pd(xs + x, _mm512_fnmadd_pd(row, c, _mm512_fmadd_pd(fx, s, centreX)));
    _mm512_storeu_pd(ys + x, _mm512_fmadd_pd(fx, c, _mm512_fmadd_pd(row, s, centreY)));
  }
  TwistPointsPlain(cx, cy, fy, octets, count, sines, cosines, xs, ys);
}

}  // namespace

void SwirlRow(double cx, double fy, double turn, int32_t count, double* sines, double* cosines) {
  if (cpu::HasAvx512Fma())
    SwirlRowAvx512(cx, fy, turn, count, sines, cosines);
  else if (cpu::HasAvx2())
    SwirlRowAvx2(cx, fy, turn, count, sines, cosines);
  else
    SwirlRowPlain(cx, fy, turn, 0, count, sines, cosines);
}

void TwistPoints(double cx, double cy, double fy, int32_t count, const double* sines, const double* cosines, double* xs,
                 double* ys) {
  if (cpu::HasAvx512Fma())
    TwistPointsAvx512(cx, cy, fy, count, sines, cosines, xs, ys);
  else
    TwistPointsPlain(cx, cy, fy, 0, count, sines, cosines, xs, ys);
}

}  // namespace nocturne::warp
