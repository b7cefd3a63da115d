#pragma once
// Our 24-bit pixels (blue, green, red bytes) and the 32-bit little-endian
// 0xXXRRGGBB pixels of nearly every X server and of Qt's RGB32 images, one
// way and the other. The top byte is the caller's: 0 in our own 32-bit
// surfaces (what packing a colour into one gives), 0xFF where Qt's RGB32
// requires opaque alpha or a 32-bit (alpha) window must show it solid.
#include <cstddef>
#include <cstdint>

#include "base/color.h"

namespace nocturne {

constexpr uint32_t kOpaqueTop = 0xFF000000;

// One of our pixels as a 32-bit one of our own (top byte 0).
constexpr uint32_t BgrxOf(const PixelTriple& p) {
  return uint32_t(p.Blue) | uint32_t(p.Green) << 8 | uint32_t(p.Red) << 16;
}

void ConvertBgrToBgrx(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, uint8_t* target,
                      ptrdiff_t targetStride, uint32_t top = kOpaqueTop);
// One row of count pixels each way.
void BgrRowToBgrx(const uint8_t* in, uint8_t* out, int32_t count, uint32_t top);
void BgrxRowToBgr(const uint8_t* in, uint8_t* out, int32_t count);

}  // namespace nocturne
