// The radar: one beam, or four, sweep clockwise round the centre and leave
// the new picture behind them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "art/effects.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/random.h"

namespace nocturne {
namespace {

class TRadarEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;
};

void TRadarEffect::Run() {
  constexpr double kPi = std::numbers::pi;
  GrabScreen(Buffer);
  FitBitmap(Picture, ScreenRect);
  FitBitmap(Buffer, ScreenRect);
  // White parts of the mask show the new picture. Its pen stays the default
  // black one, which leaves a thin line of the old picture along each wedge's
  // edge until the mask turns white.
  const std::unique_ptr<TBitmap> mask = CopyBitmap(Picture);
  const std::unique_ptr<TBitmap> frame = CopyBitmap(Picture);
  FillBitmap(*mask, clBlack);
  TCanvas& maskCanvas = mask->Canvas();
  maskCanvas.Brush.Color = clWhite;

  const int32_t cx = ScreenRect.Right / 2, cy = ScreenRect.Bottom / 2;
  const int32_t r = Distance(cy, cx);
  // The point on the circle where a wedge that has swept as far as angle ends.
  auto beamPoint = [&](double angle) {
    return TPoint{cx + int32_t(std::nearbyint(std::sin(2 * kPi - angle) * r)),
                  cy - int32_t(std::nearbyint(std::cos(2 * kPi - angle) * r))};
  };
  // A wedge from the radial through start counter-clockwise to the beam at angle.
  auto wedge = [&](double angle, TPoint start) {
    const TPoint end = beamPoint(angle);
    maskCanvas.Pie(cx - r, cy - r, cx + r, cy + r, end.X, end.Y, start.X, start.Y);
  };

  const bool four = Random(3) == 0;
  double angle = four ? kPi / 2 : 2 * kPi;
  const double step = ScreenRect.Width() / (four ? 4000.0 : 2000.0);
  // An area without width would never sweep.
  if (step <= 0) return;
  while (angle >= 0 && CanContinue()) {
    angle -= step;
    BeginFrame();
    if (angle > 0) {
      if (four) {
        wedge(angle, {0, cy});
        wedge(angle - kPi / 2, {cx, 0});
        wedge(angle - kPi, {r, cy});
        wedge(angle - 3 * kPi / 2, {cx, r});
      } else {
        wedge(angle, {cx, 0});
      }
      MaskBlendBitmaps(Picture, Buffer, *mask, *frame);
      DrawPicture(ScreenRect, *frame);
    } else {
      // The mask turns all white. Blended through it, a channel where the
      // new picture is brighter than the old ends one level short of it
      // ((A - B) * 255 >> 8), so the sweep ends on the new picture itself.
      DrawPicture(ScreenRect, Picture);
    }
    PaceFrame(1);
  }
  Pause(1000);
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRadarEffect(TEffects& effects) {
  return std::make_unique<TRadarEffect>(effects);
}

}  // namespace nocturne
