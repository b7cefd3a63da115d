#pragma once
// Our 24-bit rows (blue, green, red bytes) into the 32-bit little-endian
// 0xFFRRGGBB pixels of nearly every X server and of Qt's RGB32 backing
// store: the one pass that writes a presented frame. The top byte is opaque
// alpha, which Qt's RGB32 requires and a 32-bit (alpha) window shows as solid.
#include <cstddef>
#include <cstdint>

namespace nocturne {

void ConvertBgrToBgrx(const uint8_t* source, ptrdiff_t sourceStride, int32_t width, int32_t height, uint8_t* target,
                      ptrdiff_t targetStride);

}  // namespace nocturne
