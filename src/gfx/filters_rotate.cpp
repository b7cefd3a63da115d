// Rotation about a centre in 16.16 fixed point.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "gfx/filters.h"
#include "gfx/pixel_formats.h"

namespace nocturne {

namespace {

// The source point of destination pixel (0, j) in 16.16.
void RowStart(const TFastDIB& source, const TFastDIB& destination, int32_t cx, int32_t cy, int64_t cosine, int64_t sine,
              int32_t j, int64_t& sx, int64_t& sy) {
  // The offset from the centre is turned by the 16.16 cosine and sine and the centre added back,
  // plus half the size difference so the middles of unequal surfaces line up; with cosine 65536,
  // sine 0 and equal sizes, row j starts at (0, j).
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
    // One step along a destination row moves the source point by (cosine, sine), so only the row
    // start needs the full products.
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

// Columns per strip of a 24-bit smooth rotation.
constexpr int32_t kStrip = 64;

template <typename Format>
void RotateSmooth(const TFastDIB& source, TFastDIB& destination, int32_t cx, int32_t cy, int64_t cosine, int64_t sine,
                  const Format& f) {
  const int64_t sw = source.Width(), sh = source.RowCount();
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
        const int64_t x = sx >> 16, y = sy >> 16;
        // A point whose integer part is -1 still has right or lower neighbours inside the source
        // and is blended; anything further out is skipped, keeping the destination pixel.
        if (x < -1 || y < -1 || x >= sw || y >= sh) continue;
        // The low 16 bits weight the right and lower neighbours, 0 to 65535.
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
            // A channel difference is at most 255 in size, so difference times weight stays below
            // 2 to the 24; with tl 0, tr 200 and wx 32768, top is 100.
            const int32_t top = tl.C[k] + (((tr.C[k] - tl.C[k]) * wx) >> 16);
            const int32_t bottom = bl.C[k] + (((br.C[k] - bl.C[k]) * wx) >> 16);
            result.C[k] = uint8_t(top + (((bottom - top) * wy) >> 16));
          }
          f.Store(out, i, result);
          continue;
        }
        // The edge path works in 64 bits and starts from the pixel the destination already holds.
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
  // Both surfaces need the same bit count, and a surface is not rotated into itself, where later
  // points would read pixels already overwritten; either case leaves the destination as it is.
  if (source.BitCount() != destination.BitCount() || &source == &destination) return;
  if (smooth) {
    formats::WithFormat(destination,
                        [&](const auto& f) { RotateSmooth(source, destination, centreX, centreY, cosine, sine, f); });
    return;
  }
  // Nearest sampling copies whole pixels of 1 to 4 bytes; other bit counts leave the destination
  // unchanged.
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
  // Degrees become radians and their cosine and sine become rounded 16.16 values, so 90 degrees
  // gives cosine 0 and sine 65536; the centre is the destination's middle.
  const double radians = std::numbers::pi * angle / 180.0;
  const int32_t cosine = int32_t(std::nearbyint(std::cos(radians) * 65536.0));
  const int32_t sine = int32_t(std::nearbyint(std::sin(radians) * 65536.0));
  Rotate(source, destination, destination.Width() / 2, smooth, cosine, sine, destination.RowCount() / 2);
}

void Rotate90(const TFastDIB& source, TFastDIB& destination) {
  if (&source == &destination) return;
  // The destination takes the source's row count as its width and the source width as its height,
  // with the source's orientation sign; a bit-field source passes on its channel widths.
  const int32_t sign = source.Height() < 0 ? -1 : 1;
  if (source.Compression() == BI_BITFIELDS) {
    destination.SetSizeEx(source.RowCount(), sign * source.Width(), source.BitCount(), source.RedBits, source.GreenBits,
                          source.BlueBits);
  } else {
    destination.SetSize(source.RowCount(), sign * source.Width(), source.BitCount());
  }
  // Cosine 0 and sine -65536 make each step along a destination row go one source row lower in
  // memory, and each next destination row one source column further right, sampled nearest.
  Rotate(source, destination, destination.Width() / 2, false, 0, -65536, destination.RowCount() / 2);
}

}  // namespace nocturne
