// The full turn: the new picture turns once about its centre, a step of
// width / 200 degrees a frame, and ends upright.
#include <cmath>

#include "art/effects.h"
#include "art/effects/turning.h"
#include "base/random.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TRotateEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override {
    const turning::TWorkSize size = turning::WorkSize(ScreenRect);
    ResizeSurface(BufferDIB, size.Width, size.Height);
    ResizeSurface(PictureDIB, size.Width, size.Height);
    Direction = Random(2) == 0 ? 1 : -1;
    return true;
  }
  void Run() override;

 private:
  int32_t Direction = 1;
};

void TRotateEffect::Run() {
  const int32_t direction = Direction;
  // An area without width would turn by nothing a frame, for ever.
  if (ScreenRect.Right <= 0) return;
  const double step = ScreenRect.Right / 200.0;
  // The angle adds up the same way below, so the frames still to come are known.
  int32_t frames = 1;
  for (double a = direction * step; std::fabs(a) < 360; a += direction * step) ++frames;
  double angle = 0;
  bool last = false;
  while (!last && CanContinue()) {
    angle += direction * step;
    last = std::fabs(angle) >= 360;
    if (last) angle = 360;
    if (!DrawThisFrame(1, --frames)) continue;
    RotateAngle(PictureDIB, BufferDIB, false, angle);
    BufferDIB.StretchRect(Canvas(), 0, 0, ScreenRect.Right, ScreenRect.Bottom, 0, 0, BufferDIB.Width(),
                          BufferDIB.RowCount());
    Update();
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRotateEffect(TEffects& effects) {
  return std::make_unique<TRotateEffect>(effects);
}

}  // namespace nocturne
