// Rotation about a centre in 16.16 fixed point.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "gfx/cpu_features.h"
#include "gfx/filters.h"
#include "gfx/pixel_formats.h"

namespace nocturne {

namespace {

// The source point of destination pixel (0, j) in 16.16.
void RowStart(const TFastDIB& source, const TFastDIB& destination, int32_t cx, int32_t cy, int64_t cosine, int64_t sine,
              int32_t j, int64_t& sx, int64_t& sy) {
  const int64_t dx = -int64_t(cx), dy = int64_t(j) - cy;
  sx = int64_t(cx) * 65536 + cosine * dx - sine * dy + (int64_t(source.Width()) - destination.Width()) * 65536 / 2;
  sy =
      int64_t(cy) * 65536 + sine * dx + cosine * dy + (int64_t(source.RowCount()) - destination.RowCount()) * 65536 / 2;
}

template <int B>
void RotateNearest(const TFastDIB& source, TFastDIB& destination, int32_t cx, int32_t cy, int64_t cosine,
                   int64_t sine) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  for (int32_t j = 0; j < destination.RowCount(); ++j) {
    int64_t sx, sy;
    RowStart(source, destination, cx, cy, cosine, sine, j, sx, sy);
    uint8_t* out = destination.Rows()[j];
    for (int32_t i = 0; i < destination.Width(); ++i, sx += cosine, sy += sine, out += B) {
      // Negative points are outside, as an unsigned shift makes them.
      if (sx >= 0 && sy >= 0 && (sx >> 16) < sw && (sy >> 16) < sh) {
        std::memcpy(out, source.Rows()[sy >> 16] + (sx >> 16) * B, B);
      } else {
        std::memset(out, 0, B);
      }
    }
  }
}

// Eight 24-bit pixels whose four neighbours all lie inside the source, one
// channel of all eight at a time: the same integer mix as one pixel at a time.
// `sx` and `sy` are the 16.16 point of the first, which stay within 32 bits
// inside a source below 32768 pixels a side.
__attribute__((target("avx2"))) void MixInside24(const uint8_t* base, int32_t stride, int32_t sx, int32_t sy,
                                                 int32_t cosine, int32_t sine, int32_t count, uint8_t* out) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i fraction = _mm256_set1_epi32(0xFFFF), byte = _mm256_set1_epi32(0xFF);
  const __m256i rowBytes = _mm256_set1_epi32(stride), two = _mm256_set1_epi32(2);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                        10, 12, 13, 14, -1, -1, -1, -1);
  const int* const words = reinterpret_cast<const int*>(base);
  __m256i px = _mm256_add_epi32(_mm256_set1_epi32(sx), _mm256_mullo_epi32(steps, _mm256_set1_epi32(cosine)));
  __m256i py = _mm256_add_epi32(_mm256_set1_epi32(sy), _mm256_mullo_epi32(steps, _mm256_set1_epi32(sine)));
  // Lanes wrap as 32-bit words; only the points of the run itself are used.
  const __m256i stepX = _mm256_set1_epi32(int32_t(uint32_t(cosine) * 8u));
  const __m256i stepY = _mm256_set1_epi32(int32_t(uint32_t(sine) * 8u));
  for (int32_t i = 0; i < count; i += 8, out += 24) {
    const __m256i x = _mm256_srai_epi32(px, 16), y = _mm256_srai_epi32(py, 16);
    const __m256i wx = _mm256_and_si256(px, fraction), wy = _mm256_and_si256(py, fraction);
    const __m256i left = _mm256_add_epi32(_mm256_mullo_epi32(y, rowBytes), _mm256_add_epi32(x, _mm256_add_epi32(x, x)));
    const __m256i lower = _mm256_add_epi32(left, rowBytes);
    // The right neighbour is read from two bytes on and shifted down a byte, so no load passes its last byte.
    const __m256i tl = _mm256_i32gather_epi32(words, left, 1);
    const __m256i tr = _mm256_srli_epi32(_mm256_i32gather_epi32(words, _mm256_add_epi32(left, two), 1), 8);
    const __m256i bl = _mm256_i32gather_epi32(words, lower, 1);
    const __m256i br = _mm256_srli_epi32(_mm256_i32gather_epi32(words, _mm256_add_epi32(lower, two), 1), 8);
    __m256i result = _mm256_setzero_si256();
    for (int k = 0; k < 3; ++k) {
      const __m256i a = _mm256_and_si256(_mm256_srli_epi32(tl, 8 * k), byte);
      const __m256i b = _mm256_and_si256(_mm256_srli_epi32(tr, 8 * k), byte);
      const __m256i c = _mm256_and_si256(_mm256_srli_epi32(bl, 8 * k), byte);
      const __m256i d = _mm256_and_si256(_mm256_srli_epi32(br, 8 * k), byte);
      const __m256i top = _mm256_add_epi32(a, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(b, a), wx), 16));
      const __m256i bottom = _mm256_add_epi32(c, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(d, c), wx), 16));
      const __m256i mixed =
          _mm256_add_epi32(top, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(bottom, top), wy), 16));
      result = _mm256_or_si256(result, _mm256_slli_epi32(_mm256_and_si256(mixed, byte), 8 * k));
    }
    const __m256i packed = _mm256_shuffle_epi8(result, pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    // The second twelve bytes go in as eight and four, so nothing past the run is touched.
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), high);
    const int32_t last = _mm_extract_epi32(high, 2);
    std::memcpy(out + 20, &last, 4);
    px = _mm256_add_epi32(px, stepX), py = _mm256_add_epi32(py, stepY);
  }
}

// Columns per strip of a 24-bit smooth rotation.
constexpr int32_t kStrip = 64;

template <typename Format>
void RotateSmooth(const TFastDIB& source, TFastDIB& destination, int32_t cx, int32_t cy, int64_t cosine, int64_t sine,
                  const Format& f) {
  const int64_t sw = source.Width(), sh = source.RowCount();
  // Eight lanes of 32-bit points and offsets.
  const bool vector = cpu::HasAvx2() && sw < 32768 && sh < 32768 && int64_t(source.RowStride()) * sh <= INT32_MAX;
  auto inside = [&](int64_t px, int64_t py) {
    return px >= 0 && py >= 0 && (px >> 16) + 1 < sw && (py >> 16) + 1 < sh;
  };
  // Strips of columns, so the rows of a strip read a small patch of the source again and again.
  const int32_t strip = std::is_same_v<Format, formats::TFormat24> ? kStrip : destination.Width();
  for (int32_t i0 = 0; i0 < destination.Width(); i0 += strip) {
    const int32_t end = std::min(destination.Width(), i0 + strip);
    for (int32_t j = 0; j < destination.RowCount(); ++j) {
      int64_t sx, sy;
      RowStart(source, destination, cx, cy, cosine, sine, j, sx, sy);
      sx += int64_t(i0) * cosine, sy += int64_t(i0) * sine;
      uint8_t* out = destination.Rows()[j];
      for (int32_t i = i0; i < end; ++i, sx += cosine, sy += sine) {
        if constexpr (std::is_same_v<Format, formats::TFormat24>) {
          // A straight run of points is inside when its two ends are: whole runs of eight go together.
          int32_t run = 0;
          while (vector && i + run + 8 <= end && inside(sx + int64_t(run) * cosine, sy + int64_t(run) * sine) &&
                 inside(sx + int64_t(run + 7) * cosine, sy + int64_t(run + 7) * sine))
            run += 8;
          if (run > 0) {
            MixInside24(source.PixelData(), source.RowStride(), int32_t(sx), int32_t(sy), int32_t(cosine),
                        int32_t(sine), run, out + int64_t(i) * 3);
            i += run - 1, sx += int64_t(run - 1) * cosine, sy += int64_t(run - 1) * sine;
            continue;
          }
        }
        const int64_t x = sx >> 16, y = sy >> 16;
        if (x < -1 || y < -1 || x >= sw || y >= sh) continue;
        const int64_t fx = sx & 0xFFFF, fy = sy & 0xFFFF;
        if (x >= 0 && y >= 0 && x + 1 < sw && y + 1 < sh) {
          // All four neighbours inside: the common case, in 32 bits, where every product fits.
          const uint8_t* r0 = source.Rows()[y];
          const uint8_t* r1 = source.Rows()[y + 1];
          const auto tl = f.Load(r0, int32_t(x)), tr = f.Load(r0, int32_t(x) + 1);
          const auto bl = f.Load(r1, int32_t(x)), br = f.Load(r1, int32_t(x) + 1);
          const auto wx = int32_t(fx), wy = int32_t(fy);
          typename Format::Px result;
          for (int k = 0; k < Format::Channels; ++k) {
            const int32_t top = tl.C[k] + (((tr.C[k] - tl.C[k]) * wx) >> 16);
            const int32_t bottom = bl.C[k] + (((br.C[k] - bl.C[k]) * wx) >> 16);
            result.C[k] = uint8_t(top + (((bottom - top) * wy) >> 16));
          }
          f.Store(out, i, result);
          continue;
        }
        const auto here = f.Load(out, i);
        // A neighbour outside the source is replaced by what the destination shows.
        auto at = [&](int64_t px, int64_t py) {
          return px >= 0 && py >= 0 && px < sw && py < sh ? f.Load(source.Rows()[py], int32_t(px)) : here;
        };
        const auto tl = at(x, y), tr = at(x + 1, y), bl = at(x, y + 1), br = at(x + 1, y + 1);
        auto result = here;
        for (int k = 0; k < Format::Channels; ++k) {
          const int64_t top = tl.C[k] + (((tr.C[k] - tl.C[k]) * fx) >> 16);
          const int64_t bottom = bl.C[k] + (((br.C[k] - bl.C[k]) * fx) >> 16);
          result.C[k] = uint8_t(top + (((bottom - top) * fy) >> 16));
        }
        f.Store(out, i, result);
      }
    }
  }
}

}  // namespace

void Rotate(const TFastDIB& source, TFastDIB& destination, int32_t centreX, bool smooth, int32_t cosine, int32_t sine,
            int32_t centreY) {
  if (source.BitCount() != destination.BitCount() || &source == &destination) return;
  if (smooth) {
    formats::WithFormat(destination,
                        [&](const auto& f) { RotateSmooth(source, destination, centreX, centreY, cosine, sine, f); });
    return;
  }
  switch (destination.BitCount()) {
    case 8:
      return RotateNearest<1>(source, destination, centreX, centreY, cosine, sine);
    case 16:
      return RotateNearest<2>(source, destination, centreX, centreY, cosine, sine);
    case 24:
      return RotateNearest<3>(source, destination, centreX, centreY, cosine, sine);
    case 32:
      return RotateNearest<4>(source, destination, centreX, centreY, cosine, sine);
    default:
      return;
  }
}

void RotateAngle(const TFastDIB& source, TFastDIB& destination, bool smooth, double angle) {
  const double radians = std::numbers::pi * angle / 180.0;
  const int32_t cosine = int32_t(std::nearbyint(std::cos(radians) * 65536.0));
  const int32_t sine = int32_t(std::nearbyint(std::sin(radians) * 65536.0));
  Rotate(source, destination, destination.Width() / 2, smooth, cosine, sine, destination.RowCount() / 2);
}

void Rotate90(const TFastDIB& source, TFastDIB& destination) {
  if (&source == &destination) return;
  const int32_t sign = source.Height() < 0 ? -1 : 1;
  if (source.Compression() == BI_BITFIELDS) {
    destination.SetSizeEx(source.RowCount(), sign * source.Width(), source.BitCount(), source.RedBits, source.GreenBits,
                          source.BlueBits);
  } else {
    destination.SetSize(source.RowCount(), sign * source.Width(), source.BitCount());
  }
  Rotate(source, destination, destination.Width() / 2, false, 0, -65536, destination.RowCount() / 2);
}

}  // namespace nocturne
