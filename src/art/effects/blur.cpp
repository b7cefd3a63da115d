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
  // The copies take most of a second on a large screen: they are made
  // before the transition's turn, while the old picture still shows.
  bool Prepare() override {
    // Copy i is blurred 5 x (i + 1) passes: the blur is cumulative on Picture.
    for (int32_t i = 0; i < kSteps; ++i) {
      if (!CanContinue()) return false;
      BlurBitmap(Picture, 5);
      Steps.push_back(CopyBitmap(Picture));
      if (!PrepareStep()) return false;
    }
    AssignBitmap(Picture, Buffer);  // sharp again
    return true;
  }
  void Run() override {
    for (auto step = Steps.rbegin(); step != Steps.rend() && CanContinue(); ++step) {
      if (step != Steps.rbegin()) PaceFrame(30);  // at least 31 ms after the last frame
      DrawPicture(ScreenRect, **step);
      BeginFrame();
      ProcessMessages();
    }
    DrawPicture(ScreenRect, Picture);
    Wait(100);
  }

 private:
  static constexpr int32_t kSteps = 20;
  std::vector<std::unique_ptr<TBitmap>> Steps;
};

}  // namespace

std::unique_ptr<TDrawEffect> NewBlurEffect(TEffects& effects) {
  return std::make_unique<TBlurEffect>(effects);
}

}  // namespace nocturne
