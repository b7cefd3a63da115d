#pragma once
// What a surface of "the screen's bit depth" is on this system: the X
// server's default depth and, for 16-bit servers, the width of green in its
// default visual (5 on 5-5-5, 6 on 5-6-5). Without a display: 32 bits.
#include <cstdint>

namespace nocturne {

struct TScreenFormat {
  uint16_t Depth = 32;
  uint8_t GreenBits = 8;
};

// Asked of the X server once per process; later calls return the cached answer.
const TScreenFormat& ScreenFormat();

}  // namespace nocturne
