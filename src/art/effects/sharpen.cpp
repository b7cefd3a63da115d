// The sharpen transition: the new picture appears over-sharpened, its
// sharpening spread far, and settles frame by frame to the clean picture.
#include <algorithm>

#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TSharpenEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  void Run() override {
    ResizeToArea();
    for (int32_t strength = 255; strength > 0 && CanContinue();) {
      strength = std::max(0, strength - 3);  // the last frame, at 0, is the clean picture
      FilterFrame([strength](TFastDIB& dib) { Sharpen(dib, strength); }, TShow::AsIs, 1,
                  (strength + 2) / 3);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewSharpenEffect(TEffects& effects) {
  return std::make_unique<TSharpenEffect>(effects);
}

}  // namespace nocturne
