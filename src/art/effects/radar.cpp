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

// The pixels that a wedge of the circle of radius r about (cx, cy) can touch,
// within the area: the wedge runs clockwise from the direction `from` to `to`
// (radians clockwise from straight up), its outline included.
TRect WedgeBounds(int32_t cx, int32_t cy, int32_t r, double from, double to, const TRect& area) {
  constexpr double kPi = std::numbers::pi;
  double left = cx, right = cx, top = cy, bottom = cy;
  auto take = [&](double angle) {
    const double x = cx + std::sin(angle) * r, y = cy - std::cos(angle) * r;
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  };
  take(from);
  take(to);
  // The circle's extremes (up, right, down, left) that the wedge passes.
  for (double axis = std::ceil(from / (kPi / 2)) * (kPi / 2); axis < to; axis += kPi / 2) take(axis);
  // A few pixels more for the rounding of the end point and the pen.
  constexpr int32_t kMargin = 3;
  return Rect(std::max(area.Left, int32_t(std::floor(left)) - kMargin),
              std::max(area.Top, int32_t(std::floor(top)) - kMargin),
              std::min(area.Right, int32_t(std::ceil(right)) + kMargin + 1),
              std::min(area.Bottom, int32_t(std::ceil(bottom)) + kMargin + 1));
}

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
  // The canvas walks every pixel of the pie's whole circle, which is the
  // whole area, for a wedge of any size; drawn on a copy of only the part of
  // the mask that the wedge can reach, a pie costs its own size. The pixels
  // come out the same: the pie is placed by whole pixels.
  TBitmap part;
  // A wedge from the radial through start, which points startAngle clockwise
  // from straight up, swept clockwise by `swept` to the beam at angle.
  auto wedge = [&](double angle, double startAngle, double swept, TPoint start) {
    const TPoint end = beamPoint(angle);
    const TRect box = WedgeBounds(cx, cy, r, startAngle, startAngle + swept, ScreenRect);
    if (box.Width() <= 0 || box.Height() <= 0) return;
    if (box == ScreenRect) {
      maskCanvas.Pie(cx - r, cy - r, cx + r, cy + r, end.X, end.Y, start.X, start.Y);
      return;
    }
    part.SetSize(box.Width(), box.Height());
    TCanvas& canvas = part.Canvas();
    canvas.CopyMode = TRop::SrcCopy;
    canvas.CopyRect(Rect(0, 0, box.Width(), box.Height()), maskCanvas, box);
    canvas.Brush = maskCanvas.Brush;
    canvas.Pen = maskCanvas.Pen;
    canvas.Pie(cx - r - box.Left, cy - r - box.Top, cx + r - box.Left, cy + r - box.Top, end.X - box.Left,
               end.Y - box.Top, start.X - box.Left, start.Y - box.Top);
    maskCanvas.Draw(box.Left, box.Top, part);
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
        const double swept = kPi / 2 - angle;
        wedge(angle, 3 * kPi / 2, swept, {0, cy});
        wedge(angle - kPi / 2, 0, swept, {cx, 0});
        wedge(angle - kPi, kPi / 2, swept, {r, cy});
        wedge(angle - 3 * kPi / 2, kPi, swept, {cx, r});
      } else {
        wedge(angle, 0, 2 * kPi - angle, {cx, 0});
      }
    } else {
      FillBitmap(*mask, clWhite);
    }
    MaskBlendBitmaps(Picture, Buffer, *mask, *frame);
    DrawPicture(ScreenRect, *frame);
    PaceFrame(1);
  }
  Pause(1000);
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRadarEffect(TEffects& effects) {
  return std::make_unique<TRadarEffect>(effects);
}

}  // namespace nocturne
