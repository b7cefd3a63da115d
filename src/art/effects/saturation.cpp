// The saturation transition: the new picture appears grey and its colours
// come up frame by frame to full strength.
#include <algorithm>

#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TSaturationEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  void Run() override {
    ResizeToArea();
    // The filter lifts black to (1, 1, 1): without a picture the area would
    // no longer count as showing nothing, and the next transition would take
    // that grey for an old picture.
    const bool nothing = Picture.Empty();
    for (int32_t strength = 0; strength < 255 && CanContinue();) {
      strength = std::min(255, strength + 4);
      FilterFrame(
          [strength, nothing](TFastDIB& dib) {
            if (!nothing) Saturation(dib, strength);
          },
          TShow::AsIs, 10, (255 - strength + 3) / 4);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewSaturationEffect(TEffects& effects) {
  return std::make_unique<TSaturationEffect>(effects);
}

}  // namespace nocturne
