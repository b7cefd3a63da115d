#pragma once
// The slide, squeeze and slice effects all start by stretching their work
// bitmaps over the drawing area. They make them 24 bits too, because their
// pixel loops step three bytes a pixel whatever format a loader chose.
#include "gfx/bitmap.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {

inline void FitToArea(TBitmap& bitmap, const TRect& area) {
  FitBitmap(bitmap, area);
  bitmap.SetPixelFormat(24);
}

}  // namespace nocturne
