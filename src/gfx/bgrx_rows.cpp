#include "gfx/bgrx_rows.h"

#include <immintrin.h>

#include <cstring>

#include "gfx/cpu_features.h"

namespace nocturne {
namespace {

// Four pixels from three source words: the rows' last pixels.
void PlainRow(const uint8_t* in, uint32_t* out, int32_t width, uint32_t top) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, in += 12, out += 4) {
    uint32_t w[3];
    std::memcpy(w, in, 12);
    out[0] = (w[0] & 0xFFFFFF) | top;
    out[1] = (w[0] >> 24) | ((w[1] << 8) & 0xFFFFFF) | top;
    out[2] = (w[1] >> 16) | ((w[2] << 16) & 0xFFFFFF) | top;
    out[3] = (w[2] >> 8) | top;
  }
  for (; x < width; ++x, in += 3) *out++ = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | top;
}

// The same with the baseline's instructions: four pixels shifted out of one
// load, their words gathered and the fourth bytes cleared.
void Sse2Row(const uint8_t* in, uint32_t* out, int32_t width, uint32_t top) {
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF), fill = _mm_set1_epi32(int(top));
  int32_t x = 0;
  for (; x + 6 <= width; x += 4, in += 12, out += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i first = _mm_unpacklo_epi32(pixels, _mm_srli_si128(pixels, 3));
    const __m128i second = _mm_unpacklo_epi32(_mm_srli_si128(pixels, 6), _mm_srli_si128(pixels, 9));
    const __m128i words = _mm_unpacklo_epi64(first, second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_and_si128(words, keep), fill));
  }
  PlainRow(in, out, width - x, top);
}

// One byte shuffle spreads four pixels over four words (the fourth byte zero);
// a 16-byte load reads 4 bytes past the 12 used, so the row's last five
// pixels go through the plain loop and the load never leaves the row.
__attribute__((target("ssse3"))) void ShuffleRow(const uint8_t* in, uint32_t* out, int32_t width, uint32_t top) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i fill = _mm_set1_epi32(int(top));
  int32_t x = 0;
  for (; x + 6 <= width; x += 4, in += 12, out += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(pixels, spread), fill));
  }
  PlainRow(in, out, width - x, top);
}

// The way back: four words to twelve bytes; the 16-byte store writes 4 bytes
// past the 12 kept, which the next store overwrites, so the last pixels of
// the row go through the plain loop and no store leaves the row.
__attribute__((target("ssse3"))) void GatherRow(const uint8_t* in, uint8_t* out, int32_t width) {
  const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int32_t x = 0;
  for (; x + 6 <= width; x += 4, in += 16, out += 12) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pixels, gather));
  }
  for (; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3") && cpu::EffectiveLevel() != cpu::TLevel::Plain;
  return has;
}

}  // namespace

void BgrRowToBgrx(const uint8_t* in, uint8_t* out, int32_t count, uint32_t top) {
  if (HasShuffle())
    ShuffleRow(in, reinterpret_cast<uint32_t*>(out), count, top);
  else
    Sse2Row(in, reinterpret_cast<uint32_t*>(out), count, top);
}

void BgrxRowToBgr(const uint8_t* in, uint8_t* out, int32_t count) {
  if (HasShuffle()) {
    GatherRow(in, out, count);
    return;
  }
  for (int32_t x = 0; x < count; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
}

void ConvertBgrToBgrx(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, uint8_t* target,
                      ptrdiff_t targetStride, uint32_t top) {
  for (int32_t y = 0; y < height; ++y) BgrRowToBgrx(source + y * sourceStride, target + y * targetStride, width, top);
}

}  // namespace nocturne
