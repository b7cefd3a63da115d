#pragma once
// Per-channel look-up tables on 24-bit rows, 64 bytes at a time on 512-bit vectors.
#include <cstdint>

#include "gfx/filters.h"

namespace nocturne {

// Puts every channel byte of the leading pixels of a 24-bit row through its
// table (blue, green, red in memory order) and returns how many pixels it
// did: a multiple of 64, or 0 without cpu::HasAvx512Bytes.
int32_t TablesOnRow24Avx512(uint8_t* row, int32_t width, const TChannelTable& blue, const TChannelTable& green,
                            const TChannelTable& red);

}  // namespace nocturne
