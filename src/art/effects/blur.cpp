// The blur: the new picture comes into focus through twenty ever less
// blurred copies, all made before the first is shown.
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
    // Copy i is blurred 5 x (i + 1) passes: the blur is cumulative on Picture.
    std::vector<std::unique_ptr<TBitmap>> steps;
    for (int32_t i = 0; i < kSteps && CanContinue(); ++i) {
      BlurBitmap(Picture, 5);
      steps.push_back(CopyBitmap(Picture));
    }
    AssignBitmap(Picture, Buffer);  // sharp again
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
};

}  // namespace

std::unique_ptr<TDrawEffect> NewBlurEffect(TEffects& effects) {
  return std::make_unique<TBlurEffect>(effects);
}

}  // namespace nocturne
