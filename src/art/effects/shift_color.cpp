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
  // Nothing here shows yet: the pictures, the step and the fade's length.
  bool Prepare() override {
    FitBitmap(Picture, ScreenRect);
    FitBitmap(Buffer, ScreenRect);
    FillBitmap(Picture, TColor(Random(16777215)));
    Effects.LoadPicture(Buffer, true, {});  // the picture this effect was made with is not used
    Step = Random(3) + 3;
    Picture.SetPixelFormat(24);
    Buffer.SetPixelFormat(24);
    Steps = FadeStepsNeeded(Picture.Dib(), Buffer.Dib(), Step);
    return true;
  }
  void Run() override {
    // A frame for each step, the first before any and the last on the
    // further picture. Frames that would be late are left out and their steps
    // taken with the next frame drawn: steps that stop at the target add up.
    const int32_t step = Step, steps = Steps;
    int32_t taken = 0;
    for (int32_t frame = 0; frame <= steps && CanContinue(); ++frame) {
      if (!DrawThisFrame(2, steps - frame)) continue;
      if (frame > taken) FadeStep(Picture, Buffer, std::min(255, (frame - taken) * step));
      taken = frame;
      DrawPicture(ScreenRect, Picture);
      Pause(1);
    }
  }

 private:
  int32_t Step = 3, Steps = 0;
};

}  // namespace

std::unique_ptr<TDrawEffect> NewShiftColorEffect(TEffects& effects) {
  return std::make_unique<TShiftColorEffect>(effects);
}

}  // namespace nocturne
