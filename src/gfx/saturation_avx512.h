#pragma once
// Saturation of 24-bit rows, 64 pixels at a time on 512-bit vectors.
#include <cstdint>

namespace nocturne {

// Saturates the leading pixels of a 24-bit row with an amount of 0 .. 255,
// with exactly the 16-bit arithmetic of the plain row loop, and returns how
// many it did: a multiple of 64, or 0 without cpu::HasAvx512Bytes.
int32_t SaturationRow24Avx512(uint8_t *row, int32_t width, uint16_t amount);

}  // namespace nocturne
