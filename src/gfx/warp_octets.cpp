// Eight points per step, mixed in single precision. The point is split in
// doubles into its nearest pixel and a fraction (exact), and only the
// fraction and the mix go to floats: the mix then differs from the plain
// double one by far less than a channel step, and every channel whose sum is
// too near a rounding edge for that difference leaves its point undecided.
//
// The error of the float mix: with t = tx, u = ty in -0.5 .. 1.5 and corner
// values 0 .. 255, t and u are off by at most 2^-24 as floats; each row value
// r = a + t (b - a) lies in -127.5 .. 382.5 and is off by at most
// e = 255 * 2^-24 + 2^-16 (one fused rounding); d = r1 - r0 (at most 510) by
// 2e + 2^-16; the sum r0 + u d (below 640) by 1.5 (2e + 2^-16) + 510 * 2^-24
// + e + 2^-15. In all below 2.1e-4. The plain double sum is within 1e-11 of
// the exact mix, and a point off by 1e-9 (the polynomial sines give far
// less) moves the mix by under 1e-6. Channel sums at least kFloatMargin, over
// twice that, from a rounding edge therefore round the same both ways.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "gfx/cpu_features.h"
#include "gfx/warp_gather.h"

namespace nocturne::warp {

namespace {

// Four sample points split in doubles: their nearest pixels, their fractions,
// the weight of the right (lower) neighbour and which points may be decided.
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

// Farther points are left to the double path: below this, pixel indices and the wrap arithmetic stay exact in floats.
constexpr double kFloatFar = 0x1p22;

// Indices (|i| < 2^22) brought into 0 .. size - 1 as the plain Wrap does: -1 lands on size - 2, -size on size - 1.
__attribute__((target("avx2,fma"))) inline __m256i WrapOctet(__m256i i, int32_t size, float inverse) {
  const __m256 a = _mm256_cvtepi32_ps(_mm256_abs_epi32(i));
  const __m256 sizeF = _mm256_set1_ps(float(size));
  // Whole numbers below 2^24 throughout, so the product and difference are exact; the quotient may be one off.
  __m256 m = _mm256_sub_ps(a, _mm256_mul_ps(_mm256_floor_ps(_mm256_mul_ps(a, _mm256_set1_ps(inverse))), sizeF));
  m = _mm256_blendv_ps(m, _mm256_add_ps(m, sizeF), _mm256_cmp_ps(m, _mm256_setzero_ps(), _CMP_LT_OQ));
  m = _mm256_blendv_ps(m, _mm256_sub_ps(m, sizeF), _mm256_cmp_ps(m, sizeF, _CMP_GE_OQ));
  const __m256i r = _mm256_cvttps_epi32(m);
  const __m256i sizeI = _mm256_set1_epi32(size);
  const __m256i negative = _mm256_cmpgt_epi32(_mm256_setzero_si256(), i);
  const __m256i over = _mm256_cmpgt_epi32(i, _mm256_sub_epi32(sizeI, _mm256_set1_epi32(1)));
  const __m256i wrapped =
      _mm256_blendv_epi8(r, _mm256_sub_epi32(_mm256_sub_epi32(sizeI, _mm256_set1_epi32(1)), r), negative);
  return _mm256_blendv_epi8(i, wrapped, _mm256_or_si256(negative, over));
}

// Channel k of eight pixels as floats: one byte shuffle moves it to the bottom of each lane, zeros above.
__attribute__((target("avx2,fma"))) inline __m256 Extract(__m256i pixels, int k) {
  const __m256i pick = _mm256_setr_epi8(k, -1, -1, -1, k + 4, -1, -1, -1, k + 8, -1, -1, -1, k + 12, -1, -1, -1,  //
                                        k, -1, -1, -1, k + 4, -1, -1, -1, k + 8, -1, -1, -1, k + 12, -1, -1, -1);
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(pixels, pick));
}

// Four points in doubles: their nearest pixels, their fractions as floats, and which may be decided.
struct TSplit {
  __m128i Ix, Iy;
  __m128 Tx, Ty;
  int Settled;
};

__attribute__((target("avx2,fma"))) inline TSplit Split(const double* xs, const double* ys) {
  const TQuadSplit split = SplitQuad(xs, ys, kFloatFar);
  return {_mm256_cvtpd_epi32(split.Rx), _mm256_cvtpd_epi32(split.Ry), _mm256_cvtpd_ps(split.Tx),
          _mm256_cvtpd_ps(split.Ty), _mm256_movemask_pd(split.Ok)};
}

// The source as the octets see it: 32-bit byte offsets from its first row.
using TSource = TGatherSource;

// Samples eight points into out[0 .. 7]; returns the lanes it settled, one bit each.
__attribute__((target("avx2,fma"), always_inline)) inline int SampleOctet(const TSource& source, const double* xs,
                                                                          const double* ys, PixelTriple* out) {
  const __m256i oneI = _mm256_set1_epi32(1);
  const TSplit low = Split(xs, ys), high = Split(xs + 4, ys + 4);
  int settled = low.Settled | (high.Settled << 4);
  __m256i x0 = _mm256_set_m128i(high.Ix, low.Ix), y0 = _mm256_set_m128i(high.Iy, low.Iy);
  const __m256 tx = _mm256_set_m128(high.Tx, low.Tx), ty = _mm256_set_m128(high.Ty, low.Ty);
  const __m256i wLast = _mm256_set1_epi32(source.Width - 1), hLast = _mm256_set1_epi32(source.Height - 1);
  const __m256i outside =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), x0), _mm256_cmpgt_epi32(x0, wLast)),
                      _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), y0), _mm256_cmpgt_epi32(y0, hLast)));
  if (!_mm256_testz_si256(outside, outside)) {
    x0 = WrapOctet(x0, source.Width, source.WidthInverse);
    y0 = WrapOctet(y0, source.Height, source.HeightInverse);
  }
  // The right neighbour of the last column is column 0, the lower one of the last row row 0.
  __m256i x1 = _mm256_add_epi32(x0, oneI), y1 = _mm256_add_epi32(y0, oneI);
  x1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(x1, _mm256_set1_epi32(source.Width)), x1);
  y1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(y1, _mm256_set1_epi32(source.Height)), y1);
  const __m256i rowBytes = _mm256_set1_epi32(source.Stride);
  const __m256i row0 = _mm256_mullo_epi32(y0, rowBytes), row1 = _mm256_mullo_epi32(y1, rowBytes);
  const __m256i col0 = _mm256_add_epi32(x0, _mm256_add_epi32(x0, x0));
  const __m256i col1 = _mm256_add_epi32(x1, _mm256_add_epi32(x1, x1));
  __m256i o00 = _mm256_add_epi32(row0, col0), o10 = _mm256_add_epi32(row0, col1);
  __m256i o01 = _mm256_add_epi32(row1, col0), o11 = _mm256_add_epi32(row1, col1);
  // A four-byte load of the surface's last pixel would read past its end.
  const __m256i last = _mm256_set1_epi32(source.LastOffset);
  const __m256i beyond = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(o00, last), _mm256_cmpgt_epi32(o10, last)),
                                         _mm256_or_si256(_mm256_cmpgt_epi32(o01, last), _mm256_cmpgt_epi32(o11, last)));
  if (!_mm256_testz_si256(beyond, beyond)) {
    o00 = _mm256_andnot_si256(beyond, o00), o10 = _mm256_andnot_si256(beyond, o10);
    o01 = _mm256_andnot_si256(beyond, o01), o11 = _mm256_andnot_si256(beyond, o11);
    settled &= ~_mm256_movemask_ps(_mm256_castsi256_ps(beyond));
  }
  const __m256i p00 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source.Base), o00, 1);
  const __m256i p10 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source.Base), o10, 1);
  const __m256i p01 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source.Base), o01, 1);
  const __m256i p11 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source.Base), o11, 1);

  const __m256 magic = _mm256_set1_ps(0x1.8p23f), sign = _mm256_set1_ps(-0.0f);
  __m256 worst = _mm256_setzero_ps();
  __m256i channel[3];
  for (int k = 0; k < 3; ++k) {
    const __m256 a = Extract(p00, k), b = Extract(p10, k), c = Extract(p01, k), d = Extract(p11, k);
    const __m256 r0 = _mm256_fmadd_ps(tx, _mm256_sub_ps(b, a), a);
    const __m256 r1 = _mm256_fmadd_ps(tx, _mm256_sub_ps(d, c), c);
    const __m256 sum = _mm256_fmadd_ps(ty, _mm256_sub_ps(r1, r0), r0);
    // Adding 1.5 * 2^23 rounds half to even and leaves the whole number in the low bits.
    const __m256 shifted = _mm256_add_ps(sum, magic);
    const __m256 off = _mm256_sub_ps(sum, _mm256_sub_ps(shifted, magic));
    worst = _mm256_max_ps(worst, _mm256_andnot_ps(sign, off));
    channel[k] = _mm256_sub_epi32(_mm256_castps_si256(shifted), _mm256_castps_si256(magic));
  }
  settled &= _mm256_movemask_ps(_mm256_cmp_ps(worst, _mm256_set1_ps(0.5f - kFloatMargin), _CMP_LE_OQ));
  // Saturating packs keep each channel to 0 .. 255, as the plain clamp does. Each
  // half then holds four blues, four greens, four reds and four spare bytes.
  const __m256i bytes =
      _mm256_packus_epi16(_mm256_packs_epi32(channel[0], channel[1]), _mm256_packs_epi32(channel[2], channel[2]));
  const __m256i pack = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                        0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
  const __m256i packed = _mm256_shuffle_epi8(bytes, pack);
  const __m128i first = _mm256_castsi256_si128(packed), second = _mm256_extracti128_si256(packed, 1);
  uint8_t* to = reinterpret_cast<uint8_t*>(out);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), first);
  const int32_t firstTail = _mm_extract_epi32(first, 2);
  std::memcpy(to + 8, &firstTail, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 12), second);
  const int32_t secondTail = _mm_extract_epi32(second, 2);
  std::memcpy(to + 20, &secondTail, 4);
  return settled;
}

__attribute__((target("avx2,fma"))) int32_t SampleOctetsAvx2(const TSource& given, const double* xs, const double* ys,
                                                             int32_t count, PixelTriple* out,
                                                             std::vector<int32_t>& undecided) {
  // A copy of our own, which the byte stores to `out` cannot reach: its values stay in registers.
  const TSource source = given;
  const int32_t octets = count & ~7;
  // Undecided lanes are noted per step and listed after each run of steps: a
  // call inside the loop would push its constants out of the registers.
  constexpr int32_t kRun = 64;
  uint8_t settled[kRun];
  for (int32_t start = 0; start < octets; start += 8 * kRun) {
    const int32_t steps = std::min(kRun, (octets - start) / 8);
    for (int32_t n = 0; n < steps; ++n) {
      const int32_t i = start + 8 * n;
      settled[n] = uint8_t(SampleOctet(source, xs + i, ys + i, out + i));
    }
    NoteUndecided(settled, steps, start, 8, undecided);
  }
  return octets;
}

}  // namespace

int32_t SampleOctets(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                     std::vector<int32_t>& undecided) {
  TGatherSource view;
  if (!cpu::HasAvx2Fma() || !MakeGatherSource(source, count, 8, view)) return 0;
  return SampleOctetsAvx2(view, xs, ys, count, out, undecided);
}

}  // namespace nocturne::warp
