// The gamma transition: the new picture appears as a hard threshold picture
// (every channel above 0 at full strength) whose contrast eases off frame by
// frame, leaving a slight boost on the last frame.
#include <algorithm>

#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TGammaEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  void Run() override {
    ResizeToArea();
    // The strength falls by a 80th of the width a frame; on an area narrower
    // than 80 pixels that would be 0 and the effect would never end, so it
    // falls by at least 1 (255 frames there).
    const int32_t decrement = std::max(1, ScreenWidth / 80);
    for (int32_t strength = 255; strength > 0 && CanContinue(); strength -= decrement)
      FilterFrame([strength](TFastDIB& dib) { Contrast(dib, strength, strength, strength); }, TShow::AsIs, 1,
                  (strength - 1) / decrement);
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewGammaEffect(TEffects& effects) {
  return std::make_unique<TGammaEffect>(effects);
}

}  // namespace nocturne
