#pragma once
// Four sample points split in doubles, shared by the AVX2 samplers (four and
// eight points a step): their nearest pixels, their fractions, the weight of
// the right (lower) neighbour and which points may be decided. Only for files
// built with the vector paths: the functions need AVX2.
#include <immintrin.h>

#include "gfx/warp_gather.h"

namespace nocturne::warp {

struct TQuadSplit {
  __m256d Rx, Ry;      // nearest pixel, as whole numbers
  __m256d Fx, Fy;      // s - round(s), exact
  __m256d Tx, Ty;      // the fraction, or 1 + the fraction left of (above) 0
  __m256d NegX, NegY;  // left of (above) 0: the plain weights come from the far side
  __m256d Ok;          // all ones where the point may be decided
};

// Points at `far` or beyond and not-numbers are parked at 0 so the loads stay
// inside, and are not Ok; neither are points near a half (the nearest pixel
// may differ) or near 0 (the weights may be taken the other way round).
__attribute__((target("avx2"))) inline TQuadSplit SplitQuad(const double* xs, const double* ys, double far) {
  const __m256d sign = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
  const __m256d edge = _mm256_set1_pd(0.5 - kMargin), margin = _mm256_set1_pd(kMargin), farOff = _mm256_set1_pd(far);
  __m256d sx = _mm256_loadu_pd(xs), sy = _mm256_loadu_pd(ys);
  const __m256d ax = _mm256_andnot_pd(sign, sx), ay = _mm256_andnot_pd(sign, sy);
  __m256d ok = _mm256_and_pd(_mm256_cmp_pd(ax, farOff, _CMP_LT_OQ), _mm256_cmp_pd(ay, farOff, _CMP_LT_OQ));
  sx = _mm256_and_pd(sx, ok), sy = _mm256_and_pd(sy, ok);
  const __m256d rx = _mm256_round_pd(sx, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d ry = _mm256_round_pd(sy, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d fx = _mm256_sub_pd(sx, rx), fy = _mm256_sub_pd(sy, ry);
  ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_andnot_pd(sign, fx), edge, _CMP_LE_OQ));
  ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_andnot_pd(sign, fy), edge, _CMP_LE_OQ));
  ok = _mm256_and_pd(ok, _mm256_cmp_pd(ax, margin, _CMP_GE_OQ));
  ok = _mm256_and_pd(ok, _mm256_cmp_pd(ay, margin, _CMP_GE_OQ));
  // Left of or above 0 the plain weights are w0 = -f and w1 = 1 + f.
  const __m256d negX = _mm256_cmp_pd(sx, zero, _CMP_LT_OQ), negY = _mm256_cmp_pd(sy, zero, _CMP_LT_OQ);
  return {rx,   ry,   fx, fy, _mm256_add_pd(fx, _mm256_and_pd(negX, one)), _mm256_add_pd(fy, _mm256_and_pd(negY, one)),
          negX, negY, ok};
}

}  // namespace nocturne::warp
