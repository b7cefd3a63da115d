#pragma once
// The two pushes (slide next, crunch next) make the same start: the new and
// the old picture at the drawing area's size. This base holds that start so
// the two effects read as their motion.
//
// Their two pictures always tile the whole area, so each frame is drawn
// straight onto the canvas: composing it on a frame surface first would show
// the same pixels for one more copy of the screen a frame.
#include <algorithm>

#include "art/effects.h"
#include "base/random.h"

namespace nocturne {

class TPushEffect : public TDrawEffect {
 protected:
  using TDrawEffect::TDrawEffect;

  // PictureDIB the new picture, BufferDIB the old one, both of the area's size.
  void PreparePictures() {
    ResizeSurface(PictureDIB, ScreenWidth, ScreenHeight);
    ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);
    GrabScreenDIB(BufferDIB);
    W = PictureDIB.Width();
    H = PictureDIB.RowCount();
    // A further picture that this effect never shows; loading it still names
    // its game on the settings window, as every loaded picture does.
    if (Random(2) == 0) {
      GrabScreen(Buffer);
      Effects.LoadPicture(Picture, true, {});
    }
  }

  // The frames: the length along the motion (the area's width for directions
  // 3 and 4, its height for 1 and 2) falls by speed a frame until it passes
  // 0, and draw(canvas, o) draws the frame in which the old picture still
  // reaches o pixels into the area. The last step would reach -1; it stops at
  // 0, where the new picture fills the area exactly instead of standing one
  // line off with a stale line beside it. Every frame is drawn whole, so one
  // that would reach the screen late is simply left out.
  template <class TDraw>
  void Push(int32_t direction, int32_t speed, TDraw draw) {
    int32_t len = direction >= 3 ? ScreenWidth : ScreenHeight;
    while (len >= 0 && CanContinue()) {
      len -= speed;
      if (!DrawThisFrame(2, len >= 0 ? len / speed + 1 : 0)) continue;
      BeginFrame();
      draw(Canvas(), std::max(len, 0));
      EndFrame(1);
    }
  }

  int32_t W = 0, H = 0;
};

}  // namespace nocturne
