#pragma once
// Shared by the slide, squeeze and slice effects.
#include "gfx/bitmap.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/canvas.h"
#include "gfx/fast_dib.h"

namespace nocturne {

// They all start by stretching their work bitmaps over the drawing area, and
// make them 24 bits too, because their pixel loops step three bytes a pixel
// whatever format a loader chose.
inline void FitToArea(TBitmap& bitmap, const TRect& area) {
  FitBitmap(bitmap, area);
  bitmap.SetPixelFormat(24);
}

// The screen's own surface, when a frame's rows can be written into it
// directly instead of being composed on a bitmap and copied over: it must be
// 24 bits and hold the whole w x h area. Null otherwise.
inline TFastDIB* DirectTarget(TCanvas& canvas, int32_t w, int32_t h) {
  TFastDIB* screen = canvas.GetTarget();
  return screen && screen->BitCount() == 24 && screen->Width() >= w && screen->RowCount() >= h ? screen : nullptr;
}

}  // namespace nocturne
