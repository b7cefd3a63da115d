// The wave: the new picture appears bent by a sine wave along its rows and
// columns (stretched or sheared) whose amplitude calms down to nothing.
#include <algorithm>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TWaveEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override {
    ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
    ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
    PictureDIB.Clear(clBlack);
    const bool stretch = Random(2) != 0;
    // On an area narrower than 10 pixels the amplitude can come out 0; it
    // still gets the one frame that shows the new picture.
    int32_t amplitude = std::max(1, Random(ScreenWidth) + ScreenWidth / 10);
    // Either divisor can be 0 (always on an area narrower than 3 pixels). The
    // wave filters then leave that axis straight instead of dividing by zero.
    const double d2 = Random(ScreenWidth / 3);
    const double d1 = Random(ScreenHeight / 3);
    while (amplitude > 0 && CanContinue()) {
      amplitude = std::max(0, amplitude - 5);  // the last frame, at 0, is the plain new picture
      // A frame left out only leaves older pixels where the next one has no source pixel.
      if (!DrawThisFrame(21, (amplitude + 4) / 5)) continue;
      BeginFrame();
      // Where no source pixel falls, the previous frame's pixel stays.
      if (stretch)
        WaveStretch(BufferDIB, PictureDIB, amplitude, d1, d2);
      else
        WaveShear(BufferDIB, PictureDIB, amplitude, d1, d2);
      PictureDIB.Draw(Canvas(), 0, 0);
      EndFrame(20);
    }
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewWaveEffect(TEffects& effects) {
  return std::make_unique<TWaveEffect>(effects);
}

}  // namespace nocturne
