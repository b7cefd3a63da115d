#pragma once
// The frame of the transitions that bring the new picture in through an
// image filter whose strength changes frame by frame: every frame filters a
// fresh copy of the untouched new picture and shows it. Only this family of
// effects works this way, so the frame lives here and not in TDrawEffect.
#include "art/effects.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

class TFilterFrameEffect : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;

 protected:
  // Filtered at the drawing area's size and drawn 1:1, or at the picture's
  // own size and stretched over the area.
  enum class TShow { AsIs, Stretched };

  // Both surfaces hold the new picture at the drawing area's size.
  void ResizeToArea() {
    ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
    ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  }

  // One frame: BufferDIB (the untouched new picture) is copied into
  // PictureDIB, filter(PictureDIB) runs on the copy, and the result is shown
  // and held for more than minFrameMs. framesAfter frames follow it. Each
  // frame starts from the untouched picture, so one that would be late is
  // simply not made.
  template <class Filter>
  void FilterFrame(Filter&& filter, TShow show, int64_t minFrameMs, int32_t framesAfter) {
    if (!DrawThisFrame(minFrameMs + 1, framesAfter)) return;
    BeginFrame();
    if (CanFilterOnScreen()) {
      // The same frame without copying it twice: the copy is filtered where
      // it is shown (a stretch to the picture's own size is a copy too).
      BufferDIB.Draw(Canvas(), 0, 0);
      filter(*Canvas().GetTarget());
    } else {
      BufferDIB.Draw(PictureDIB.DC(), 0, 0);
      filter(PictureDIB);
      if (show == TShow::Stretched)
        PictureDIB.StretchDraw(Canvas(), 0, 0, ScreenWidth, ScreenHeight);
      else
        PictureDIB.Draw(Canvas(), 0, 0);
    }
    EndFrame(minFrameMs);
  }

 private:
  // Whether the drawing area's surface has BufferDIB's size, which is the
  // area's, and stores pixels exactly as BufferDIB does, rows in the same
  // order, so a filter run on it gives the frame that PictureDIB would have shown.
  // Not a screen of the X server's 32-bit pixels: the filters give the same
  // frames there, but the edge filters' fast loops are 24-bit only, and
  // filtering the 24-bit copy, then widening it, costs a fifth as much.
  bool CanFilterOnScreen() {
    const TFastDIB* screen = Canvas().GetTarget();
    return screen && pixels::SameLayout(*screen, BufferDIB) && screen->Width() == BufferDIB.Width() &&
           screen->Height() == BufferDIB.Height() && BufferDIB.Width() == ScreenWidth &&
           BufferDIB.RowCount() == ScreenHeight;
  }
};

}  // namespace nocturne
