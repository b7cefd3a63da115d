// The spiral: the new picture grows out of the centre in a square that
// circles it, ten degrees a frame, then fills the area.
#include <cmath>
#include <numbers>

#include "art/effects.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class TSpiralEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;
};

// Rounds half to even, as the rest of the slideshow's geometry does.
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

void TSpiralEffect::Run() {
  FitPictures();
  const TRect area = ScreenRect;
  const int32_t limit = Distance(ScreenWidth / 2, ScreenHeight / 2) - RoundEven(ScreenWidth / 2.5);
  double angle = 0;  // degrees
  for (int32_t r = 1; r < limit && CanContinue(); r += 2, angle += 10) {
    // Each frame is drawn whole; the whole picture at the end is one more.
    if (!DrawThisFrame(2, (limit - r - 1) / 2 + 1)) continue;
    const double radians = angle * std::numbers::pi / 180;
    const int32_t left = ScreenWidth / 2 - 2 * RoundEven(std::cos(radians) * r);
    const int32_t top = ScreenHeight / 2 - 2 * RoundEven(std::sin(radians) * r);
    ScreenRect = Bounds(left, top, 2 * r, 2 * r);
    Canvas().FillRect(area);
    DrawPicture(ScreenRect, Picture);
    Wait(1);
  }
  ScreenRect = area;
  if (!CanContinue()) return;
  DrawThisFrame(502, 0);
  DrawPicture(ScreenRect, Picture);
  // Shown even when there was no spiral to draw (a tall, narrow area) or no picture.
  Update();
  Effects.Wait(500);
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSpiralEffect(TEffects& effects) {
  return std::make_unique<TSpiralEffect>(effects);
}

}  // namespace nocturne
