// 3-byte pixels in reverse order, sixteen at a time (48 bytes, three
// registers) through byte shuffles where the processor has them.
#include <immintrin.h>

#include <cstring>

#include "gfx/cpu_features.h"
#include "gfx/pixel_rows.h"

namespace nocturne::pixels {

namespace {

constexpr int32_t kBlock = 16;

// Output register k of a reversed block is the OR of input register r
// shuffled by Masks[k][r]; -128 picks nothing.
alignas(16) constexpr int8_t kMasks[3][3][16] = {
    {{-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128},
     {-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 14},
     {13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -128}},
    {{-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 15, -128},
     {15, -128, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, -128, 0},
     {-128, 0, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128}},
    {{-128, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2},
     {1, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128},
     {-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128}},
};

struct TBlock {
  __m128i R[3];
};

__attribute__((target("ssse3"))) inline TBlock LoadReversed(const uint8_t* p) {
  const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
  auto m = [](int k, int r) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks[k][r])); };
  TBlock out;
  out.R[0] = _mm_or_si128(_mm_shuffle_epi8(in[1], m(0, 1)), _mm_shuffle_epi8(in[2], m(0, 2)));
  out.R[1] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], m(1, 0)), _mm_shuffle_epi8(in[1], m(1, 1))),
                          _mm_shuffle_epi8(in[2], m(1, 2)));
  out.R[2] = _mm_or_si128(_mm_shuffle_epi8(in[0], m(2, 0)), _mm_shuffle_epi8(in[1], m(2, 1)));
  return out;
}

__attribute__((target("ssse3"))) inline void Store(uint8_t* p, const TBlock& b) {
  for (int k = 0; k < 3; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), b.R[k]);
}

__attribute__((target("ssse3"))) int32_t CopyBlocks(uint8_t* target, const uint8_t* source, int32_t count) {
  int32_t i = 0;
  for (; i + kBlock <= count; i += kBlock) Store(target + 3 * i, LoadReversed(source + 3 * (count - i - kBlock)));
  return i;
}

__attribute__((target("ssse3"))) int32_t SwapBlocks(uint8_t* row, int32_t count) {
  int32_t i = 0, j = count;
  for (; j - i >= 2 * kBlock; i += kBlock, j -= kBlock) {
    const TBlock left = LoadReversed(row + 3 * i), right = LoadReversed(row + 3 * (j - kBlock));
    Store(row + 3 * i, right);
    Store(row + 3 * (j - kBlock), left);
  }
  return i;
}

}  // namespace

void CopyTriplesReversed(uint8_t* target, const uint8_t* source, int32_t count) {
  int32_t i = cpu::HasSsse3() ? CopyBlocks(target, source, count) : 0;
  for (; i < count; ++i) std::memcpy(target + 3 * i, source + 3 * (count - 1 - i), 3);
}

void ReverseTriples(uint8_t* row, int32_t count) {
  const int32_t done = cpu::HasSsse3() ? SwapBlocks(row, count) : 0;
  for (int32_t i = done, j = count - 1 - done; i < j; ++i, --j) {
    uint8_t tmp[3];
    std::memcpy(tmp, row + 3 * i, 3);
    std::memcpy(row + 3 * i, row + 3 * j, 3);
    std::memcpy(row + 3 * j, tmp, 3);
  }
}

}  // namespace nocturne::pixels
