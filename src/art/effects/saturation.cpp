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
    for (int32_t strength = 0; strength < 255 && CanContinue();) {
      strength = std::min(255, strength + 4);
      FilterFrame([strength](TFastDIB& dib) { Saturation(dib, strength); }, TShow::AsIs, 10);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewSaturationEffect(TEffects& effects) {
  return std::make_unique<TSaturationEffect>(effects);
}

}  // namespace nocturne
