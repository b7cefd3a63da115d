// The fade: every channel of the old picture moves toward the new one by a
// fixed step per frame, until nothing changes.
#include <algorithm>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TFadeEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // One step of every channel of from toward to.
  static void StepAll(TFastDIB& from, const TFastDIB& to, int32_t step);
  // The surface at the area's size, top-down, all black.
  void SizeBlack(TFastDIB& surface) const {
    surface.SetSize(std::max(ScreenWidth, 0), -std::max(ScreenHeight, 0), 24);
    surface.Clear(clBlack);
  }
};

void TFadeEffect::StepAll(TFastDIB& from, const TFastDIB& to, int32_t step) {
  const int32_t rows = std::min(from.RowCount(), to.RowCount());
  const int32_t bytes = 3 * std::min(from.Width(), to.Width());
  const auto s = uint8_t(std::min(step, 255));
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* p = pixels::DisplayRow(from, y);
    const uint8_t* t = pixels::DisplayRow(to, y);
    // Byte arithmetic without branches, which the compiler turns into vector code.
    for (int32_t i = 0; i < bytes; ++i) {
      const uint8_t low = std::min(p[i], t[i]);
      const auto up = uint8_t(t[i] - low), down = uint8_t(p[i] - low);  // one of them is 0
      p[i] = uint8_t(p[i] + std::min(up, s) - std::min(down, s));
    }
  }
}

void TFadeEffect::Run() {
  // Below 100 pixels of width the step would be 0 and the fade would never end.
  const int32_t step = std::max(1, ScreenRect.Right / 100);
  const int32_t variant = Random(8);
  // Only the picture faded to is the new one stretched; whatever else a
  // surface held is replaced whole below, so it is only sized.
  if (variant == 6) {
    SizeBlack(PictureDIB);  // from black to the new picture
  } else {
    GrabScreenDIB(PictureDIB);
  }
  if (variant == 7)
    SizeBlack(BufferDIB);  // from the old picture to black
  else
    ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);
  // A frame for each step that changes something, and one more that finds
  // nothing left to change. Frames that would be late are left out and their
  // steps taken with the next frame drawn: steps that stop at the target add up.
  const int32_t steps = FadeStepsNeeded(PictureDIB, BufferDIB, step);
  int32_t taken = 0;
  for (int32_t frame = 1; frame <= steps + 1 && CanContinue(); ++frame) {
    if (!DrawThisFrame(1, steps + 1 - frame)) continue;
    const int32_t reached = std::min(frame, steps);
    if (reached > taken) StepAll(PictureDIB, BufferDIB, (reached - taken) * step);
    taken = reached;
    PictureDIB.Draw(Canvas(), 0, 0);
    Update();
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewFadeEffect(TEffects& effects) {
  return std::make_unique<TFadeEffect>(effects);
}

}  // namespace nocturne
