// Four points per step: their corners are fetched with gathered 32-bit loads
// (three channel bytes and one spare) and each channel is mixed in doubles
// across the four points. The products and sums are those of the plain
// computation in its order, with no fused multiply-add, so a settled point
// gets exactly the plain bytes.
#include "gfx/warp_gather.h"

#include <cstring>

#include "gfx/cpu_features.h"
#include "gfx/warp_split_avx2.h"

namespace nocturne::warp {

namespace {

// An index brought into 0 .. size - 1 by wrapping around, as the plain Wrap does:
// -1 lands on size - 2, -size on size - 1. All values are whole numbers below 1e8, so every step is exact.
__attribute__((target("avx2"))) inline __m256d WrapQuad(__m256d r, __m256d size, __m256d inverse) {
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
  const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), r);
  __m256d m = _mm256_sub_pd(a, _mm256_mul_pd(_mm256_floor_pd(_mm256_mul_pd(a, inverse)), size));
  // The quotient may be one off either way; the remainder is put back in range.
  m = _mm256_blendv_pd(m, _mm256_add_pd(m, size), _mm256_cmp_pd(m, zero, _CMP_LT_OQ));
  m = _mm256_blendv_pd(m, _mm256_sub_pd(m, size), _mm256_cmp_pd(m, size, _CMP_GE_OQ));
  const __m256d below = _mm256_sub_pd(_mm256_sub_pd(size, one), m);
  const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(r, zero, _CMP_GE_OQ), _mm256_cmp_pd(r, size, _CMP_LT_OQ));
  return _mm256_blendv_pd(_mm256_blendv_pd(m, below, _mm256_cmp_pd(r, zero, _CMP_LT_OQ)), r, inside);
}

// Channel k of four pixels as doubles.
__attribute__((target("avx2"))) inline __m256d Channel(__m128i pixels, int k) {
  return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(pixels, 8 * k), _mm_set1_epi32(0xFF)));
}

__attribute__((target("avx2"))) int32_t SampleQuadsAvx2(const uint8_t* base, int32_t stride, int32_t width,
                                                        int32_t height, int32_t lastOffset, const double* xs,
                                                        const double* ys, int32_t count, PixelTriple* out,
                                                        std::vector<int32_t>& undecided) {
  const __m256d sign = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
  const __m256d top = _mm256_set1_pd(255), edge = _mm256_set1_pd(0.5 - kMargin);
  const __m256d w = _mm256_set1_pd(width), h = _mm256_set1_pd(height);
  const __m256d wLast = _mm256_set1_pd(width - 1), hLast = _mm256_set1_pd(height - 1);
  const __m256d wInverse = _mm256_set1_pd(1.0 / width), hInverse = _mm256_set1_pd(1.0 / height);
  const __m128i wi = _mm_set1_epi32(width), hi = _mm_set1_epi32(height), rowBytes = _mm_set1_epi32(stride);
  const __m128i last = _mm_set1_epi32(lastOffset), oneI = _mm_set1_epi32(1);
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const int* const words = reinterpret_cast<const int*>(base);
  const int32_t quads = count & ~3;
  for (int32_t i = 0; i < quads; i += 4) {
    const TQuadSplit split = SplitQuad(xs + i, ys + i, 1e8);
    const __m256d rx = split.Rx, ry = split.Ry;
    __m256d ok = split.Ok;
    // Left of or above 0 the weights come from the far side: w0 = -f exactly, w1 = 1 + f.
    const __m256d wx1 = split.Tx, wy1 = split.Ty;
    const __m256d wx0 = _mm256_blendv_pd(_mm256_sub_pd(one, split.Fx), _mm256_xor_pd(split.Fx, sign), split.NegX);
    const __m256d wy0 = _mm256_blendv_pd(_mm256_sub_pd(one, split.Fy), _mm256_xor_pd(split.Fy, sign), split.NegY);
    const __m256d w00 = _mm256_mul_pd(wx0, wy0), w10 = _mm256_mul_pd(wx1, wy0);
    const __m256d w01 = _mm256_mul_pd(wx0, wy1), w11 = _mm256_mul_pd(wx1, wy1);

    __m256d cx = rx, cy = ry;
    const __m256d outside =
        _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(rx, zero, _CMP_LT_OQ), _mm256_cmp_pd(rx, wLast, _CMP_GT_OQ)),
                     _mm256_or_pd(_mm256_cmp_pd(ry, zero, _CMP_LT_OQ), _mm256_cmp_pd(ry, hLast, _CMP_GT_OQ)));
    if (_mm256_movemask_pd(outside)) {
      cx = WrapQuad(rx, w, wInverse);
      cy = WrapQuad(ry, h, hInverse);
    }
    const __m128i x0 = _mm256_cvtpd_epi32(cx), y0 = _mm256_cvtpd_epi32(cy);
    // The right neighbour of the last column is column 0, the lower one of the last row row 0.
    __m128i x1 = _mm_add_epi32(x0, oneI), y1 = _mm_add_epi32(y0, oneI);
    x1 = _mm_andnot_si128(_mm_cmpeq_epi32(x1, wi), x1);
    y1 = _mm_andnot_si128(_mm_cmpeq_epi32(y1, hi), y1);
    const __m128i row0 = _mm_mullo_epi32(y0, rowBytes), row1 = _mm_mullo_epi32(y1, rowBytes);
    const __m128i col0 = _mm_add_epi32(x0, _mm_add_epi32(x0, x0)), col1 = _mm_add_epi32(x1, _mm_add_epi32(x1, x1));
    __m128i o00 = _mm_add_epi32(row0, col0), o10 = _mm_add_epi32(row0, col1);
    __m128i o01 = _mm_add_epi32(row1, col0), o11 = _mm_add_epi32(row1, col1);
    // A four-byte load of the surface's last pixel would read past its end.
    const __m128i beyond = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(o00, last), _mm_cmpgt_epi32(o10, last)),
                                        _mm_or_si128(_mm_cmpgt_epi32(o01, last), _mm_cmpgt_epi32(o11, last)));
    if (_mm_movemask_epi8(beyond)) {
      o00 = _mm_andnot_si128(beyond, o00), o10 = _mm_andnot_si128(beyond, o10);
      o01 = _mm_andnot_si128(beyond, o01), o11 = _mm_andnot_si128(beyond, o11);
      ok = _mm256_andnot_pd(_mm256_castsi256_pd(_mm256_cvtepi32_epi64(beyond)), ok);
    }
    const __m128i p00 = _mm_i32gather_epi32(words, o00, 1), p10 = _mm_i32gather_epi32(words, o10, 1);
    const __m128i p01 = _mm_i32gather_epi32(words, o01, 1), p11 = _mm_i32gather_epi32(words, o11, 1);

    __m128i result = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k) {
      __m256d sum = _mm256_mul_pd(Channel(p00, k), w00);
      sum = _mm256_add_pd(sum, _mm256_mul_pd(Channel(p10, k), w10));
      sum = _mm256_add_pd(sum, _mm256_mul_pd(Channel(p01, k), w01));
      sum = _mm256_add_pd(sum, _mm256_mul_pd(Channel(p11, k), w11));
      sum = _mm256_min_pd(_mm256_max_pd(sum, zero), top);
      const __m256d rounded = _mm256_round_pd(sum, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(sum, rounded)), edge, _CMP_LE_OQ));
      result = _mm_or_si128(result, _mm_slli_epi32(_mm256_cvtpd_epi32(rounded), 8 * k));
    }
    const __m128i packed = _mm_shuffle_epi8(result, pack);
    uint8_t* to = reinterpret_cast<uint8_t*>(out + i);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), packed);
    const int32_t tail = _mm_extract_epi32(packed, 2);
    std::memcpy(to + 8, &tail, 4);
    const int settled = _mm256_movemask_pd(ok);
    if (settled != 0xF)
      for (int lane = 0; lane < 4; ++lane)
        if (!(settled & (1 << lane))) undecided.push_back(i + lane);
  }
  return quads;
}

}  // namespace

int32_t SampleQuads(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                    std::vector<int32_t>& undecided) {
  const int64_t bytes = int64_t(source.RowStride()) * source.RowCount();
  // Offsets are 32-bit lanes; the last pixel's four-byte load needs a byte after it in the first three.
  if (!cpu::HasAvx2() || count < 4 || bytes < 4 || bytes > INT32_MAX || source.Width() <= 0 || source.RowCount() <= 0)
    return 0;
  return SampleQuadsAvx2(source.PixelData(), source.RowStride(), source.Width(), source.RowCount(), int32_t(bytes - 4),
                         xs, ys, count, out, undecided);
}

}  // namespace nocturne::warp
