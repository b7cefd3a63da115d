#pragma once
// Pixel formats as template parameters of the filters: each says how many
// bytes a pixel has and how its channels are read and written, so a filter is
// written once and compiled per format with no call or switch per pixel.
#include <array>
#include <cstdint>
#include <cstring>

#include "gfx/fast_dib.h"

namespace nocturne::formats {

template <int N>
struct TChannels {
  int32_t C[N];
};

// 8 bits as raw bytes: the byte value is the one channel.
struct TFormat8 {
  static constexpr int Bytes = 1, Channels = 1;
  using Px = TChannels<1>;
  Px Load(const uint8_t* row, int32_t x) const { return {{row[x]}}; }
  void Store(uint8_t* row, int32_t x, const Px& p) const { row[x] = uint8_t(p.C[0]); }
};

// 16 bits: channels unpacked with the masks and widened to 8 bits, packed again with the shifts.
struct TFormat16 {
  static constexpr int Bytes = 2, Channels = 3;
  using Px = TChannels<3>;
  explicit TFormat16(const TFastDIB& dib)
      : BlueMask((1u << dib.BlueBits) - 1), GreenMask((1u << dib.GreenBits) - 1),
        RedMask((1u << dib.RedBits) - 1), GreenShl(dib.GreenShl), RedShl(dib.RedShl), BlueShr(dib.BlueShr),
        GreenShr(dib.GreenShr), RedShr(dib.RedShr) {
    for (uint32_t v = 0; v < 256; ++v) {
      Blue[v] = ExpandChannel(v & BlueMask, dib.BlueBits);
      Green[v] = ExpandChannel(v & GreenMask, dib.GreenBits);
      Red[v] = ExpandChannel(v & RedMask, dib.RedBits);
    }
  }
  Px Load(const uint8_t* row, int32_t x) const {
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return {{Blue[v & BlueMask & 0xFF], Green[(v >> GreenShl) & GreenMask & 0xFF], Red[(v >> RedShl) & RedMask & 0xFF]}};
  }
  void Store(uint8_t* row, int32_t x, const Px& p) const {
    const uint16_t v = uint16_t(((uint32_t(uint8_t(p.C[2])) >> RedShr) << RedShl) |
                                ((uint32_t(uint8_t(p.C[1])) >> GreenShr) << GreenShl) |
                                (uint32_t(uint8_t(p.C[0])) >> BlueShr));
    std::memcpy(row + 2 * x, &v, 2);
  }
  uint32_t BlueMask, GreenMask, RedMask, GreenShl, RedShl, BlueShr, GreenShr, RedShr;
  std::array<uint8_t, 256> Blue{}, Green{}, Red{};
};

// 24 and 32 bits: bytes 0 to 2 of each pixel are blue, green and red; a
// fourth byte is left alone.
template <int PixelBytes>
struct TFormatBytes {
  static constexpr int Bytes = PixelBytes, Channels = 3;
  using Px = TChannels<3>;
  Px Load(const uint8_t* row, int32_t x) const {
    const uint8_t* p = row + PixelBytes * x;
    return {{p[0], p[1], p[2]}};
  }
  void Store(uint8_t* row, int32_t x, const Px& v) const {
    uint8_t* p = row + PixelBytes * x;
    p[0] = uint8_t(v.C[0]), p[1] = uint8_t(v.C[1]), p[2] = uint8_t(v.C[2]);
  }
};
using TFormat24 = TFormatBytes<3>;
using TFormat32 = TFormatBytes<4>;

// Calls fn with the format object of the surface's bit count; other formats are left unchanged.
template <typename Fn>
void WithFormat(const TFastDIB& dib, Fn&& fn) {
  switch (dib.BitCount()) {
    case 8:
      fn(TFormat8{});
      break;
    case 16:
      fn(TFormat16(dib));
      break;
    case 24:
      fn(TFormat24{});
      break;
    case 32:
      fn(TFormat32{});
      break;
    default:
      break;
  }
}

}  // namespace nocturne::formats
