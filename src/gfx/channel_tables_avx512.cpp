// A 256-entry table is four vectors: two two-vector byte permutations look a
// byte up in its lower and upper half, and the byte's top bit picks one. Each
// vector of a row goes through all three tables, and the bytes are taken from
// the one for their channel: a row's vectors start 64 bytes apart, so their
// first byte's channel steps blue, green, red.
#include "gfx/channel_tables_avx512.h"

#include <array>

#include "gfx/cpu_features.h"
#include "gfx/vector_intrinsics.h"

#define NS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace nocturne {

namespace {

// The bytes of a vector whose first byte has channel `first` that belong to channel `channel`.
constexpr uint64_t ChannelBytes(int first, int channel) {
  uint64_t mask = 0;
  for (int q = 0; q < 64; ++q)
    if ((q + first) % 3 == channel) mask |= uint64_t(1) << q;
  return mask;
}

struct TTable {
  __m512i Quarter[4];
};

NS_AVX512 inline TTable LoadTable(const TChannelTable& table) {
  return {{_mm512_loadu_si512(table.data()), _mm512_loadu_si512(table.data() + 64),
           _mm512_loadu_si512(table.data() + 128), _mm512_loadu_si512(table.data() + 192)}};
}

NS_AVX512 inline __m512i LookUp(const TTable& t, __m512i v, __mmask64 upper) {
  const __m512i low = _mm512_permutex2var_epi8(t.Quarter[0], v, t.Quarter[1]);
  const __m512i high = _mm512_permutex2var_epi8(t.Quarter[2], v, t.Quarter[3]);
  return _mm512_mask_blend_epi8(upper, low, high);
}

NS_AVX512 int32_t Apply(uint8_t* row, int32_t width, const TChannelTable& blue, const TChannelTable& green,
                        const TChannelTable& red) {
  static constexpr uint64_t kGreen[3] = {ChannelBytes(0, 1), ChannelBytes(1, 1), ChannelBytes(2, 1)};
  static constexpr uint64_t kRed[3] = {ChannelBytes(0, 2), ChannelBytes(1, 2), ChannelBytes(2, 2)};
  const TTable b = LoadTable(blue), g = LoadTable(green), r = LoadTable(red);
  const int32_t done = width & ~63;
  // 64 pixels are three vectors, whose first bytes are blue, green and red.
  for (int32_t x = 0; x < done; x += 64) {
    uint8_t* p = row + 3 * x;
    for (int first = 0; first < 3; ++first) {
      const __m512i v = _mm512_loadu_si512(p + 64 * first);
      const __mmask64 upper = _mm512_movepi8_mask(v);
      __m512i out = _mm512_mask_blend_epi8(kGreen[first], LookUp(b, v, upper), LookUp(g, v, upper));
      out = _mm512_mask_blend_epi8(kRed[first], out, LookUp(r, v, upper));
      _mm512_storeu_si512(p + 64 * first, out);
    }
  }
  return done;
}

}  // namespace

int32_t TablesOnRow24Avx512(uint8_t* row, int32_t width, const TChannelTable& blue, const TChannelTable& green,
                            const TChannelTable& red) {
  return cpu::HasAvx512Bytes() ? Apply(row, width, blue, green, red) : 0;
}

}  // namespace nocturne
