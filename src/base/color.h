#pragma once
// Colours, pixels and rectangles shared by every picture in the program.
#include <cstdint>

namespace nocturne {

// Colour value with red in the low byte: 0x00BBGGRR. Black is 0.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// The 3-byte pixel of 24-bit pictures, in memory order blue, green, red.
struct PixelTriple {
  uint8_t Blue, Green, Red;
  friend bool operator==(const PixelTriple&, const PixelTriple&) = default;
};
static_assert(sizeof(PixelTriple) == 3);

constexpr PixelTriple ColorToTriple(TColor c) {
  return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}
constexpr PixelTriple MakeTriple(uint8_t r, uint8_t g, uint8_t b) { return {b, g, r}; }

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top inside, right and bottom outside.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
constexpr TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) { return {l, t, l + w, t + h}; }

}  // namespace nocturne
