#pragma once
// Row-level helpers shared by the surface, the canvas and the filters: where a
// picture row lies in memory, what value a colour has in a surface's format,
// and conversion of whole rows between a format and 24-bit triples. Every
// helper works on a whole row or span, so no pixel loop calls a function per
// pixel.
#include <cstdint>

#include "base/color.h"
#include "gfx/fast_dib.h"

namespace nocturne::pixels {

// Row y of the picture as shown (0 = top), whatever the memory order.
inline uint8_t* DisplayRow(const TFastDIB& dib, int32_t y) {
  return dib.Rows()[dib.Height() > 0 ? dib.RowCount() - 1 - y : y];
}

// Bytes of one pixel for formats of 8 bits or more, 0 for 1 and 4 bits.
inline int32_t PixelBytes(const TFastDIB& dib) { return dib.BitCount() >= 8 ? dib.BitCount() / 8 : 0; }

// The stored value of a colour: a colour-table index for 1, 4 and 8 bits, the
// packed word for 16 and 32 bits, 0x00RRGGBB for 24 bits.
uint32_t PackedColor(const TFastDIB& dib, TColor colour);

// Pixels [x0, x1) of one row get the packed value (x0 < x1, both inside).
void FillSpan(const TFastDIB& dib, uint8_t* row, int32_t x0, int32_t x1, uint32_t packed);

// count pixels of a row to triples and back, in the surface's format.
void UnpackRow(const TFastDIB& dib, const uint8_t* row, int32_t count, PixelTriple* out);
void PackRow(const TFastDIB& dib, const PixelTriple* in, int32_t count, uint8_t* row);

// 1- and 4-bit rows to one index byte per pixel and back.
void UnpackIndices(int32_t bits, const uint8_t* row, int32_t count, uint8_t* out);
void PackIndices(int32_t bits, const uint8_t* in, int32_t count, uint8_t* row);

// count 3-byte pixels in reverse order: copied between two rows that do not
// overlap, or turned round within one row.
void CopyTriplesReversed(uint8_t* target, const uint8_t* source, int32_t count);
void ReverseTriples(uint8_t* row, int32_t count);

// Whether a surface is 32 bits of 8-bit channels, blue lowest: the X server's
// and Qt's pixels, which a frame drawn straight into their image has.
bool IsBgrx(const TFastDIB& dib);

// Whether two surfaces store pixels the same way, so bytes can move between them as they are.
bool SameLayout(const TFastDIB& a, const TFastDIB& b);

}  // namespace nocturne::pixels
