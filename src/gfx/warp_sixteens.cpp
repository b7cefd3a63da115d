// Sixteen points per step on 512-bit vectors: the single-precision mix of
// warp_octets.cpp (same operations, so the same error bound and margins), with
// the fraction taken by one reduction, the tests kept in mask registers and
// the bytes put in order by one permutation.
#include <algorithm>
#include <array>

#include "gfx/cpu_features.h"
#include "gfx/vector_intrinsics.h"
#include "gfx/warp_gather.h"

#define NS_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,avx512vbmi,fma")))

namespace nocturne::warp {

namespace {

constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
// _mm512_range_pd/ps selectors: the larger or smaller magnitude, its sign cleared.
constexpr int kLargerMagnitude = 0b1011, kSmallerMagnitude = 0b1010;

// Eight points in doubles: their nearest pixels, their fractions as floats
// (1 + fx left of or above 0, as the plain weights take them), and which may be decided.
struct TEight {
  __m256i Ix, Iy;
  __m256 Tx, Ty;
  __mmask8 Settled;
};

NS_AVX512 inline TEight SplitEight(const double* xs, const double* ys) {
  const __m512d sx = _mm512_loadu_pd(xs), sy = _mm512_loadu_pd(ys);
  const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1);
  // Exactly s - round(s), rounding half to even as the index does.
  const __m512d fx = _mm512_reduce_pd(sx, kNearest), fy = _mm512_reduce_pd(sy, kNearest);
  const __m512d tx = _mm512_mask_add_pd(fx, _mm512_cmp_pd_mask(sx, zero, _CMP_LT_OQ), fx, one);
  const __m512d ty = _mm512_mask_add_pd(fy, _mm512_cmp_pd_mask(sy, zero, _CMP_LT_OQ), fy, one);
  // Near a half the nearest pixel may differ; near 0 the weights are taken the other way round.
  __mmask8 ok =
      _mm512_cmp_pd_mask(_mm512_range_pd(fx, fy, kLargerMagnitude), _mm512_set1_pd(0.5 - kMargin), _CMP_LE_OQ);
  ok &= _mm512_cmp_pd_mask(_mm512_range_pd(sx, sy, kSmallerMagnitude), _mm512_set1_pd(kMargin), _CMP_GE_OQ);
  // Beyond 32 bits and not-numbers give 0x80000000, which the caller finds far off.
  return {_mm512_cvt_roundpd_epi32(sx, kNearest), _mm512_cvt_roundpd_epi32(sy, kNearest), _mm512_cvtpd_ps(tx),
          _mm512_cvtpd_ps(ty), ok};
}

// Indices (|i| < 2^22) brought into 0 .. size - 1 as the plain Wrap does: -1 lands on size - 2, -size on size - 1.
NS_AVX512 inline __m512i WrapSixteen(__m512i i, int32_t size, float inverse) {
  const __m512 a = _mm512_cvtepi32_ps(_mm512_abs_epi32(i));
  const __m512 sizeF = _mm512_set1_ps(float(size));
  // Whole numbers below 2^24 throughout, so the product and difference are exact; the quotient may be one off.
  const __m512 q = _mm512_roundscale_ps(_mm512_mul_ps(a, _mm512_set1_ps(inverse)), _MM_FROUND_TO_NEG_INF);
  __m512 m = _mm512_sub_ps(a, _mm512_mul_ps(q, sizeF));
  m = _mm512_mask_add_ps(m, _mm512_cmp_ps_mask(m, _mm512_setzero_ps(), _CMP_LT_OQ), m, sizeF);
  m = _mm512_mask_sub_ps(m, _mm512_cmp_ps_mask(m, sizeF, _CMP_GE_OQ), m, sizeF);
  const __m512i r = _mm512_cvttps_epi32(m), lastIndex = _mm512_set1_epi32(size - 1);
  const __mmask16 negative = _mm512_cmplt_epi32_mask(i, _mm512_setzero_si512());
  const __mmask16 over = _mm512_cmpgt_epi32_mask(i, lastIndex);
  const __m512i wrapped = _mm512_mask_sub_epi32(r, negative, lastIndex, r);
  return _mm512_mask_mov_epi32(i, negative | over, wrapped);
}

// Indices with -size < i < 2 size brought into 0 .. size - 1 as the plain Wrap does: a negative one lands on
// size - 1 + i, one beyond the last on i - size.
NS_AVX512 inline __m512i WrapOnce(__m512i i, int32_t size) {
  const __m512i sizes = _mm512_set1_epi32(size);
  const __mmask16 negative = _mm512_cmplt_epi32_mask(i, _mm512_setzero_si512());
  const __mmask16 over = _mm512_cmpge_epi32_mask(i, sizes);
  i = _mm512_mask_add_epi32(i, negative, i, _mm512_set1_epi32(size - 1));
  return _mm512_mask_sub_epi32(i, over, i, sizes);
}

// Whether every index lies in -size < i < 2 size, where one wrap brings it in.
NS_AVX512 inline bool WithinOneWrap(__m512i i, int32_t size) {
  return _mm512_cmplt_epu32_mask(_mm512_add_epi32(i, _mm512_set1_epi32(size - 1)), _mm512_set1_epi32(3 * size - 1)) ==
         0xFFFF;
}

// Channel k of sixteen pixels as floats: one byte shuffle moves it to the bottom of each lane, zeros above.
// The shuffle patterns are whole 64-byte constants, read straight from memory by the shuffle.
NS_AVX512 inline __m512 Extract(__m512i pixels, int k) {
  alignas(64) static constexpr auto kPicks = [] {
    std::array<std::array<int8_t, 64>, 3> picks{};
    for (int channel = 0; channel < 3; ++channel)
      for (int i = 0; i < 64; ++i) picks[channel][i] = int8_t(i % 4 == 0 ? (i % 16) + channel : -1);
    return picks;
  }();
  return _mm512_cvtepi32_ps(_mm512_shuffle_epi8(pixels, _mm512_load_si512(kPicks[k].data())));
}

// The byte offsets of the four pixels around sixteen points, in the order
// (x0, y0), (x1, y0), (x0, y1), (x1, y1).
struct TOffsets {
  __m512i Corner[4];
};

// The common case, every point's pixel inside and not in the last column or the
// last two rows: the neighbours are the next column and row, and no four-byte load reaches the surface's end.
NS_AVX512 inline TOffsets OffsetsInside(const TGatherSource& source, __m512i x0, __m512i y0) {
  const __m512i rowBytes = _mm512_set1_epi32(source.Stride), three = _mm512_set1_epi32(3);
  const __m512i top =
      _mm512_add_epi32(_mm512_mullo_epi32(y0, rowBytes), _mm512_add_epi32(x0, _mm512_add_epi32(x0, x0)));
  const __m512i bottom = _mm512_add_epi32(top, rowBytes);
  return {{top, _mm512_add_epi32(top, three), bottom, _mm512_add_epi32(bottom, three)}};
}

// Every other case: far-off points are parked at pixel 0 and dropped from `settled`,
// indices are wrapped, the last column and row take their neighbours from the
// other side, and a pixel is fetched with a four-byte load, which must not run
// past the surface's end.
NS_AVX512 inline TOffsets OffsetsAnywhere(const TGatherSource& source, __m512i x0, __m512i y0, __mmask16& settled) {
  // Points 2^22 or more away are left to the double path.
  const __m512i reach = _mm512_set1_epi32(1 << 22), span = _mm512_set1_epi32(1 << 23);
  const __mmask16 near = _mm512_cmplt_epu32_mask(_mm512_add_epi32(x0, reach), span) &
                         _mm512_cmplt_epu32_mask(_mm512_add_epi32(y0, reach), span);
  settled &= near;
  x0 = _mm512_maskz_mov_epi32(near, x0), y0 = _mm512_maskz_mov_epi32(near, y0);
  const __m512i wLast = _mm512_set1_epi32(source.Width - 1), hLast = _mm512_set1_epi32(source.Height - 1);
  if (_mm512_cmpgt_epu32_mask(x0, wLast) | _mm512_cmpgt_epu32_mask(y0, hLast)) {
    if (WithinOneWrap(x0, source.Width) && WithinOneWrap(y0, source.Height)) {
      x0 = WrapOnce(x0, source.Width);
      y0 = WrapOnce(y0, source.Height);
    } else {
      x0 = WrapSixteen(x0, source.Width, source.WidthInverse);
      y0 = WrapSixteen(y0, source.Height, source.HeightInverse);
    }
  }
  // The right neighbour of the last column is column 0, the lower one of the last row row 0.
  const __mmask16 lastColumn = _mm512_cmpeq_epi32_mask(x0, wLast), lastRow = _mm512_cmpeq_epi32_mask(y0, hLast);
  const __m512i rowBytes = _mm512_set1_epi32(source.Stride);
  const __m512i row0 = _mm512_mullo_epi32(y0, rowBytes);
  const __m512i row1 = _mm512_maskz_add_epi32(__mmask16(~lastRow), row0, rowBytes);
  const __m512i col0 = _mm512_add_epi32(x0, _mm512_add_epi32(x0, x0));
  const __m512i col1 = _mm512_maskz_add_epi32(__mmask16(~lastColumn), col0, _mm512_set1_epi32(3));
  TOffsets offsets = {{_mm512_add_epi32(row0, col0), _mm512_add_epi32(row0, col1), _mm512_add_epi32(row1, col0),
                       _mm512_add_epi32(row1, col1)}};
  const __m512i largest = _mm512_max_epi32(_mm512_max_epi32(offsets.Corner[0], offsets.Corner[1]),
                                           _mm512_max_epi32(offsets.Corner[2], offsets.Corner[3]));
  const __mmask16 beyond = _mm512_cmpgt_epi32_mask(largest, _mm512_set1_epi32(source.LastOffset));
  if (beyond) {
    settled &= __mmask16(~beyond);
    for (__m512i& o : offsets.Corner) o = _mm512_maskz_mov_epi32(__mmask16(~beyond), o);
  }
  return offsets;
}

// Samples sixteen points into out[0 .. 15]; returns the lanes it settled, one bit each.
NS_AVX512 inline __mmask16 SampleSixteen(const TGatherSource& source, const double* xs, const double* ys,
                                         PixelTriple* out) {
  const TEight low = SplitEight(xs, ys), high = SplitEight(xs + 8, ys + 8);
  const __m512i x0 = _mm512_inserti64x4(_mm512_castsi256_si512(low.Ix), high.Ix, 1);
  const __m512i y0 = _mm512_inserti64x4(_mm512_castsi256_si512(low.Iy), high.Iy, 1);
  const __m512 tx = _mm512_insertf32x8(_mm512_castps256_ps512(low.Tx), high.Tx, 1);
  const __m512 ty = _mm512_insertf32x8(_mm512_castps256_ps512(low.Ty), high.Ty, 1);
  __mmask16 settled = _mm512_kunpackb(high.Settled, low.Settled);
  // Not-numbers and points beyond 32 bits come as 0x80000000, which no unsigned test finds inside.
  const __mmask16 inside = _mm512_cmplt_epu32_mask(x0, _mm512_set1_epi32(source.Width - 1)) &
                           _mm512_cmplt_epu32_mask(y0, _mm512_set1_epi32(std::max(source.Height - 2, 0)));
  const TOffsets offsets = inside == 0xFFFF ? OffsetsInside(source, x0, y0) : OffsetsAnywhere(source, x0, y0, settled);
  __m512i pixels[4];
  for (int c = 0; c < 4; ++c) pixels[c] = _mm512_i32gather_epi32(offsets.Corner[c], source.Base, 1);

  __m512 worst = _mm512_setzero_ps();
  __m512i channel[3];
  for (int k = 0; k < 3; ++k) {
    const __m512 a = Extract(pixels[0], k), b = Extract(pixels[1], k), c = Extract(pixels[2], k),
                 d = Extract(pixels[3], k);
    const __m512 r0 = _mm512_fmadd_ps(tx, _mm512_sub_ps(b, a), a);
    const __m512 r1 = _mm512_fmadd_ps(tx, _mm512_sub_ps(d, c), c);
    const __m512 sum = _mm512_fmadd_ps(ty, _mm512_sub_ps(r1, r0), r0);
    worst = _mm512_range_ps(worst, _mm512_reduce_ps(sum, kNearest), kLargerMagnitude);
    channel[k] = _mm512_cvt_roundps_epi32(sum, kNearest);
  }
  settled &= _mm512_cmp_ps_mask(worst, _mm512_set1_ps(0.5f - kFloatMargin), _CMP_LE_OQ);
  // Saturating packs keep each channel to 0 .. 255, as the plain clamp does. Each
  // 16-byte lane then holds four blues, four greens, four reds and four spare bytes.
  const __m512i bytes =
      _mm512_packus_epi16(_mm512_packs_epi32(channel[0], channel[1]), _mm512_packs_epi32(channel[2], channel[2]));
  alignas(64) static constexpr uint8_t kOrder[64] = {
      0,  4,  8,  1,  5,  9,  2,  6,  10, 3,  7,  11,  // pixels 0 .. 3
      16, 20, 24, 17, 21, 25, 18, 22, 26, 19, 23, 27,  // 4 .. 7
      32, 36, 40, 33, 37, 41, 34, 38, 42, 35, 39, 43,  // 8 .. 11
      48, 52, 56, 49, 53, 57, 50, 54, 58, 51, 55, 59,  // 12 .. 15
  };
  const __m512i ordered = _mm512_permutexvar_epi8(_mm512_load_si512(kOrder), bytes);
  _mm512_mask_storeu_epi8(out, (__mmask64(1) << 48) - 1, ordered);
  return settled;
}

NS_AVX512 int32_t SampleSixteensAvx512(const TGatherSource& given, const double* xs, const double* ys, int32_t count,
                                       PixelTriple* out, std::vector<int32_t>& undecided) {
  // A copy of our own, which the byte stores to `out` cannot reach: its values stay in registers.
  const TGatherSource source = given;
  const int32_t steps = count / 16;
  // Undecided lanes are noted per step and listed after each run of steps: a
  // call inside the loop would push its constants out of the registers.
  constexpr int32_t kRun = 32;
  uint16_t settled[kRun];
  for (int32_t start = 0; start < steps; start += kRun) {
    const int32_t run = std::min(kRun, steps - start);
    for (int32_t n = 0; n < run; ++n) {
      const int32_t i = 16 * (start + n);
      settled[n] = SampleSixteen(source, xs + i, ys + i, out + i);
    }
    for (int32_t n = 0; n < run; ++n)
      if (settled[n] != 0xFFFF)
        for (int lane = 0; lane < 16; ++lane)
          if (!(settled[n] & (1 << lane))) undecided.push_back(16 * (start + n) + lane);
  }
  return 16 * steps;
}

}  // namespace

int32_t SampleSixteens(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                       std::vector<int32_t>& undecided) {
  TGatherSource view;
  if (!cpu::HasAvx512BytesDqVl() || !MakeGatherSource(source, count, 16, view)) return 0;
  return SampleSixteensAvx512(view, xs, ys, count, out, undecided);
}

}  // namespace nocturne::warp
