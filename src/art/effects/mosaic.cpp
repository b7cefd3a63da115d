// The mosaic: the new picture appears in blocks of 80 x 80 pixels that
// shrink by one pixel a frame down to single pixels.
#include "art/effects.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TMosaicEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override {
    ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
    for (int32_t size = 80; size >= 0 && CanContinue(); --size) {
      if (!DrawThisFrame(12, size)) continue;  // each frame starts from the untouched picture
      PictureDIB.CopyFrom(BufferDIB, true);
      Mosaic(PictureDIB, size, size);  // size 0 leaves the picture as it is
      // PictureDIB has the area's size, so it goes to the canvas 1:1 without
      // passing through a frame surface first.
      PictureDIB.Draw(Canvas(), 0, 0);
      Update();
      Pause(10);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewMosaicEffect(TEffects& effects) {
  return std::make_unique<TMosaicEffect>(effects);
}

}  // namespace nocturne
