// The Gaussian blur: the new picture comes into focus, from a blur 30 wide
// down to none. It blurs at the picture's own size, or a working size for a
// large picture, and stretches the result; the last frame is the picture itself.
#include <algorithm>
#include <cmath>

#include "art/effects/filter_frames.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TGaussianBlurEffect final : public TFilterFrameEffect {
 public:
  using TFilterFrameEffect::TFilterFrameEffect;
  bool Prepare() override {
    // A blurred picture has no detail a smaller copy would lose: blurring half
    // a full-HD picture, with the blur's width halved, looks the same
    // stretched and costs a quarter.
    Scale = WorkScale();
    if (Scale < 1) {
      const int32_t w = std::max(1, int32_t(std::lround(BufferDIB.Width() * Scale)));
      const int32_t h = std::max(1, int32_t(std::lround(BufferDIB.RowCount() * Scale)));
      ResizeSurface(BufferDIB, w, h);
      ResizeSurface(PictureDIB, w, h);
    }
    return true;
  }
  void Run() override {
    for (int32_t amount = 30; amount >= 0 && CanContinue(); --amount) {  // 0 leaves the copy sharp
      const int32_t scaled = int32_t(std::lround(amount * Scale));
      FilterFrame([scaled](TFastDIB& dib) { GaussianBlur(dib, scaled); }, TShow::Stretched, 30, amount);
    }
    DrawPicture(ScreenRect, Picture);
    Wait(100);
  }

 private:
  // Pictures whose larger side is over this blur at a size that brings it to this.
  static constexpr int32_t kWorkSide = 960;
  double Scale = 1.0;

  double WorkScale() const {
    const int32_t side = std::max(BufferDIB.Width(), BufferDIB.RowCount());
    return side > kWorkSide ? double(kWorkSide) / side : 1.0;
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewGaussianBlurEffect(TEffects& effects) {
  return std::make_unique<TGaussianBlurEffect>(effects);
}

}  // namespace nocturne
