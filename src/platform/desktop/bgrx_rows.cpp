#include "platform/desktop/bgrx_rows.h"

#include <immintrin.h>

#include <cstring>

namespace nocturne {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// Four pixels from three source words: the loop for processors without SSSE3.
void PlainRow(const uint8_t* in, uint32_t* out, int32_t width) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, in += 12, out += 4) {
    uint32_t w[3];
    std::memcpy(w, in, 12);
    out[0] = w[0] | kOpaque;
    out[1] = (w[0] >> 24) | (w[1] << 8) | kOpaque;
    out[2] = (w[1] >> 16) | (w[2] << 16) | kOpaque;
    out[3] = (w[2] >> 8) | kOpaque;
  }
  for (; x < width; ++x, in += 3) *out++ = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | kOpaque;
}

// One byte shuffle spreads four pixels over four words (the fourth byte zero);
// a 16-byte load reads 4 bytes past the 12 used, so the row's last five
// pixels go through the plain loop and the load never leaves the row.
__attribute__((target("ssse3"))) void ShuffleRow(const uint8_t* in, uint32_t* out, int32_t width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(int(kOpaque));
  int32_t x = 0;
  for (; x + 6 <= width; x += 4, in += 12, out += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(pixels, spread), opaque));
  }
  PlainRow(in, out, width - x);
}

}  // namespace

void ConvertBgrToBgrx(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, uint8_t* target,
                      ptrdiff_t targetStride) {
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + y * sourceStride;
    auto* out = reinterpret_cast<uint32_t*>(target + y * targetStride);
    if (shuffle)
      ShuffleRow(in, out, width);
    else
      PlainRow(in, out, width);
  }
}

}  // namespace nocturne
