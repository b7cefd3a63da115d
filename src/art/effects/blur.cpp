// The blur: the new picture comes into focus through twenty ever less
// blurred copies, all made before the first is shown.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "art/effects.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class TBlurEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override {
    // Copy i is blurred 5 x (i + 1) passes at the picture's own size: the
    // blur is cumulative. The copies are made before the first is shown, the
    // old picture standing meanwhile, so a large picture blurs at a working
    // size, where a pass spreads as far as scale^-2 passes at full size
    // (a blur's spread grows with the square root of its passes): the same
    // look, a sixteenth of the work for a full-HD picture.
    TBitmap work;
    const double scale = WorkScale();
    if (scale < 1) {
      work.SetSize(std::max(1, int32_t(std::lround(Picture.Width() * scale))),
                   std::max(1, int32_t(std::lround(Picture.Height() * scale))));
      work.Canvas().StretchDraw(Rect(0, 0, work.Width(), work.Height()), Picture);
    } else {
      AssignBitmap(work, Picture);
    }
    std::vector<std::unique_ptr<TBitmap>> steps;
    int32_t passes = 0;
    for (int32_t i = 0; i < kSteps && CanContinue(); ++i) {
      const int32_t due = int32_t(std::lround(5.0 * (i + 1) * scale * scale));
      BlurBitmap(work, due - passes);
      passes = due;
      steps.push_back(CopyBitmap(work));
    }
    for (auto step = steps.rbegin(); step != steps.rend() && CanContinue(); ++step) {
      if (step != steps.rbegin()) PaceFrame(30);  // at least 31 ms after the last frame
      DrawPicture(ScreenRect, **step);
      BeginFrame();
      ProcessMessages();
    }
    DrawPicture(ScreenRect, Picture);
    Wait(100);
  }

 private:
  static constexpr int32_t kSteps = 20;
  // Pictures whose larger side is over this blur at a size that brings it to this.
  static constexpr int32_t kWorkSide = 960;

  double WorkScale() const {
    const int32_t side = std::max(Picture.Width(), Picture.Height());
    return side > kWorkSide ? double(kWorkSide) / side : 1.0;
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewBlurEffect(TEffects& effects) {
  return std::make_unique<TBlurEffect>(effects);
}

}  // namespace nocturne
