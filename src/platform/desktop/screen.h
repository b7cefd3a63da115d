#pragma once
// The X server's default depth and, for 16-bit servers, the width of green in
// its default visual (5 on 5-5-5, 6 on 5-6-5): what the program's surfaces of
// "the screen's bit depth" must match.
#include <cstdint>
#include <optional>

namespace nocturne {

struct TDisplayFormat {
  uint16_t Depth = 24;
  uint8_t GreenBits = 8;
};

// Nothing without a display.
std::optional<TDisplayFormat> AskDisplayFormat();

}  // namespace nocturne
