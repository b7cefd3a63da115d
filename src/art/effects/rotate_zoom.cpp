// The turn with zoom: the new picture turns once while it grows out of a
// point at the centre, the same amount a frame across and down.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "art/effects.h"
#include "art/effects/turning.h"
#include "base/random.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TRotateZoomEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // The working copies: made ahead.
  bool Prepare() override;
  void Run() override;

 private:
  // Turns the working copy by angle and stretches it onto r.
  void Turn(double angle, const TRect& r);
};

bool TRotateZoomEffect::Prepare() {
  const turning::TWorkSize size = turning::WorkSize(ScreenRect);
  // The turning picture needs its diagonal in both directions.
  const int32_t diagonal = turning::RoundEven(std::hypot(double(size.Width), double(size.Height)));
  ResizeSurface(BufferDIB, diagonal, diagonal);
  ResizeSurface(PictureDIB, size.Width, size.Height);
  return true;
}

// Where a frame puts the turned picture.
TRect Placed(double left, double top, double right, double bottom) {
  using turning::RoundEven;
  const int32_t x = RoundEven(left), y = RoundEven(top);
  return Rect(x, y, x + RoundEven(right - left), y + RoundEven(bottom - top));
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Width() <= 0 || inner.Height() <= 0 ||
         (inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom);
}

void TRotateZoomEffect::Turn(double angle, const TRect& r) {
  RotateAngle(PictureDIB, BufferDIB, false, angle);
  BufferDIB.StretchRect(Canvas(), r.Left, r.Top, r.Width(), r.Height(), 0, 0, BufferDIB.Width(), BufferDIB.RowCount());
}

void TRotateZoomEffect::Run() {
  Canvas().FillRect(ScreenRect);
  const int32_t extraWidth = BufferDIB.Width() - PictureDIB.Width();
  // An area without width would turn by nothing a frame, for ever.
  if (ScreenRect.Right <= 0) return;
  const double step = ScreenRect.Right / 60.0;
  double angle = 0;
  const int32_t direction = Random(2) == 0 ? 1 : -1;
  // Spread over the frames but two; on areas over 7200 wide there are at most
  // three frames, and the share is kept at one frame's.
  const double grow = ((ScreenRect.Right + extraWidth) / 2.0) / std::max(360 / step - 2, 1.0);
  double left = ScreenRect.Right / 2, right = left;
  double top = ScreenRect.Bottom / 2, bottom = top;
  // The angle adds up the same way below, so the frames still to come are known.
  int32_t frames = 1;
  for (double a = direction * step; std::fabs(a) < 360; a += direction * step) ++frames;
  // A frame left out only grows and turns the numbers. The placed picture's
  // edges are rounded apart, so one may end a pixel short of the frame
  // before; what such a frame would have left showing there is drawn before
  // the next frame that is shown.
  std::vector<std::pair<double, TRect>> leftOut;
  bool last = false;
  while (!last && CanContinue()) {
    left -= grow, right += grow, top -= grow, bottom += grow;
    angle += direction * step;
    last = std::fabs(angle) >= 360;
    const TRect r = Placed(left, top, right, bottom);
    if (!DrawThisFrame(2, --frames)) {
      leftOut.emplace_back(angle, r);
      continue;
    }
    if (last) {
      // The growth follows the area's width while the turned picture is the
      // working copy, so the last turned frame would overshoot the area and
      // cut the picture off; the turn ends on the new picture fitted instead.
      DrawPicture(ScreenRect, Picture);
      EndFrame(1);
      break;
    }
    for (const auto& [a, earlier] : leftOut)
      if (!Inside(earlier, r)) Turn(a, earlier);
    leftOut.clear();
    Turn(angle, r);
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRotateZoomEffect(TEffects& effects) {
  return std::make_unique<TRotateZoomEffect>(effects);
}

}  // namespace nocturne
