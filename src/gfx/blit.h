#pragma once
// The one copy routine behind every Draw, StretchDraw, DrawRect, StretchRect
// and CopyRect: a nearest-pixel stretch from a rectangle of one surface onto
// a rectangle of another, in picture coordinates (row 0 at the top).
//
// A negative width or height mirrors: the rectangle then covers
// [origin + extent, origin) and its first source pixel lands next to origin.
// Enlarging repeats pixels, reducing drops them. The copy clips to both
// surfaces once, so rectangles far outside cost nothing.
#include <cstdint>
#include <vector>

#include "gfx/canvas.h"

namespace nocturne {

class TFastDIB;

void StretchBlit(TFastDIB& target, int32_t x, int32_t y, int32_t w, int32_t h, const TFastDIB& source,
                 int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, TRop rop);

// The source index each of targetLength indexes takes when a whole run of
// sourceLength is stretched over the whole target run, as StretchBlit picks
// them; empty when either length is not positive.
std::vector<int32_t> StretchPicks(int32_t sourceLength, int32_t targetLength);

}  // namespace nocturne
