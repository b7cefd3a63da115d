// The colour shift: the area turns one random colour, which then fades,
// channel by channel in even steps, into a further random picture.
#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class TShiftColorEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override {
    FitBitmap(Picture, ScreenRect);
    FitBitmap(Buffer, ScreenRect);
    FillBitmap(Picture, TColor(Random(16777215)));
    Effects.LoadPicture(Buffer, true, {});  // the picture this effect was made with is not used
    const int32_t step = Random(3) + 3;
    // Ends on the first step that changes nothing, so the last frame shown is the further picture.
    bool changed = true;
    while (changed && CanContinue()) {
      DrawPicture(ScreenRect, Picture);
      Pause(1);
      changed = FadeStep(Picture, Buffer, step);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewShiftColorEffect(TEffects& effects) {
  return std::make_unique<TShiftColorEffect>(effects);
}

}  // namespace nocturne
