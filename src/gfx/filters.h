#pragma once
// Whole-surface filters of the transition effects. Each is a plain procedure
// over memory rows (row 0 = memory row 0, whatever the orientation) and keeps
// no state between calls. 24 bits is the format the effects use; 8 (raw
// bytes), 16 and 32 bits and the palette formats are handled where a filter
// has a meaning for them, and left unchanged otherwise. Fixed-point values
// are 16.16.
#include <array>
#include <cstdint>

#include "gfx/fast_dib.h"

namespace nocturne {

using TChannelTable = std::array<uint8_t, 256>;

// Colour filters, in place.
void RampTable(TChannelTable& table, int32_t firstIndex, int32_t firstValue, int32_t lastValue, int32_t lastIndex);
void ContrastTable(int32_t amount, TChannelTable& table);
void ApplyChannelTables(TFastDIB& dib, const TChannelTable& red, const TChannelTable& green,
                        const TChannelTable& blue);
void Contrast(TFastDIB& dib, int32_t red, int32_t green, int32_t blue);
// 256 leaves the picture almost as it is, 0 makes it grey, more than 256 strengthens colours.
void Saturation(TFastDIB& dib, int32_t amount);

// Neighbourhood filters, in place: each pixel from the four pixels r away diagonally.
void SpreadBlur(TFastDIB& dib, int32_t r);
void GaussianBlur(TFastDIB& dib, int32_t amount);
void SpreadConvolve(TFastDIB& dib, int32_t r, int32_t topLeft, int32_t topRight, int32_t bottomLeft,
                    int32_t bottomRight, int32_t centre);
void EdgeBlur(TFastDIB& dib, int32_t r);
void EdgeBleed(TFastDIB& dib, int32_t r);
void Sharpen(TFastDIB& dib, int32_t r);

// Geometric filters, in place.
void Mosaic(TFastDIB& dib, int32_t blockWidth, int32_t blockHeight);
void FlipHorizontal(TFastDIB& dib);
void FlipVertical(TFastDIB& dib);
void ScrollWrap(TFastDIB& dib, int32_t dx, int32_t dy);

// Geometric filters from a source into a destination whose size and format the caller chose.
void Rotate(const TFastDIB& source, TFastDIB& destination, int32_t centreX, bool smooth, int32_t cosine,
            int32_t sine, int32_t centreY);
void RotateAngle(const TFastDIB& source, TFastDIB& destination, bool smooth, double angle);
// Sizes the destination to the source turned a quarter and fills it.
void Rotate90(const TFastDIB& source, TFastDIB& destination);
void WaveStretch(const TFastDIB& source, TFastDIB& destination, double amplitude, double d1, double d2);
void WaveShear(const TFastDIB& source, TFastDIB& destination, double amplitude, double d1, double d2);

// 24-bit only.
double ArcTan(double y, double x);
void Twist(const TFastDIB& source, TFastDIB& destination, double amount);
void FishEye(const TFastDIB& source, TFastDIB& destination, double amount);
// destination = b + ((a - b) * mask >> 8) per channel.
void MaskBlend(const TFastDIB& a, const TFastDIB& b, const TFastDIB& mask, TFastDIB& destination);

}  // namespace nocturne
