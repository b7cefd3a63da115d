// The Gaussian blur: the new picture comes into focus, from a blur 30 wide
// down to none. It blurs at the picture's own size and stretches the result.
#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TGaussianBlurEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  void Run() override {
    for (int32_t amount = 30; amount >= 0 && CanContinue(); --amount)  // 0 leaves the copy sharp
      FilterFrame([amount](TFastDIB& dib) { GaussianBlur(dib, amount); }, TShow::Stretched, 30);
    DrawPicture(ScreenRect, Picture);
    Wait(100);
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewGaussianBlurEffect(TEffects& effects) {
  return std::make_unique<TGaussianBlurEffect>(effects);
}

}  // namespace nocturne
