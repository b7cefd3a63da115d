// The blurred-edges transition: the new picture appears with blurred,
// spread edges and settles frame by frame to the clean picture. It filters
// at the picture's own size and stretches the result over the area.
#include <algorithm>

#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TBlurEdgesEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  void Run() override {
    for (int32_t strength = 255; strength > 0 && CanContinue();) {
      strength = std::max(0, strength - 6);  // the last frame, at 0, is the clean picture
      FilterFrame([strength](TFastDIB& dib) { EdgeBlur(dib, strength); }, TShow::Stretched, 1,
                  (strength + 5) / 6);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewBlurEdgesEffect(TEffects& effects) {
  return std::make_unique<TBlurEdgesEffect>(effects);
}

}  // namespace nocturne
