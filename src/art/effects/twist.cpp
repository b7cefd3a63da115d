// The twist: the new picture appears as a swirl that unwinds, ever faster,
// until it stands plain.
#include <algorithm>
#include <cmath>

#include "art/effects.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TTwistEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  double Scale = 1.0;
};

// Pictures wider than this swirl at this width and are stretched, as the
// turning effects work at 800 x 600: a frame then costs the same on any big
// screen, and the stretch is all the screen's size adds.
constexpr int32_t kWorkSide = 800;

// The frames still to come after one that reached amount at speed: at most
// these, as the speed only grows faster over time.
int32_t FramesAfter(int32_t amount, double speed) {
  int32_t frames = 0;
  for (; amount <= 8000; ++frames) {
    amount += int32_t(std::nearbyint(speed));
    if (amount > 10) speed *= 1.1;
  }
  return frames;
}

bool TTwistEffect::Prepare() {
  const int32_t full = PictureDIB.Width();
  const int32_t side = std::min(full, kWorkSide);
  // The swirl's amount is in pixels: it shrinks with the picture, so the swirl keeps its shape.
  Scale = full > 0 ? double(side) / full : 1.0;
  if (side < full)
    ResizeSurface(PictureDIB, side, std::max(1, int32_t(std::lround(PictureDIB.RowCount() * Scale))));
  // The swirl's own quarter turn undoes this one.
  Rotate90(PictureDIB, BufferDIB);
  ResizeSurface(PictureDIB, side, side);
  ResizeSurface(BufferDIB, side, side);
  ScrollWrap(BufferDIB, 1, 0);
  return true;
}

void TTwistEffect::Run() {
  int32_t amount = 1;
  double speed = 1.0;
  int64_t t = Effects.Loop().NowMs();
  while (amount <= 10000 && CanContinue()) {
    if (Effects.Loop().NowMs() - t > 100) {
      speed += 4.0;
      t = Effects.Loop().NowMs();
    }
    amount += int32_t(std::nearbyint(speed));
    if (amount > 10) speed *= 1.1;
    if (amount > 8000) amount = 100000;  // the last frame: practically no swirl
    if (!DrawThisFrame(2, FramesAfter(amount, speed))) continue;
    Twist(BufferDIB, PictureDIB, amount * Scale);
    // Stretched straight onto the canvas: a frame of the area's size in
    // between would show the same pixels at the cost of one more copy.
    PictureDIB.StretchDraw(Canvas(), 0, 0, ScreenWidth, ScreenHeight);
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewTwistEffect(TEffects& effects) {
  return std::make_unique<TTwistEffect>(effects);
}

}  // namespace nocturne
