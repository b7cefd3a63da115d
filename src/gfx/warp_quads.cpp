// Four points per step on SSE2 alone, mixed in single precision, for
// processors (or NS_CPU caps) without the gathered loads and fused
// multiply-adds of warp_octets. The point is split in doubles as there, the
// corner pixels come in with plain four-byte loads, and the mix is unfused:
// every product and every sum is rounded on its own.
//
// The error of the unfused mix: with t = tx, u = ty in -0.5 .. 1.5 and corner
// values 0 .. 255, t and u are off by at most 2^-24 as floats; the product
// t (b - a) (below 512) is rounded by up to 2^-16, and so is the row value
// r = a + t (b - a) (below 512), which is then off by at most
// e = 255 * 2^-24 + 2^-15; d = r1 - r0 (at most 510) by 2e + 2^-16; the
// product u d (below 1024) by 1.5 (2e + 2^-16) + 510 * 2^-24 + 2^-15; the sum
// r0 + u d (below 640) by that, e and 2^-15 more: 4e + 1.5 * 2^-16 +
// 510 * 2^-24 + 2^-14 = 1530 * 2^-24 + 2^-13 + 1.5 * 2^-16 + 2^-14, below
// 3.0e-4. The plain double sum is within 1e-11 of the exact mix and the
// point's own error moves it by under 1e-6, so channel sums at least
// kQuadFloatMargin (over three times the bound) from a rounding edge round
// the same both ways.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "gfx/warp_gather.h"

namespace nocturne::warp {

namespace {

// Channel sums within this of a rounding edge are left undecided by the unfused mix.
constexpr float kQuadFloatMargin = 0x1p-10f;

// Farther points are left to the double path: below this, pixel indices stay well inside 32 bits.
constexpr double kQuadFar = 0x1p22;

// Four coordinates of one axis split in doubles.
struct TAxis {
  __m128i Index;   // the nearest pixel
  __m128 Weight;   // of the next pixel: the fraction, or 1 + the fraction left of (above) 0
  int Ok;          // one bit a point: may be decided
};

// Two coordinates: their nearest whole numbers and weights in the low two
// lanes. Far-off ones and not-numbers are parked at 0 so the loads stay
// inside; they, those near a half (the nearest pixel may differ) and those
// near 0 (the weights may be taken the other way round) are not Ok.
inline void SplitTwo(const double* v, __m128i& index, __m128& weight, int& ok) {
  const __m128d sign = _mm_set1_pd(-0.0);
  __m128d s = _mm_loadu_pd(v);
  const __m128d a = _mm_andnot_pd(sign, s);
  __m128d good = _mm_cmplt_pd(a, _mm_set1_pd(kQuadFar));
  s = _mm_and_pd(s, good);
  // Under the default rounding mode the conversion rounds half to even, as the plain computation does.
  index = _mm_cvtpd_epi32(s);
  const __m128d f = _mm_sub_pd(s, _mm_cvtepi32_pd(index));
  good = _mm_and_pd(good, _mm_cmple_pd(_mm_andnot_pd(sign, f), _mm_set1_pd(0.5 - kMargin)));
  good = _mm_and_pd(good, _mm_cmpge_pd(a, _mm_set1_pd(kMargin)));
  // Left of or above 0 the plain weight of the next pixel is 1 + f.
  const __m128d negative = _mm_cmplt_pd(s, _mm_setzero_pd());
  weight = _mm_cvtpd_ps(_mm_add_pd(f, _mm_and_pd(negative, _mm_set1_pd(1))));
  ok = _mm_movemask_pd(good);
}

inline TAxis SplitAxis(const double* v) {
  __m128i low, high;
  __m128 lowWeight, highWeight;
  int lowOk, highOk;
  SplitTwo(v, low, lowWeight, lowOk);
  SplitTwo(v + 2, high, highWeight, highOk);
  return {_mm_unpacklo_epi64(low, high), _mm_movelh_ps(lowWeight, highWeight), lowOk | (highOk << 2)};
}

// Indices brought into 0 .. size - 1 as the plain Wrap does, one lane at a time: only points outside need it.
inline __m128i WrapQuad(__m128i index, int32_t size) {
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), index);
  for (int32_t& i : lanes) {
    if (i < 0)
      i = size - 1 - (-i) % size;
    else if (i > size - 1)
      i %= size;
  }
  return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

// The low 32 bits of a * b, lane by lane.
inline __m128i MultiplyLow(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline __m128i Outside(__m128i index, int32_t size) {
  return _mm_or_si128(_mm_cmplt_epi32(index, _mm_setzero_si128()), _mm_cmpgt_epi32(index, _mm_set1_epi32(size - 1)));
}

// Channel k of four pixels as floats.
inline __m128 Channel(__m128i pixels, int k) {
  return _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(pixels, _mm_cvtsi32_si128(8 * k)), _mm_set1_epi32(0xFF)));
}

// Samples four points into out[0 .. 3]; returns the lanes it settled, one bit each.
inline int SampleQuad(const TGatherSource& source, const double* xs, const double* ys, PixelTriple* out) {
  const TAxis ax = SplitAxis(xs), ay = SplitAxis(ys);
  int settled = ax.Ok & ay.Ok;
  __m128i x0 = ax.Index, y0 = ay.Index;
  const __m128i outside = _mm_or_si128(Outside(x0, source.Width), Outside(y0, source.Height));
  if (_mm_movemask_epi8(outside)) {
    x0 = WrapQuad(x0, source.Width);
    y0 = WrapQuad(y0, source.Height);
  }
  // The right neighbour of the last column is column 0, the lower one of the last row row 0.
  const __m128i lastColumn = _mm_cmpeq_epi32(x0, _mm_set1_epi32(source.Width - 1));
  const __m128i lastRow = _mm_cmpeq_epi32(y0, _mm_set1_epi32(source.Height - 1));
  const __m128i rowBytes = _mm_set1_epi32(source.Stride);
  const __m128i row0 = MultiplyLow(y0, rowBytes);
  const __m128i row1 = _mm_andnot_si128(lastRow, _mm_add_epi32(row0, rowBytes));
  const __m128i col0 = _mm_add_epi32(x0, _mm_add_epi32(x0, x0));
  const __m128i col1 = _mm_andnot_si128(lastColumn, _mm_add_epi32(col0, _mm_set1_epi32(3)));
  alignas(16) int32_t offsets[16];
  __m128i o00 = _mm_add_epi32(row0, col0), o10 = _mm_add_epi32(row0, col1);
  __m128i o01 = _mm_add_epi32(row1, col0), o11 = _mm_add_epi32(row1, col1);
  // A four-byte load of the surface's last pixel would read past its end.
  const __m128i last = _mm_set1_epi32(source.LastOffset);
  const __m128i beyond = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(o00, last), _mm_cmpgt_epi32(o10, last)),
                                      _mm_or_si128(_mm_cmpgt_epi32(o01, last), _mm_cmpgt_epi32(o11, last)));
  if (_mm_movemask_epi8(beyond)) {
    o00 = _mm_andnot_si128(beyond, o00), o10 = _mm_andnot_si128(beyond, o10);
    o01 = _mm_andnot_si128(beyond, o01), o11 = _mm_andnot_si128(beyond, o11);
    settled &= ~_mm_movemask_ps(_mm_castsi128_ps(beyond));
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets), o00);
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 4), o10);
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 8), o01);
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 12), o11);
  auto load = [&](int n) {
    int32_t v;
    std::memcpy(&v, source.Base + offsets[n], 4);
    return v;
  };
  const __m128i p00 = _mm_setr_epi32(load(0), load(1), load(2), load(3));
  const __m128i p10 = _mm_setr_epi32(load(4), load(5), load(6), load(7));
  const __m128i p01 = _mm_setr_epi32(load(8), load(9), load(10), load(11));
  const __m128i p11 = _mm_setr_epi32(load(12), load(13), load(14), load(15));

  const __m128 magic = _mm_set1_ps(0x1.8p23f), sign = _mm_set1_ps(-0.0f);
  __m128 worst = _mm_setzero_ps();
  __m128i channel[3];
  for (int k = 0; k < 3; ++k) {
    const __m128 a = Channel(p00, k), b = Channel(p10, k), c = Channel(p01, k), d = Channel(p11, k);
    const __m128 r0 = _mm_add_ps(a, _mm_mul_ps(ax.Weight, _mm_sub_ps(b, a)));
    const __m128 r1 = _mm_add_ps(c, _mm_mul_ps(ax.Weight, _mm_sub_ps(d, c)));
    const __m128 sum = _mm_add_ps(r0, _mm_mul_ps(ay.Weight, _mm_sub_ps(r1, r0)));
    // Adding 1.5 * 2^23 rounds half to even and leaves the whole number in the low bits.
    const __m128 shifted = _mm_add_ps(sum, magic);
    const __m128 off = _mm_sub_ps(sum, _mm_sub_ps(shifted, magic));
    worst = _mm_max_ps(worst, _mm_andnot_ps(sign, off));
    channel[k] = _mm_sub_epi32(_mm_castps_si128(shifted), _mm_castps_si128(magic));
  }
  settled &= _mm_movemask_ps(_mm_cmple_ps(worst, _mm_set1_ps(0.5f - kQuadFloatMargin)));
  // Saturating packs keep each channel to 0 .. 255, as the plain clamp does:
  // four blues, four greens, four reds.
  const __m128i bytes =
      _mm_packus_epi16(_mm_packs_epi32(channel[0], channel[1]), _mm_packs_epi32(channel[2], channel[2]));
  // Blue and green side by side, then red and a zero: a pixel a 32-bit lane.
  const __m128i blueGreen = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 4));
  const __m128i red = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), _mm_setzero_si128());
  const __m128i pixels = _mm_unpacklo_epi16(blueGreen, red);
  // Two pixels of six bytes a 64-bit lane, then the twelve bytes in a row.
  const __m128i low = _mm_set_epi32(0, -1, 0, -1);
  const __m128i pairs = _mm_or_si128(_mm_and_si128(pixels, low), _mm_srli_epi64(_mm_andnot_si128(low, pixels), 8));
  const uint64_t first = uint64_t(_mm_cvtsi128_si64(pairs));
  const uint64_t second = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pairs, pairs)));
  const uint64_t head = first | (second << 48);
  const uint32_t tail = uint32_t(second >> 16);
  uint8_t* to = reinterpret_cast<uint8_t*>(out);
  std::memcpy(to, &head, 8);
  std::memcpy(to + 8, &tail, 4);
  return settled;
}

}  // namespace

int32_t SampleQuads(const TFastDIB& given, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                    std::vector<int32_t>& undecided) {
  TGatherSource view;
  if (!MakeGatherSource(given, count, 4, view)) return 0;
  // A copy of our own, which the byte stores to `out` cannot reach: its values stay in registers.
  const TGatherSource source = view;
  const int32_t quads = count & ~3;
  // Undecided lanes are noted per step and listed after each run of steps: a
  // call inside the loop would push its constants out of the registers.
  constexpr int32_t kRun = 64;
  uint8_t settled[kRun];
  for (int32_t start = 0; start < quads; start += 4 * kRun) {
    const int32_t steps = std::min(kRun, (quads - start) / 4);
    for (int32_t n = 0; n < steps; ++n) {
      const int32_t i = start + 4 * n;
      settled[n] = uint8_t(SampleQuad(source, xs + i, ys + i, out + i));
    }
    NoteUndecided(settled, steps, start, 4, undecided);
  }
  return quads;
}

}  // namespace nocturne::warp
