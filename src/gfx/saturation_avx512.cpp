// 64 pixels (192 bytes, three vectors) per step: byte permutations split them
// into a blue, a green and a red vector, each channel is worked out in 16-bit
// lanes as the plain loop does, and the permutations are undone.
#include "gfx/saturation_avx512.h"

#include <array>

#include "gfx/cpu_features.h"
#include "gfx/vector_intrinsics.h"

#define NS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace nocturne {

namespace {

using TBytes = std::array<uint8_t, 64>;

// Byte i of channel k is byte 3 i + k of the step: from the first two vectors
// when that is below 128 (Low), else from the third (High, with the mask of the
// lanes that take it).
struct TSplit {
  TBytes Low, High;
  uint64_t FromThird;
};

// Byte q of output vector j is byte 64 j + q of the step, which belongs to
// channel (64 j + q) % 3 at pixel (64 j + q) / 3: blue and green come from the
// first permutation, red from the second.
struct TJoin {
  TBytes BlueGreen, Red;
  uint64_t FromRed;
};

struct TTables {
  std::array<TSplit, 3> Split;
  std::array<TJoin, 3> Join;
  TBytes Narrow;  // the low byte of every 16-bit lane of two vectors
};

constexpr TTables MakeTables() {
  TTables t{};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 64; ++i) {
      const int at = 3 * i + k;
      if (at < 128) {
        t.Split[size_t(k)].Low[size_t(i)] = uint8_t(at);
      } else {
        t.Split[size_t(k)].High[size_t(i)] = uint8_t(at - 128);
        t.Split[size_t(k)].FromThird |= uint64_t(1) << i;
      }
    }
  for (int j = 0; j < 3; ++j)
    for (int q = 0; q < 64; ++q) {
      const int at = 64 * j + q, channel = at % 3, pixel = at / 3;
      if (channel < 2) {
        t.Join[size_t(j)].BlueGreen[size_t(q)] = uint8_t(pixel + 64 * channel);
      } else {
        t.Join[size_t(j)].Red[size_t(q)] = uint8_t(pixel);
        t.Join[size_t(j)].FromRed |= uint64_t(1) << q;
      }
    }
  for (int i = 0; i < 64; ++i) t.Narrow[size_t(i)] = uint8_t(2 * i);
  return t;
}

alignas(64) constexpr TTables kTables = MakeTables();

NS_AVX512 inline __m512i Load(const TBytes &bytes) { return _mm512_loadu_si512(bytes.data()); }

// min((((c + 1) * amount) >> 8) + grey, 255) for 32 channel values in 16-bit
// lanes.
NS_AVX512 inline __m512i Channel(__m512i c, __m512i amount, __m512i grey) {
  const __m512i own = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_add_epi16(c, _mm512_set1_epi16(1)), amount), 8);
  return _mm512_min_epu16(_mm512_add_epi16(own, grey), _mm512_set1_epi16(255));
}

// One half (32 pixels) of the three channels, in 16-bit lanes.
NS_AVX512 inline void SaturateHalf(__m512i &b, __m512i &g, __m512i &r, __m512i amount) {
  const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(b, g), r);
  // The sum divided by 3, exact for sums of three bytes, plus 1.
  const __m512i level = _mm512_add_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(21846)), _mm512_set1_epi16(1));
  const __m512i grey = _mm512_sub_epi16(level, _mm512_srli_epi16(_mm512_mullo_epi16(level, amount), 8));
  b = Channel(b, amount, grey), g = Channel(g, amount, grey), r = Channel(r, amount, grey);
}

NS_AVX512 int32_t Saturate(uint8_t *row, int32_t width, uint16_t amount) {
  const __m512i amounts = _mm512_set1_epi16(short(amount));
  const __m512i narrow = Load(kTables.Narrow);
  const int32_t done = width & ~63;
  for (int32_t x = 0; x < done; x += 64) {
    uint8_t *p = row + 3 * x;
    const __m512i v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 64), v2 = _mm512_loadu_si512(p + 128);
    __m512i planes[3];
    for (int k = 0; k < 3; ++k) {
      const TSplit &s = kTables.Split[size_t(k)];
      planes[k] =
          _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(v0, Load(s.Low), v1), s.FromThird, Load(s.High), v2);
    }
    __m512i halves[2][3];
    for (int k = 0; k < 3; ++k) {
      halves[0][k] = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(planes[k]));
      halves[1][k] = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(planes[k], 1));
    }
    for (auto &half : halves) SaturateHalf(half[0], half[1], half[2], amounts);
    for (int k = 0; k < 3; ++k) planes[k] = _mm512_permutex2var_epi8(halves[0][k], narrow, halves[1][k]);
    for (int j = 0; j < 3; ++j) {
      const TJoin &join = kTables.Join[size_t(j)];
      const __m512i blueGreen = _mm512_permutex2var_epi8(planes[0], Load(join.BlueGreen), planes[1]);
      _mm512_storeu_si512(p + 64 * j, _mm512_mask_permutexvar_epi8(blueGreen, join.FromRed, Load(join.Red), planes[2]));
    }
  }
  return done;
}

}  // namespace

int32_t SaturationRow24Avx512(uint8_t *row, int32_t width, uint16_t amount) {
  return cpu::HasAvx512Bytes() ? Saturate(row, width, amount) : 0;
}

}  // namespace nocturne
